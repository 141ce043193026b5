#include "LineType.h"

#include "State.h"

void PlotTo(FloatPoint point, int pen) { PlotSegment(point, pen); }

void HandleLT() {}

void ResetLineType() {}

void RecomputePatternAfterIP() {}
