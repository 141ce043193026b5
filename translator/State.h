#pragma once
// The translator's model of the plotter and the commands that change it: IN, DF, IP, SC, IW,
// SP, the pen movements PA, PR, PU, PD, and the page commands PG, AF, NR. PlotSegment is the
// one way a move or stroke reaches the output.

#include "Geometry.h"

#include <cstdint>

// One paper size: default scaling points, the hard-clip limits that bound every window, and
// the shift that option S adds to output coordinates.
struct PaperRow {
    FloatPoint P1;
    FloatPoint P2;
    FloatRect HardClipLimits;
    IntPoint OriginShift;
};

// Indexed by the PaperSize option: A0 .. A4.
extern const PaperRow PaperTable[5];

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
    IntPoint OriginShift;   // fixed for the run
};

// The one plotter of the run.
extern PlotterState Plotter;

// A fresh plotter; OriginShift from the options (the paper's shift under S, else none).
void ResetPlotter();

void HandleIN();
void HandleDF();
void HandleIP();
void HandleSC();
void HandleIW();
void HandleSP();
void HandlePA();
void HandlePR();
void HandlePU();
void HandlePD();
void HandlePG();  // also AF and NR

// UserFactor and UserOffset from P1, P2, UserMin and UserMax.
void ComputeUserScaling();

// The part of the stroke from `from` to `to` that can be seen: rounded, clipped and written.
void DrawStroke(FloatPoint from, FloatPoint to);

// One stroke (pen 1) or move (pen 0) from PenPosition to `point`; PenPosition becomes the
// point whatever is drawn. Used by PlotTo, labels and native arcs. Inline, because half of
// the calls (the gaps of dashed lines) only move the pen.
inline void PlotSegment(FloatPoint point, int pen) {
    if (pen == 1 && Plotter.SelectedPen > 0) DrawStroke(Plotter.PenPosition, point);
    Plotter.PenPosition = point;
}
