#include "Frame.h"

#include "Options.h"
#include "Reader.h"
#include "Report.h"
#include "State.h"
#include "Writer.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FrameState {
    std::FILE* messages = stdout;
    std::FILE* console = nullptr;  // /dev/tty, or none
    std::FILE* output = nullptr;
    std::size_t outputUsed = 0;  // bytes waiting in OutputBlock
    long long inputSize = 0;     // 64-bit so progress stays right past 2 GB
    short lastPercentage = -1;
};

FrameState Frame;
// The input's buffer, filled straight from the file: ReadChar hands its bytes out one by one.
unsigned char InputBuffer[FileBufferSize];
// The output's buffer. Records are a few bytes each and are formatted straight into it; full
// blocks go to the file unbuffered by the library, so no byte is copied twice.
char OutputBlock[FileBufferSize];
volatile std::sig_atomic_t InterruptFlag = 0;

const char* const Banner = "Plovex: full HPGL to simple HPGL translator\n";

extern "C" void OnInterrupt(int) {
    RequestInterrupt();
}

void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Restarted reads keep a Ctrl-C from looking like a read error; the reader polls the flag.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

void ConsolePrint(const char* format, ...) {
    if (Frame.console == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(Frame.console, format, args);
    va_end(args);
    std::fflush(Frame.console);
}

bool IsKnownExitCode(int code) {
    switch (code) {
        case ExitInterrupted:
        case ExitUsage:
        case ExitSamePath:
        case ExitInputOpen:
        case ExitOutputCreate:
        case ExitNoBuffer:
        case ExitReadError:
        case ExitWriteError:
        case ExitMnemonicsFull:
        case ExitEscapesFull:
        case ExitNothingDrawn:
        case ExitBadRecordKind:
        case ExitBadReportKind:
        case ExitBadExitCode:
            return true;
        default:
            return false;
    }
}

// The system's reason for a failed open, read or write, when it gave one.
void PrintReason(std::FILE* m, int error) {
    if (error != 0) std::fprintf(m, "  (%s)\n", std::strerror(error));
}

void PrintFatalMessage(std::FILE* m, int code, int number, const char* text, int error) {
    switch (code) {
        case ExitInterrupted:
            std::fputs("Translation interrupted by the user.\n", m);
            break;
        case ExitUsage:
            std::fputs(UsageText, m);
            break;
        case ExitSamePath:
            std::fputs("The input and the output must be different files.\n", m);
            break;
        case ExitInputOpen:
            std::fprintf(m, "Cannot open the input file %s.\n", text);
            PrintReason(m, error);
            break;
        case ExitOutputCreate:
            std::fprintf(m, "Cannot create the output file %s.\n", text);
            PrintReason(m, error);
            break;
        case ExitNoBuffer:
            std::fputs("Not enough memory for the file buffers.\n", m);
            break;
        case ExitReadError:
            std::fprintf(m, "Read error in the input file %s.\n", text);
            PrintReason(m, error);
            break;
        case ExitWriteError:
            std::fprintf(m, "Write error in the output file %s.\n", text);
            PrintReason(m, error);
            break;
        case ExitMnemonicsFull:
            std::fputs("Too many different unsupported instructions; is this an HPGL file?\n", m);
            break;
        case ExitEscapesFull:
            std::fputs("Too many different unknown escape sequences; is this an HPGL file?\n", m);
            break;
        case ExitNothingDrawn:
            std::fputs("The input draws nothing visible; the output is empty.\n", m);
            break;
        case ExitBadRecordKind:
            std::fprintf(m, "Unknown output record kind %d.\n", number);
            break;
        case ExitBadReportKind:
            std::fprintf(m, "Unknown diagnostic kind %d.\n", number);
            break;
        default:
            std::fprintf(m, "Unknown exit code %d.\n", number);
            break;
    }
}

void OpenInput() {
    errno = 0;
    Input.fd = open(Options.InputPath, O_RDONLY | O_CLOEXEC);
    if (Input.fd < 0) Fatal(ExitInputOpen, 0, Options.InputPath);
    // A directory opens for reading here but holds no bytes to translate.
    struct stat info {};
    if (fstat(Input.fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(Input.fd);
        Input.fd = -1;
        errno = EISDIR;
        Fatal(ExitInputOpen, 0, Options.InputPath);
    }
    Input.next = Input.end = InputBuffer;
}

void OpenOutput() {
    errno = 0;
    Frame.output = std::fopen(Options.OutputPath, "wb");
    if (Frame.output == nullptr) Fatal(ExitOutputCreate, 0, Options.OutputPath);
    if (std::setvbuf(Frame.output, nullptr, _IONBF, 0) != 0) Fatal(ExitNoBuffer);
}

// Input size for the progress line; a stream that cannot seek (a pipe) counts as empty, so it
// shows 100 at once instead of a wrong figure.
void TakeInputSize() {
    const off_t size = lseek(Input.fd, 0, SEEK_END);
    if (size > 0) Frame.inputSize = size;
    lseek(Input.fd, 0, SEEK_SET);
}

// True when the output path names the open input file under another spelling (./in, a link):
// creating the output would empty the input before a byte of it is read.
bool OutputIsInput() {
    struct stat input {
    }, output{};
    return fstat(Input.fd, &input) == 0 && stat(Options.OutputPath, &output) == 0 && input.st_dev == output.st_dev &&
           input.st_ino == output.st_ino;
}

// The output file is created only once the input is known to be readable.
void OpenFiles() {
    if (std::strcmp(Options.InputPath, Options.OutputPath) == 0) Fatal(ExitSamePath);
    OpenInput();
    if (OutputIsInput()) Fatal(ExitSamePath);
    OpenOutput();
    TakeInputSize();
}

void StartTranslation() {
    ResetReader();
    ResetReports();
    SetWriterMode(Options.CompactOutput);
    ResetOutput();
    ResetPlotter();
    HandleIN();
}

void FinishTranslation() {
    HandlePG();
    if (!Output.OutputStarted) Fatal(ExitNothingDrawn);
    EndOutput();
}

// Hands the collected text to the output stream.
void FlushOutputBlock() {
    const std::size_t used = Frame.outputUsed;
    Frame.outputUsed = 0;
    if (used != 0 && fwrite_unlocked(OutputBlock, 1, used, Frame.output) != used)
        Fatal(ExitWriteError, 0, Options.OutputPath);
}

// Buffered write errors surface only here; a run whose output did not reach the file must not
// end with 0.
void CloseOutput() {
    FlushOutputBlock();
    errno = 0;
    const bool failed = std::fflush(Frame.output) != 0 || std::ferror(Frame.output) != 0;
    const bool closeFailed = std::fclose(Frame.output) != 0;
    Frame.output = nullptr;
    if (failed || closeFailed) Fatal(ExitWriteError, 0, Options.OutputPath);
}

// After a failure: what was written so far still reaches the file, errors no longer matter.
void CloseFiles() {
    if (Input.fd >= 0) close(Input.fd);
    if (Frame.output != nullptr) {
        fwrite_unlocked(OutputBlock, 1, Frame.outputUsed, Frame.output);
        std::fclose(Frame.output);
    }
    if (Frame.console != nullptr) std::fclose(Frame.console);
    Input.fd = -1;
    Frame.output = Frame.console = nullptr;
}

// Reads the next block of the input into the buffer; false at the end of the input.
bool FillInputBuffer() {
    // Polling once per buffer of input taken as well lets Ctrl-C end a run even through long
    // stretches that execute no command (endless zero bytes, one huge label).
    if (Input.end != InputBuffer) PollInterrupt();
    Input.bufferStart += Input.end - InputBuffer;
    Input.next = Input.end = InputBuffer;
    for (;;) {
        errno = 0;
        const ssize_t got = read(Input.fd, InputBuffer, sizeof InputBuffer);
        if (got > 0) {
            Input.end = InputBuffer + got;
            return true;
        }
        if (got == 0) return false;
        if (errno != EINTR) Fatal(ExitReadError, 0, Options.InputPath);
        PollInterrupt();
    }
}

}  // namespace

InputStream Input;

int RunPlovex(int argc, const char* const* argv, const FrameChannels& channels) {
    Frame = FrameState{};
    Input = InputStream{};
    Frame.messages = channels.messages;
    InterruptFlag = 0;
    int code = ExitOk;
    try {
        if (channels.interrupts) InstallInterruptHandler();
        std::fputs(Banner, Frame.messages);
        if (!ParseOptions(argc, argv, Options)) Fatal(ExitUsage);
        OpenFiles();
        if (channels.console) Frame.console = std::fopen("/dev/tty", "w");
        ConsolePrint("Translating %s into %s\n", Options.InputPath, Options.OutputPath);
        StartTranslation();
        RunReader();
        FinishTranslation();
        CloseOutput();
        ClearConsoleLine();
        ConsolePrint("Done: %s written.\n", Options.OutputPath);
    } catch (const FatalExit& exit) {
        code = exit.code;
    }
    CloseFiles();
    std::fflush(Frame.messages);
    Frame.messages = stdout;  // the caller's stream may not outlive the run
    return code;
}

int ReadCharSlow() {
    for (;;) {
        if (Input.next == Input.end && !FillInputBuffer()) return EndOfInput;
        const int c = *Input.next++;
        if (c != 0) return c;
    }
}

long long InputPosition() {
    return Input.bufferStart + (Input.next - InputBuffer);
}

void WriteText(const char* text, std::size_t length) {
    if (length > FileBufferSize) {
        FlushOutputBlock();
        if (fwrite_unlocked(text, 1, length, Frame.output) != length) Fatal(ExitWriteError, 0, Options.OutputPath);
        return;
    }
    std::memcpy(ReserveText(length), text, length);
    CommitText(length);
}

char* ReserveText(std::size_t length) {
    if (length > FileBufferSize - Frame.outputUsed) FlushOutputBlock();
    return OutputBlock + Frame.outputUsed;
}

void CommitText(std::size_t length) {
    Frame.outputUsed += length;
}

void ShowProgress() {
    const short percentage = InputPosition() >= Frame.inputSize
                                 ? 100
                                 : static_cast<short>(std::floor(static_cast<double>(InputPosition()) * 100.0 /
                                                                 static_cast<double>(Frame.inputSize)));
    if (percentage <= Frame.lastPercentage) return;
    Frame.lastPercentage = percentage;
    ConsolePrint("\rRead %d%%", percentage);
}

void Fatal(int code, int number, const char* text) {
    const int error = errno;
    if (!IsKnownExitCode(code)) {
        number = code;
        code = ExitBadExitCode;
    }
    const bool internal = code == ExitBadRecordKind || code == ExitBadReportKind || code == ExitBadExitCode;
    std::FILE* m = Frame.messages;
    if (code == ExitInterrupted || (code >= ExitReadError && code <= ExitNothingDrawn) || internal) std::fputc('\n', m);
    PrintFatalMessage(m, code, number, text, error);
    if (internal) std::fputs("This is an internal error of the translator.\n", m);
    if (code != ExitUsage) std::fputs("Translation stopped.\n", m);
    throw FatalExit{code};
}

void RequestInterrupt() {
    InterruptFlag = 1;
}

void PollInterrupt() {
    if (InterruptFlag != 0) Fatal(ExitInterrupted);
}

std::FILE* MessageStream() {
    return Frame.messages;
}

void ClearConsoleLine() {
    ConsolePrint("\r\033[K");
}
