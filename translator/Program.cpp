#include "Program.h"

#include "Translate.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t InterruptFlag = 0;

const char* const Banner = "Plovex: full HPGL to simple HPGL translator\n";

extern "C" void OnInterrupt(int) {
    InterruptFlag = 1;
}

// Without SA_RESTART, so that Ctrl-C also ends an open or a read that waits (a FIFO with no
// writer, a terminal): the call fails with EINTR and the flag is seen. A file-size limit makes
// write() fail with EFBIG instead of killing the program, so that the partial output is removed.
void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}

// Standard output for messages; the terminal, when there is one, for the console line.
class ProgramDiagnostics : public DiagnosticSink {
  public:
    explicit ProgramDiagnostics(std::FILE* messages) : messages_(messages) {}
    ~ProgramDiagnostics() override {
        if (console_ != nullptr) std::fclose(console_);
    }
    void OpenConsole() { console_ = std::fopen("/dev/tty", "w"); }
    void Message(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), messages_); }
    void Console(std::string_view text) override {
        if (console_ == nullptr) return;
        std::fwrite(text.data(), 1, text.size(), console_);
        std::fflush(console_);
    }

  private:
    std::FILE* messages_;
    std::FILE* console_ = nullptr;
};

// A failure before the translation starts: its message, and its code.
int Fail(DiagnosticSink& sink, const TranslatorOptions& options, int code) {
    const int error = errno;
    // An open that waited and was cut short by Ctrl-C is the user's stop.
    if (error == EINTR && InterruptFlag != 0) code = ExitInterrupted;
    return PrintFatalMessage(sink, {code, 0, code == ExitInterrupted ? 0 : error}, options.InputPath,
                             options.OutputPath);
}

struct Files {
    int input = -1;
    int output = -1;
    ~Files() {
        if (input >= 0) close(input);
        if (output >= 0) close(output);
    }
};

// True when the output path names the open input file under another spelling (./in, a link):
// creating the output would empty the input before a byte of it is read.
bool OutputIsInput(int inputFd, const char* outputPath) {
    struct stat input {
    }, output{};
    return fstat(inputFd, &input) == 0 && stat(outputPath, &output) == 0 && input.st_dev == output.st_dev &&
           input.st_ino == output.st_ino;
}

// The output file is created only once the input is known to be readable. Returns 0 or the
// failure's exit code.
int OpenFiles(const TranslatorOptions& options, Files& files, DiagnosticSink& sink) {
    if (std::strcmp(options.InputPath, options.OutputPath) == 0) return Fail(sink, options, ExitSamePath);
    errno = 0;
    files.input = open(options.InputPath, O_RDONLY | O_CLOEXEC);
    if (files.input < 0) return Fail(sink, options, ExitInputOpen);
    // A directory opens for reading here but holds no bytes to translate.
    struct stat info {};
    if (fstat(files.input, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return Fail(sink, options, ExitInputOpen);
    }
    if (OutputIsInput(files.input, options.OutputPath)) return Fail(sink, options, ExitSamePath);
    errno = 0;
    files.output = open(options.OutputPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (files.output < 0) return Fail(sink, options, ExitOutputCreate);
    return ExitOk;
}

}  // namespace

int RunPlovex(int argc, const char* const* argv, const ProgramChannels& channels) {
    InterruptFlag = 0;
    if (channels.signals) InstallSignalHandlers();
    ProgramDiagnostics diagnostics(channels.messages);
    diagnostics.Message(Banner);
    TranslatorOptions options;
    int code = ExitOk;
    if (!ParseOptions(argc, argv, options)) {
        code = ExitUsage;
        PrintFatalMessage(diagnostics, {code}, nullptr, nullptr);
    }
    Files files;
    if (code == ExitOk) code = OpenFiles(options, files, diagnostics);
    if (code == ExitOk) {
        if (channels.console) diagnostics.OpenConsole();
        char line[8192];  // two paths
        std::snprintf(line, sizeof line, "Translating %s into %s\n", options.InputPath, options.OutputPath);
        diagnostics.Console(line);
        FdSource source(files.input);
        FdSink sink(files.output, &InterruptFlag);
        code = Translate(options, source, sink, diagnostics, {&InterruptFlag});
        const int output = files.output;
        files.output = -1;
        struct stat info {};
        const bool regularFile = fstat(output, &info) == 0 && S_ISREG(info.st_mode);
        errno = 0;
        if (close(output) != 0 && code == ExitOk) code = Fail(diagnostics, options, ExitWriteError);
        // An output cut short by a full disk or the file-size limit is no use to anyone, and may
        // be large: it goes (a device or a pipe stays). Other failures keep what was written.
        if (code == ExitWriteError && regularFile) unlink(options.OutputPath);
        if (code == ExitOk) {
            diagnostics.Console("\r\033[K");
            std::snprintf(line, sizeof line, "Done: %s written.\n", options.OutputPath);
            diagnostics.Console(line);
        }
    }
    std::fflush(channels.messages);
    return code;
}
