#pragma once
// The text file an export, plot or crop pass writes: lines ending with CR LF,
// to a file or to a printer or serial port named the way users know them.

#include <QString>
#include <sys/stat.h>
#include <optional>
#include <string>
#include <string_view>

#include "FileDescriptor.h"

// The device of a port name: "LPTn" -> /dev/usb/lp(n-1) when that exists,
// else /dev/lp(n-1); "COMn" -> /dev/ttyS(n-1); "PRN" -> as LPT1; case as typed
// does not matter, a trailing ":" is allowed. Empty for any other text.
std::optional<QString> PortDevice(const QString& name);
// The port's device, or the text itself as a path.
QString PortDevicePath(const QString& name);

// The target as the user named it, and a port's device beside it: "LPT1 (/dev/lp0)".
QString TargetDescription(const QString& target);

// True when writing `target` would replace the file `plotFile` (the same file
// under any name): a plot must never be exported onto itself.
bool IsSameFile(const QString& target, const QString& plotFile);

class PlotOutput {
  public:
    PlotOutput() = default;
    PlotOutput(const PlotOutput&) = delete;
    PlotOutput& operator=(const PlotOutput&) = delete;
    ~PlotOutput();

    // Creates (or replaces) the target; a port's device must exist. False when
    // it cannot be opened. A file is written under a temporary name beside it
    // and takes its place at Close, so a failed write leaves no partial file
    // and the old one untouched.
    bool Open(const QString& target);
    bool IsOpen() const { return fd_.get() >= 0; }
    // Writes text and CR LF; false once anything could not be written.
    bool WriteLine(std::string_view text);
    // Writes what is held back and closes; false when anything could not be
    // written (a file's temporary copy is then removed).
    bool Close();

  private:
    bool Drain();
    bool OpenInPlace(const QByteArray& path, bool create);
    bool OpenBeside(const QByteArray& path, const struct stat* existing);

    FileDescriptor fd_;
    bool failed_ = false;
    std::string buffer_;    // lines are gathered and written in large pieces
    QByteArray finalPath_;  // where the temporary file goes at Close
    QByteArray temporary_;  // empty when writing in place (ports, devices)
};
