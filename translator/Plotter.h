#pragma once
// The translator's model of the plotter: where the pen is, which pen is selected, the scaling
// points, user scaling and the window. PlotSegment is the one way a move or stroke reaches the
// output stage.

#include "Failure.h"
#include "Geometry.h"
#include "OutputStage.h"

#include <cstdint>

// One paper size: default scaling points, the hard-clip limits that bound every window, and
// the origin shift of option S (the paper's lower-left corner).
struct PaperRow {
    FloatPoint P1;
    FloatPoint P2;
    FloatRect HardClipLimits;
    IntPoint OriginShift;
};

// Indexed by the PaperSize option: A0 .. A4.
extern const PaperRow PaperTable[5];

// The hard-clip limits of a paper, rounded: the window after DF and IW without parameters.
ClipRect HardClipWindow(const PaperRow& paper);

// Plotter units held as 32-bit floats; every stored value is rounded to float when stored.
struct PlotterState {
    FloatPoint PenPosition;          // not rounded, not clipped
    FloatPoint CarriageReturnPoint;  // where a label carriage return goes back to
    std::int16_t PenDown = 0;
    std::int8_t SelectedPen = 0;  // 0: nothing is drawn
    std::int16_t AbsoluteMode = 1;
    FloatPoint P1;
    FloatPoint P2;
    std::int16_t UserScaling = 0;  // SC user units in force
    FloatPoint UserMin;            // user coordinates of P1 and P2
    FloatPoint UserMax;
    FloatPoint UserFactor;  // plotter units per user unit
    FloatPoint UserOffset;  // plotter coordinate of the user origin
    ClipRect ClipWindow{};  // inclusive window for all drawing
};

// UserFactor and UserOffset from P1, P2, UserMin and UserMax.
void ComputeUserScaling(PlotterState& plotter);

// What every drawing routine works on: the plotter, the output stage its strokes go to, and the
// user's request to stop (polled where one command can draw for long).
// Held together, not referred to, so that a stroke reaches both without a detour.
struct Drawing {
    PlotterState Plotter;
    OutputStage Output;
    StopRequest Stop;
};

// One stroke (pen 1) or move (pen 0) from PenPosition to `point`; PenPosition becomes the
// point whatever is drawn. Used by PlotTo, labels and the arcs' moves. Inline, because half of
// the calls (the gaps of dashed lines) only move the pen.
inline void PlotSegment(Drawing& d, FloatPoint point, int pen) {
    PlotterState& p = d.Plotter;
    if (pen == 1 && p.SelectedPen > 0) d.Output.DrawStroke(p.PenPosition, point, p.ClipWindow, p.SelectedPen);
    p.PenPosition = point;
}
