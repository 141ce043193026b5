/*
 * Three Qt widgets that turn mouse input into signals: captioned or coloured panels, SVG pictures
 * and the plot picture Image1. Panels and SVG pictures emit clicked only for a left press followed
 * by a release inside the widget. The plot picture passes on raw presses and moves with the
 * buttons held and the position. It paints the snapshot, or else the live canvas, then fills what
 * is left white and draws the rubber-band dots on top.
 */
#include "ClickWidgets.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// A click is a left press and a release inside the widget, as on any button.
bool ReleasedInside(const QWidget* widget, const QMouseEvent* event) {
    // rect() and position() are both in widget coordinates, so a release dragged outside the
    // widget cancels the click.
    return event->button() == Qt::LeftButton && widget->rect().contains(event->position().toPoint());
}

}  // namespace

ClickPanel::ClickPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
}

// The designed width suits the designed font; with a wider desktop font the
// panel grows rather than cut its caption.
void ClickPanel::setCaption(const QString& caption) {
    caption_ = caption;
    // The mnemonic "&" is not drawn, so it is left out of the measured width; the frame is counted
    // on both sides, plus a 2-pixel margin. The panel only ever grows.
    const int needed =
        fontMetrics().horizontalAdvance(QString(caption).remove(QLatin1Char('&'))) + 2 * frameWidth() + 2;
    if (needed > width()) resize(needed, height());
    update();
}

void ClickPanel::SetColor(ColorValue color) {
    color_ = color;
    hasColor_ = true;
    update();
}

void ClickPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (hasColor_) {
        // The colour value keeps red in the low byte, green in the next and blue in the third:
        // 0x0000FF fills pure red.
        painter.fillRect(contentsRect(), QColor(color_ & 0xFF, (color_ >> 8) & 0xFF, (color_ >> 16) & 0xFF));
    }
    if (!caption_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextShowMnemonic, caption_);
    }
    // Ended here because QFrame::paintEvent opens its own painter on this widget to draw the
    // raised frame over the fill, and a widget can have only one active painter at a time.
    painter.end();
    QFrame::paintEvent(event);
}

void ClickPanel::mousePressEvent(QMouseEvent* event) {
    // Every press overwrites the flag, so only a press of the left button can start a click.
    pressed_ = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void ClickPanel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && ReleasedInside(this, event);
    pressed_ = false;
    if (click) emit clicked();
}

void ClickPanel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Unless mouse tracking is switched on, Qt delivers these only while a button is held.
    emit mouseMoved(event->buttons(), p.x(), p.y());
}

ClickImage::ClickImage(QWidget* parent) : QWidget(parent) {}

void ClickImage::setSvgSource(const QString& source) {
    source_ = source;
    // If loading fails, the renderer is invalid and paintEvent draws nothing.
    renderer_.load(source);
    update();
}

QSize ClickImage::PictureSize() const {
    return renderer_.defaultSize();
}

void ClickImage::paintEvent(QPaintEvent*) {
    if (!renderer_.isValid()) return;
    QPainter painter(this);
    // The SVG is scaled to fill the widget's whole rectangle.
    renderer_.render(&painter, QRectF(rect()));
}

void ClickImage::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void ClickImage::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && ReleasedInside(this, event);
    pressed_ = false;
    if (click) emit clicked();
}

PlotImage::PlotImage(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // With an opaque paint event, Qt does not clear the background first, so paintEvent must cover
    // every pixel of the event rectangle itself; mouse tracking reports moves with no button held.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotImage::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void PlotImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The live canvas pointer may be null as well; then the whole area is filled white.
    const QImage* shown = picture_.isNull() ? live_ : &picture_;
    QRegion background(event->rect());
    if (shown && !shown->isNull()) {
        painter.drawImage(QPoint(0, 0), *shown);
        // deviceIndependentSize divides by the device pixel ratio, so a 2000-pixel image at ratio
        // 2 covers 1000 logical pixels, and only what lies outside it is filled white.
        background -= QRect(QPoint(0, 0), shown->deviceIndependentSize().toSize());
    }
    for (const QRect& part : background) painter.fillRect(part, Qt::white);
    for (const FrameDot& dot : frame_) {
        if (!event->rect().contains(dot.At)) continue;
        painter.setPen(dot.Red ? QColor(255, 0, 0) : frameWindow_);
        painter.drawPoint(dot.At);
    }
}

void PlotImage::SetFrame(std::vector<FrameDot> dots, QColor window) {
    frame_ = std::move(dots);
    frameWindow_ = window;
}

void PlotImage::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // The buttons held after the press, as the form's shift state shows them.
    emit mousePressed(event->buttons(), p.x(), p.y());
}

void PlotImage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit mouseMoved(event->buttons(), p.x(), p.y());
}
