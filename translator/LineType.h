#pragma once
// Line types (LT): pen-down lines cut into the dashes, gaps and dots of a pattern.
//
// Not carried out yet: every line is solid, LT does nothing.

#include "Geometry.h"

// Every pen movement of PA, PR, PU, PD and every chord of a circle or arc goes through here,
// so that the active line type applies to it. pen: 0 up, 1 down.
void PlotTo(FloatPoint point, int pen);

void HandleLT();

// Hook of DF (and so IN): line type off, pattern length back to its default.
void ResetLineType();

// Hook of IP, called after P1 and P2 changed: recomputes the pattern length when a line type
// is active.
void RecomputePatternAfterIP();
