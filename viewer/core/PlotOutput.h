#pragma once
// The text file an export, plot or crop pass writes: lines ending with CR LF,
// to a file or to a printer or serial port named the way users know them.

#include <QString>
#include <string>
#include <string_view>

#include "FileDescriptor.h"

// "LPTn" -> /dev/usb/lp(n-1) when that exists, else /dev/lp(n-1); "COMn" ->
// /dev/ttyS(n-1); "PRN" -> as LPT1; case as typed does not matter, a trailing
// ":" is allowed. Any other text is a path and is returned unchanged.
QString PortDevicePath(const QString& name);

class PlotOutput {
  public:
    PlotOutput() = default;
    PlotOutput(const PlotOutput&) = delete;
    PlotOutput& operator=(const PlotOutput&) = delete;
    ~PlotOutput();

    // Creates (or replaces) the target. False when it cannot be opened.
    bool Open(const QString& target);
    bool IsOpen() const { return fd_.get() >= 0; }
    // Writes text and CR LF; false once anything could not be written.
    bool WriteLine(std::string_view text);
    // Writes what is held back and closes; false when anything could not be written.
    bool Close();

  private:
    bool Drain();

    FileDescriptor fd_;
    bool failed_ = false;
    std::string buffer_;  // lines are gathered and written in large pieces
};
