#pragma once
// The plot interpreter: one pass over a simple-HPGL file. It reads the file in
// blocks, draws every pen command on the canvas and, when the mode writes,
// hands it to the mode's writer (HpglWriter for export and plot, CropWriter
// for crop). It knows nothing of the form: what it needs comes in the
// request, what it found goes out in the result.

#include <chrono>
#include <functional>

#include "CropWriter.h"
#include "PlotCanvas.h"
#include "PlotRequest.h"

struct PlotHooks {
    // Lets pending events through. Called once at set-up in every pass, and in
    // screen and crop passes again after a pen command (and after every block
    // read), but no more often than MessageInterval, so a large file is not
    // slowed by it. Zero calls it after every pen command.
    std::function<void()> LetMessagesThrough;
    std::chrono::nanoseconds MessageInterval = std::chrono::milliseconds(5);
    // Asked after every LetMessagesThrough: true stops the pass after the
    // current command, as a finished pass.
    std::function<bool()> StopRequested;
    // The crop walker (see CropWriter).
    CropWalker BresenClip;
};

PlotResult DoPlot(PlotRequest request, PlotCanvas& canvas, const PlotHooks& hooks);
