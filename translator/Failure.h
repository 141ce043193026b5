#pragma once
// How a translation fails: the documented exit codes and the exception that carries one out of
// the run. Nothing in the translation holds resources on the stack, so unwinding is all the
// cleanup a failure needs; the entry point catches it and reports the code.

#include <cerrno>
#include <csignal>

class DiagnosticSink;

enum ExitCode : int {
    ExitOk = 0,
    ExitInterrupted = 1,
    ExitUsage = 2,
    ExitSamePath = 3,
    ExitInputOpen = 4,
    ExitOutputCreate = 5,
    ExitNoBuffer = 7,
    ExitReadError = 8,
    ExitWriteError = 9,
    ExitMnemonicsFull = 10,
    ExitEscapesFull = 11,
    ExitNothingDrawn = 12,
    ExitBadRecordKind = 252,
    ExitBadReportKind = 254,
    ExitBadExitCode = 255,
};

struct FatalExit {
    int code;
    int number = 0;  // the value a message carries (a kind, an unknown code)
    int error = 0;   // errno of a failed open, read or write; 0 when none
};

// Ends the run with `code`; the system's reason, when there is one, goes with it.
[[noreturn]] inline void Fatal(int code, int number = 0) {
    throw FatalExit{code, number, errno};
}

// The user's request to stop: a flag that a SIGINT handler sets, or none. Polled where the
// run may spend a long time (per input block, per 100 commands, in long dashed lines).
struct StopRequest {
    const volatile std::sig_atomic_t* flag = nullptr;

    void Poll() const {
        if (flag != nullptr && *flag != 0) throw FatalExit{ExitInterrupted};
    }
};

// Prints the message of a failure (a line end first where the progress line may stand, the
// internal-error line, the closing line), as the program's standard output carries it. Paths
// name the files in the messages that carry one. Returns the exit code: the failure's, or 255
// for a code outside the table.
int PrintFatalMessage(DiagnosticSink& sink, FatalExit failure, const char* inputPath, const char* outputPath);
