#pragma once
// A PlotCanvas that draws one-pixel aliased lines straight into a 32-bit or
// an 8-bit indexed QImage: the screen's backing image during a pass, or a
// headless render's image (a quarter of the memory for the lines to walk
// through, so a large plot draws from the cache). It gives the pixels of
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
#include <QRgb>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PlotCanvas.h"

class QImage;

class RasterCanvas final : public PlotCanvas {
  public:
    RasterCanvas() = default;
    explicit RasterCanvas(QImage* image) { Attach(image); }

    // Draws into `image` from now on. Only 32-bit RGB images (RGB32, ARGB32,
    // ARGB32_Premultiplied) and 8-bit indexed ones can be drawn into; with any
    // other, or nullptr, the canvas draws nothing but the pen still moves.
    // Returns whether it draws. An indexed image's colour table gains each pen
    // colour it does not hold yet; once it holds 256, a colour it lacks is
    // drawn in the nearest one it has.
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
    template <typename Pixel>
    void DrawLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    void UpdatePixel();
    std::uint32_t IndexOf(QRgb rgb);

    QImage* image_ = nullptr;
    unsigned char* bits_ = nullptr;
    bool indexed_ = false;       // one byte per pixel, an index into palette_
    std::vector<QRgb> palette_;  // the indexed image's colour table
    std::ptrdiff_t stride_ = 0;  // pixels from one row to the next
    int width_ = 0, height_ = 0;
    ColorValue color_ = Colors::Black;
    std::uint32_t pixel_ = 0xFF000000u;  // color_ as the image stores it: its value, or its index
    int x_ = 0, y_ = 0;
};
