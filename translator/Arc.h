#pragma once
// Circles and arcs: CI, AA and AR, drawn as chords through PlotTo or, under option F, handed to
// the writer as one arc each.

#include "Geometry.h"
#include "LineType.h"
#include "Params.h"
#include "Plotter.h"
#include "Writer.h"

#include <cstdint>

// How a sweep is cut into chords: count chords, each turning by Step radians (sign of the sweep).
struct ChordPlan {
    std::int16_t ChordCount = 1;
    float Step = 0;
};

// The chord-angle rule for `sweep` degrees; the chord angle is parameter `chordParam` when the
// command has it, else 5 degrees.
ChordPlan MakeChordPlan(float sweep, const CommandParams& params, int chordParam);

// Fills the record's end from its start vector, sweep and centre (plotter space).
void ComputeArcEnd(ArcRecord& arc);

// Writes the arc (pen 1 with a pen selected) and moves PenPosition to its end; never clipped,
// never dashed.
void EmitArc(Drawing& d, LineTypeState& lt, ArcRecord& arc, int pen);

// The handlers; `arcOutput` is option F.
void HandleCI(Drawing& d, LineTypeState& lt, const CommandParams& params, bool arcOutput);
void HandleAA(Drawing& d, LineTypeState& lt, const CommandParams& params, bool arcOutput);
void HandleAR(Drawing& d, LineTypeState& lt, const CommandParams& params, bool arcOutput);
