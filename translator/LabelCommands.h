#pragma once
// The character commands: sets (CS, CA, SS, SA), size (SI, SR), extra space (ES), slant (SL),
// direction (DI, DR) and character plot (CP), with the defaults of DF and the follow-up of IP.

#include "Label.h"
#include "Params.h"
#include "Plotter.h"
#include "Report.h"

void HandleSI(LabelState& labels, const PlotterState& plotter, const CommandParams& params);
void HandleSR(LabelState& labels, const PlotterState& plotter, const CommandParams& params);
void HandleDI(LabelState& labels, const PlotterState& plotter, const CommandParams& params);
void HandleDR(LabelState& labels, const PlotterState& plotter, const CommandParams& params);
void HandleES(LabelState& labels, const CommandParams& params);
void HandleCS(LabelState& labels, const CommandParams& params, Reports& reports);
void HandleCA(LabelState& labels, const CommandParams& params, Reports& reports);
void HandleSS(LabelState& labels);
void HandleSA(LabelState& labels);
void HandleCP(LabelState& labels, PlotterState& plotter, const CommandParams& params);
void HandleSL(LabelState& labels, const CommandParams& params);

// Hook of DF (and so IN): character sets, size, extra space, slant and direction back to their
// defaults. (The label terminator is the reader's.)
void ResetLabelState(LabelState& labels, const PlotterState& plotter);

// Hook of IP, called after P1 and P2 changed: recomputes the relative character size, then the
// relative direction, each only when its relative mode is in force.
void RecomputeLabelAfterIP(LabelState& labels, const PlotterState& plotter);
