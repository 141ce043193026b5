#pragma once
// What the interpreter needs of a pass's written output: the simple-HPGL copy
// an export or plot writes (HpglWriter) and the plot a crop writes
// (CropWriter). Drawing goes to a PlotCanvas; a pass that writes has one
// writer beside its canvas.

#include <QPoint>
#include <QString>
#include <cstdint>

#include "PlotColor.h"

struct PenMove {
    bool Down = false;          // PD, else PU
    std::int32_t X = 0, Y = 0;  // plot units, as read
    QPoint Device;              // where the canvas puts it
    long double Scale = 0;      // device pixels per plot unit of this pass
};

enum class WriteStatus {
    Ok,
    BadPlot,       // the plot cannot be written (a coordinate out of range): the pass fails silently
    OutputFailed,  // the target cannot be created or written: the user is told
};

class PlotWriter {
  public:
    virtual ~PlotWriter() = default;
    // Creates the target and writes the opening line.
    virtual WriteStatus Open() = 0;
    // A pen select was read; `color` is the canvas's colour after it.
    virtual WriteStatus SelectPen(ColorValue color) = 0;
    virtual WriteStatus Move(const PenMove& move) = 0;
    // The pass reached its end: writes the closing lines and closes.
    virtual WriteStatus Finish() = 0;
    // The pass stopped at an error: closes what was written so far. False
    // when that could not be written.
    virtual bool Abandon() = 0;
    virtual const QString& Target() const = 0;
};
