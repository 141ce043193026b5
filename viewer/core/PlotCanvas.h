#pragma once
// What the plot interpreter needs of a drawing surface. The form's backing
// image, the printer, a headless render target and the tests' recorder
// implement it.

#include "PlotColor.h"

class PlotCanvas {
  public:
    virtual ~PlotCanvas() = default;
    virtual void SetPenColor(ColorValue color) = 0;
    virtual ColorValue PenColor() const = 0;
    // Strokes stay inside the frame they outline (used for printing).
    virtual void SetPenInsideFrame() = 0;
    virtual void MoveTo(int x, int y) = 0;
    // Draws from the pen position to (x, y) without painting the end point,
    // then makes (x, y) the pen position.
    virtual void LineTo(int x, int y) = 0;
    // Puts out strokes a canvas may have held back; the interpreter calls it
    // before it lets messages through (so the picture builds up) and at the end.
    virtual void Flush() {}
};
