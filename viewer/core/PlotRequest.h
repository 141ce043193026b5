#pragma once
// What one pass over a plot is asked to do, and what it reports back. The
// request is built by value from the form's state before a pass; the pass
// never sees the form, and the form learns of the pass only from the result.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

#include "PlotColor.h"

// The view the plot is drawn in.
struct PlotView {
    long double ScaleFactor = 0;      // device pixels per plot unit
    std::int32_t ViewWidth = 0;       // plot units across the screen's width
    std::int32_t PanX = 0, PanY = 0;  // in plot units
    QSize Device;                     // the canvas's size in pixels
};

struct PlotPens {
    PenPalette Colors = DefaultPenColors;
    bool Black = false;  // every line in black, whatever the pen
};

// The modes. A screen pass only draws.
struct ScreenPass {};

// Draws onto a page: ViewWidth plot units across the page's width, panned as
// the screen is, strokes kept inside the frame.
struct PrintPass {
    QSize Page;
};

// Export to a file, or plot to a port: draws as a screen pass and writes the
// simple-HPGL copy, each coordinate times FormatRatio * ExportScale.
struct ExportPass {
    QString Target;  // a path, or a port name ("LPT1", "COM2", …)
    long double FormatRatio = 1.0L;
    long double ExportScale = 1.0L;
};

// Where the crop walker stands; carried from one crop pass to the next.
struct CropWalk {
    long double ClipScale = 0;  // the scale the walker converts device points back with
    std::int32_t ClipPrevX = 0, ClipPrevY = 0;
    bool LastOutside = false;
};

// Writes the part of the plot inside Window to Target; draws nothing.
struct CropPass {
    QString Target;
    QRect Window;          // the selection, in device pixels, every edge inside
    int ScreenHeight = 0;  // of the whole screen: output Y is measured up from it
    std::int32_t OffsetX = 0, OffsetY = 0;
    CropWalk Walk;
};

using PassMode = std::variant<ScreenPass, PrintPass, ExportPass, CropPass>;

struct PlotRequest {
    QString File;  // simple HPGL
    PlotView View;
    PlotPens Pens;
    PassMode Mode;
};

enum class PlotEnd {
    NoFile,    // the file does not exist: nothing drawn, nothing written
    Failed,    // stopped at an error; what was drawn or written so far stays
    Finished,  // reached its end steps (also when stopped by a key)
};

// A rectangle in plot units, edges included.
struct PlotBox {
    std::int32_t Left = 0, Bottom = 0, Right = 0, Top = 0;
    friend bool operator==(const PlotBox&, const PlotBox&) = default;
};

// What the pass read: set from the moment it began reading commands.
struct PlotExtent {
    // The largest coordinates of every pen command read (0 when none is larger).
    std::int32_t MaxX = 0, MaxY = 0;
    // Every line drawn, start and end points: for fitting the plot to the
    // screen. Empty when the pass drew no line.
    std::optional<PlotBox> Drawn;
};

struct PlotResult {
    PlotEnd End = PlotEnd::NoFile;
    // The export, plot or crop target could not be created or written. Unlike a
    // malformed plot, which ends silently, the user is told, naming Target.
    bool OutputFailed = false;
    QString Target;
    std::optional<PlotExtent> Extent;
    // The paper class of the plot: only a finished pass has one.
    std::optional<std::uint8_t> PlotFormat;
    // A crop pass: where its walker stands at the end.
    std::optional<CropWalk> Walk;
};
