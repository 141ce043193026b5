#pragma once
// Line types (LT): pen-down lines cut into the dashes, gaps and dots of a pattern before they
// reach PlotSegment, so that dashed lines come out as plain pen-up and pen-down moves.

#include "Geometry.h"
#include "Params.h"
#include "Plotter.h"

#include <cstdint>

enum LineTypeKind : std::int16_t {
    ElementUp = 0,
    ElementDown = 1,  // of fraction 0: a dot
    ElementEnd = 2,
};

struct LineTypeElement {
    std::int16_t Kind;
    float Fraction;  // of the pattern length; 0 for the end element
};

// Longest pattern: seven elements and the end element.
constexpr int MaxPatternElements = 8;
constexpr int LineTypeCount = 13;

// LT 0..6 are indexes 0..6, LT -1..-6 are indexes 7..12. The negative (adaptive) patterns begin
// and end inside a dash, so that a line starts and ends with a (half) dash.
extern const LineTypeElement LineTypeTable[LineTypeCount][MaxPatternElements];

// Where the pattern stands: the element being drawn and how much of it is used.
struct DashPhaseState {
    std::uint8_t Index = 0;
    float Used = 0;
};

struct LineTypeState {
    bool LineTypeActive = false;  // off: every line is solid
    std::uint8_t LineType = 0;    // index into LineTypeTable
    float PatternPercent = 4;     // of the distance P1-P2
    float PatternLength = 8;      // plotter units
    DashPhaseState DashPhase;
};

// Every pen movement of PA, PR, PU, PD and of circles and arcs goes through here, so that the
// active line type applies to it. pen: 0 up, 1 down. A pen-up or solid plot restarts the pattern.
void PlotTo(Drawing& d, LineTypeState& lt, FloatPoint point, int pen);

void HandleLT(LineTypeState& lt, const PlotterState& plotter, const CommandParams& params);

// Hook of DF (and so IN): line type off, pattern length back to its default.
void ResetLineType(LineTypeState& lt, const PlotterState& plotter);

// Hook of IP, called after P1 and P2 changed: recomputes the pattern length when a line type
// is active.
void RecomputePatternAfterIP(LineTypeState& lt, const PlotterState& plotter);

// The pattern starts again at its first element (also after every native arc).
inline void ResetDashPhase(LineTypeState& lt) {
    lt.DashPhase = {};
}
