#pragma once
// The plot interpreter: one pass over a simple-HPGL file that draws, prints,
// exports or crops it, depending on the mode flags in the state.

#include <QString>
#include <chrono>
#include <functional>
#include <string>

#include "PlotCanvas.h"
#include "ViewerState.h"

struct PlotHooks {
    // Lets pending events through; may set state.AbortDraw or change the view.
    // Called once at set-up in every pass, and in screen and crop passes again
    // after a pen command, but no more often than MessageInterval, so a large
    // file is not slowed by it. Zero calls it after every pen command.
    std::function<void()> LetMessagesThrough;
    std::chrono::nanoseconds MessageInterval = std::chrono::milliseconds(5);
    // The crop walker: given "PU"/"PD" and a device point, returns the text of
    // the crop line to write (empty: nothing). Reads state.ClipScale, which the
    // pass sets to ScaleFactor before every call.
    std::function<std::string(const char* mnemonic, int dx, int dy)> BresenClip;
};

enum class PlotEnd {
    NoFile,    // the file does not exist: nothing drawn, nothing written
    Failed,    // stopped at an error; what was drawn or written so far stays
    Finished,  // reached its end steps (also when stopped by AbortDraw)
};

struct PlotResult {
    PlotEnd End = PlotEnd::NoFile;
    // The export, plot or crop target could not be created or written. Unlike a
    // malformed plot, which ends silently, the user is told, naming Target.
    bool OutputFailed = false;
    QString Target;
};

// FileName is read whole; width and height are the device's size in pixels.
PlotResult DoPlot(ViewerState& state, const QString& fileName, PlotCanvas& canvas, int width, int height,
                  const PlotHooks& hooks);
