#pragma once
// A PlotCanvas on a QPainter: the screen's backing image, a printer, an SVG or
// PDF generator, a headless render image. Like a form's canvas it keeps its pen
// colour and position between passes, also while no painter is attached, so a
// plot without pen selects is drawn in the colour the last pass ended with.

#include <QColor>
#include <QLine>
#include <QPoint>
#include <vector>

#include "PlotCanvas.h"

class QPainter;

// The platform colour (red in the lowest byte) as a Qt colour and back.
QColor ToQColor(ColorValue color);
ColorValue FromQColor(const QColor& color);

class PainterCanvas final : public PlotCanvas {
  public:
    PainterCanvas() = default;
    explicit PainterCanvas(QPainter* painter) { Attach(painter); }
    ~PainterCanvas() override { Flush(); }
    PainterCanvas(const PainterCanvas&) = delete;
    PainterCanvas& operator=(const PainterCanvas&) = delete;

    // Draws with `painter` from now on (nullptr: with none; strokes are then
    // dropped but the pen still moves). Held-back strokes go to the old painter first.
    void Attach(QPainter* painter);
    QPainter* Painter() const { return painter_; }
    QPoint PenPosition() const { return position_; }

    void SetPenColor(ColorValue color) override;
    ColorValue PenColor() const override { return color_; }
    void SetPenInsideFrame() override;
    void MoveTo(int x, int y) override { position_ = QPoint(x, y); }
    void LineTo(int x, int y) override;
    void Flush() override;

  private:
    void ApplyPen();

    QPainter* painter_ = nullptr;
    ColorValue color_ = Colors::Black;
    QPoint position_;
    // Strokes of one colour are handed to the painter in batches: much cheaper
    // than one call per stroke.
    std::vector<QLine> pending_;
};
