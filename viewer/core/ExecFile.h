#pragma once
// Runs a console program hidden, with its output captured: the viewer's way
// of running the translator.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// How much of the child's output is kept; the rest is read and dropped so the
// child never blocks on a full pipe.
constexpr std::size_t CaptureLimit = 16384;

// Receives the captured text (up to its first zero byte) once the child has
// ended; stands for the window whose text the output replaces.
using OutputWindow = std::function<void(const std::string& text)>;

// Asked while the child runs, about every WaitPollMs (the caller may let
// pending messages through in it); false ends the child's whole process
// group at once.
using KeepWaiting = std::function<bool()>;
constexpr int WaitPollMs = 50;

// The result of a run that KeepWaiting ended.
constexpr int ExecCancelled = -2;

// Starts CommandLine[0] (a path, not searched in PATH) with the whole vector as
// its arguments; no shell is involved, so blanks and shell characters in the
// arguments are plain text. Standard output and standard error share one pipe,
// standard input is /dev/null, and the child runs in a session of its own
// with the viewer's environment and current directory. Waits for the child to
// end, hands the first CaptureLimit bytes to `output` (when given) and returns
// the exit code: 128 + the signal number when a signal ended the child, -1
// when it could not be started (then `output` is not called), ExecCancelled
// when `keepWaiting` said no.
int ExecCaptured(const std::vector<std::string>& CommandLine, const OutputWindow& output = {},
                 const KeepWaiting& keepWaiting = {});

// Starts CommandLine[0] as ExecCaptured does, but does not wait: the child's
// output goes to /dev/null and it is reaped in the background when it ends.
// False when it could not be started (missing, not executable).
bool StartProgram(const std::vector<std::string>& CommandLine);
