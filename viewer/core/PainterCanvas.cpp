#include "PainterCanvas.h"

#include <QPainter>
#include <QPen>

namespace {

constexpr std::size_t BatchSize = 4096;

}  // namespace

QColor ToQColor(ColorValue color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

ColorValue FromQColor(const QColor& color) {
    return MakeColorValue(color.red(), color.green(), color.blue());
}

void PainterCanvas::Attach(QPainter* painter) {
    Flush();
    painter_ = painter;
    pending_.reserve(BatchSize);
    ApplyPen();
}

void PainterCanvas::SetPenColor(ColorValue color) {
    if (color == color_) return;
    Flush();
    color_ = color;
    ApplyPen();
}

// A one-pixel pen strokes along its own middle, which the inside-frame style
// would keep; nothing further to do for lines.
void PainterCanvas::SetPenInsideFrame() {}

void PainterCanvas::LineTo(int x, int y) {
    const QPoint to(x, y);
    // With the end point left out, a line to the pen position paints nothing.
    if (painter_ != nullptr && to != position_) {
        pending_.emplace_back(position_, to);
        if (pending_.size() == BatchSize) Flush();
    }
    position_ = to;
}

void PainterCanvas::Flush() {
    if (painter_ != nullptr && !pending_.empty()) {
        painter_->drawLines(pending_.data(), static_cast<int>(pending_.size()));
    }
    pending_.clear();
}

// The flat cap leaves a line's end point unpainted, as the platform's line
// drawing does; the next stroke of a polyline paints it as its start.
void PainterCanvas::ApplyPen() {
    if (painter_ == nullptr) return;
    QPen pen(ToQColor(color_), 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_->setPen(pen);
}
