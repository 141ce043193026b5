#pragma once
// The run of the translator: files, console line, progress, interrupts and exit codes.

#include <cstddef>
#include <cstdio>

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

// Thrown by Fatal; RunPlovex catches it, closes the files and returns the code. Nothing in the
// translator holds resources on the stack, so unwinding is all the cleanup a failure needs.
struct FatalExit {
    int code;
};

constexpr int EndOfInput = -1;
constexpr std::size_t FileBufferSize = 16384;

// Where the run's text goes. The program uses stdout, /dev/tty and a SIGINT handler; tests run
// the translator in-process with a memory stream and neither console nor handler.
struct FrameChannels {
    std::FILE* messages;
    bool console;
    bool interrupts;
};

// The whole run: banner, options, files, translation, finish. Returns the exit code.
int RunPlovex(int argc, const char* const* argv, const FrameChannels& channels);

// The input file and the part of it read into the 16384-byte input buffer. ReadChar runs once
// per input byte, so its common case is inline and works on these two pointers alone.
struct InputStream {
    int fd = -1;
    const unsigned char* next = nullptr;  // next byte of the buffer to hand out
    const unsigned char* end = nullptr;   // end of the bytes in the buffer
    long long bufferStart = 0;            // file offset of the buffer's first byte
};
extern InputStream Input;

// The rest of ReadChar: refills the buffer (polling for an interrupt once per buffer, so that
// Ctrl-C ends even a run through endless zero bytes), skips zero bytes, reports end of input
// and read errors.
int ReadCharSlow();

// Next input byte 1..255 (bytes of value 0 are skipped), or EndOfInput.
inline int ReadChar() {
    if (Input.next != Input.end) {
        const int c = *Input.next++;
        if (c != 0) return c;
    }
    return ReadCharSlow();
}

// The same as `for (; '0' <= c && c <= '9'; c = ReadChar()) onDigit(c - '0'); return c;` but
// with the cursor kept in a register while the digits last in the buffer: most bytes of a plot
// are the digits of its coordinates.
template <typename OnDigit>
inline int ReadDigits(int c, OnDigit onDigit) {
    while (c >= '0' && c <= '9') {
        onDigit(static_cast<unsigned>(c - '0'));
        const unsigned char* next = Input.next;
        const unsigned char* const end = Input.end;
        for (; next != end; ++next) {
            const unsigned digit = *next - unsigned{'0'};  // any other byte wraps above 9
            if (digit > 9) break;
            onDigit(digit);
        }
        // The byte after the digits, taken from the cursor at hand when ReadChar's common case
        // holds, rather than stored and loaded again.
        if (next != end && *next != 0) {
            Input.next = next + 1;
            return *next;
        }
        Input.next = next;
        c = ReadChar();
    }
    return c;
}

// How many bytes of the input were taken so far (zero bytes included).
long long InputPosition();

// Writes text unchanged to the output file.
void WriteText(const char* text, std::size_t length);

// Room for up to `length` (at most FileBufferSize) bytes at the end of the output; CommitText
// then adds the bytes actually filled in. The writer formats records straight into it.
char* ReserveText(std::size_t length);
void CommitText(std::size_t length);

// Shows the percentage of input read on the console line when it has grown.
void ShowProgress();

// Ends the run with `code`: prints its message carrying `number` or `text`, then unwinds.
[[noreturn]] void Fatal(int code, int number = 0, const char* text = "");

// Called from the SIGINT handler: only records the request.
void RequestInterrupt();

// Ends the run with exit code 1 when an interrupt was requested.
void PollInterrupt();

// The stream diagnostics and messages go to (standard output in the program).
std::FILE* MessageStream();

// Returns to the start of the console line and clears it, so a diagnostic does not mix with it.
void ClearConsoleLine();
