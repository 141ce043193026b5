#pragma once
// The plot interpreter: one pass over a simple-HPGL file that draws, prints,
// exports or crops it, depending on the mode flags in the state.

#include <QString>
#include <functional>
#include <string>

#include "PlotCanvas.h"
#include "ViewerState.h"

struct PlotHooks {
  // Lets pending events through (screen passes); may set state.AbortDraw.
  std::function<void()> LetMessagesThrough;
  // The crop walker: given "PU"/"PD" and a device point, returns the text of
  // the crop line to write (empty: nothing). Reads state.ClipScale.
  std::function<std::string(const char* mnemonic, int dx, int dy)> BresenClip;
};

void DoPlot(ViewerState& state, const QString& fileName, PlotCanvas& canvas, int width, int height,
            const PlotHooks& hooks);
