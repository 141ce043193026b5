#pragma once
// Circles and arcs: CI, AA and AR, drawn as chords through PlotTo or, under option F, handed to
// the writer as one arc each.
//
// Not carried out yet: the handlers accept their parameters and do nothing.

#include "Geometry.h"

// One arc as the writer gets it under option F. The writer formats it before the next arc
// overwrites the record.
struct ArcRecord {
    FloatPoint StartVector;  // centre to start, plotter units
    float Sweep = 0;         // signed, degrees
    FloatPoint Centre;
    FloatPoint End;
    IntPoint StartRounded;   // rounded and, under option S, shifted
    IntPoint CentreRounded;
    IntPoint EndRounded;
};

void HandleCI();
void HandleAA();
void HandleAR();
