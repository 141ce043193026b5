#pragma once
// Circles and arcs: CI, AA and AR, drawn as chords through PlotTo or, under option F, handed to
// the writer as one arc each.

#include "Geometry.h"

#include <cstdint>

// One arc as the writer gets it under option F. The writer formats it before the next arc
// overwrites the record.
struct ArcRecord {
    FloatPoint StartVector;  // centre to start, plotter units
    float Sweep = 0;         // signed, degrees
    FloatPoint Centre;
    FloatPoint End;
    IntPoint StartRounded;  // rounded and, under option S, shifted
    IntPoint CentreRounded;
    IntPoint EndRounded;
};

// How a sweep is cut into chords: count chords, each turning by Step radians (sign of the sweep).
struct ChordPlan {
    std::int16_t ChordCount = 1;
    float Step = 0;
};

// The chord-angle rule for `sweep` degrees; the chord angle is parameter `chordParam` when the
// command has it, else 5 degrees.
ChordPlan MakeChordPlan(float sweep, int chordParam);

// Fills the record's end from its start vector, sweep and centre (plotter space).
void ComputeArcEnd(ArcRecord& arc);

// Writes the arc (pen 1 with a pen selected) and moves PenPosition to its end; never clipped,
// never dashed.
void EmitArc(ArcRecord& arc, int pen);

void HandleCI();
void HandleAA();
void HandleAR();
