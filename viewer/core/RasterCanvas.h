#pragma once
// A PlotCanvas that draws one-pixel aliased lines straight into a 32-bit
// QImage: the screen's backing image during a pass. It gives the pixels of
// QPainter's one-pixel lines at a fraction of the cost, and stays exact for
// any 32-bit coordinates (a view zoomed far in), where a line is clipped to
// the image before it is walked.
//
// One deliberate difference from QPainter: QPainter leaves out the right (or,
// for a steep line, the bottom) end of every line, whichever way it runs. This
// canvas leaves out the end point and paints the start, as the platform's line
// drawing does, so a polyline drawn leftwards or upwards keeps its first
// point. Lines drawn rightwards or downwards are the same as QPainter's.

#include <QPoint>
#include <cstddef>
#include <cstdint>

#include "PlotCanvas.h"

class QImage;

class RasterCanvas final : public PlotCanvas {
  public:
    RasterCanvas() = default;
    explicit RasterCanvas(QImage* image) { Attach(image); }

    // Draws into `image` from now on. Only 32-bit RGB images (RGB32, ARGB32,
    // ARGB32_Premultiplied) can be drawn into; with any other, or nullptr, the
    // canvas draws nothing but the pen still moves. Returns whether it draws.
    // Coordinates are the image's own pixels: its device pixel ratio is not
    // applied. The image must outlive the attachment and keep its size and format.
    bool Attach(QImage* image);
    QPoint PenPosition() const { return QPoint(x_, y_); }

    void SetPenColor(ColorValue color) override;
    ColorValue PenColor() const override { return color_; }
    // A one-pixel line has no outside to keep in the frame.
    void SetPenInsideFrame() override {}
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;

  private:
    void DrawLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);

    std::uint32_t* bits_ = nullptr;
    std::ptrdiff_t stride_ = 0;  // pixels from one row to the next
    int width_ = 0, height_ = 0;
    ColorValue color_ = Colors::Black;
    std::uint32_t pixel_ = 0xFF000000u;  // color_ as the image stores it
    int x_ = 0, y_ = 0;
};
