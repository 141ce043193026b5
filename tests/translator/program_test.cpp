// plovex run as a process: exit codes, which files exist afterwards, what standard output and
// the terminal carry.
#include "Failure.h"
#include "Streams.h"
#include "TranslatorTesting.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using plovex_test::ReadFile;
using plovex_test::RunProgram;
using plovex_test::ScratchDir;

namespace fs = std::filesystem;

namespace {

const std::string Drawing = "IN;SP1;PA0,0;PD100,0;";
const std::string Closing = "Translation stopped.";

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(Program, ViewerCommandLineTranslates) {
    ScratchDir dir;
    const auto in = dir.Write("house.plt", Drawing);
    const auto out = dir.Path("house.zvk");
    const auto run = RunProgram({"-a0", in, out});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(ReadFile(out), "IN;PU0,0;SP1;PD100,0;PU0,0;SP0;PG;");
    // The banner only: no progress, no closing line.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    EXPECT_FALSE(Has(run.out, "\r")) << run.out;
}

TEST(Program, InvalidCommandLinePrintsUsageOnly) {
    ScratchDir dir;
    const auto in = dir.Write("in.plt", Drawing);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-x", in, dir.Path("o")},
                                                 {"-A5", in, dir.Path("o")},
                                                 {in},
                                                 {in, dir.Path("o"), dir.Path("p")},
                                                 {in, dir.Path("o"), "-a"}}) {
        const auto run = RunProgram(args);
        EXPECT_EQ(run.code, 2) << args[0];
        EXPECT_TRUE(Has(run.out, "Usage")) << run.out;
        EXPECT_FALSE(Has(run.out, Closing)) << run.out;
        EXPECT_FALSE(fs::exists(dir.Path("o")));
    }
}

TEST(Program, SamePathForBothCreatesNothing) {
    ScratchDir dir;
    const auto path = dir.Path("plot.plt").string();
    const auto run = RunProgram({path, path});
    EXPECT_EQ(run.code, 3);
    EXPECT_TRUE(Has(run.out, Closing));
    EXPECT_FALSE(fs::exists(path));
}

// Under another spelling or through a link the output would truncate the input before it is read.
TEST(Program, SameFileUnderOtherNamesIsRefusedAndKept) {
    ScratchDir dir;
    const auto in = dir.Write("plot.plt", Drawing);
    fs::create_symlink(in, dir.Path("link.plt"));
    for (const std::string& other : {(dir.Path(".") / "plot.plt").string(), dir.Path("link.plt").string()}) {
        const auto run = RunProgram({in, other});
        EXPECT_EQ(run.code, 3) << other;
        EXPECT_EQ(ReadFile(in), Drawing);
    }
}

TEST(Program, MissingInputCreatesNoOutput) {
    ScratchDir dir;
    const auto in = dir.Path("missing.plt").string();
    const auto run = RunProgram({in, dir.Path("out")});
    EXPECT_EQ(run.code, 4);
    EXPECT_TRUE(Has(run.out, in)) << run.out;
    EXPECT_FALSE(fs::exists(dir.Path("out")));
}

TEST(Program, DirectoryAsInputCannotBeOpened) {
    ScratchDir dir;
    const auto run = RunProgram({dir.Path(""), dir.Path("out")});
    EXPECT_EQ(run.code, 4);
    EXPECT_FALSE(fs::exists(dir.Path("out")));
}

TEST(Program, OutputThatCannotBeCreated) {
    ScratchDir dir;
    const auto in = dir.Write("in.plt", Drawing);
    const auto out = dir.Path("no-such-folder/out").string();
    const auto run = RunProgram({in, out});
    EXPECT_EQ(run.code, 5);
    EXPECT_TRUE(Has(run.out, out)) << run.out;
}

TEST(Program, ReadErrorNamesTheInput) {
    ScratchDir dir;
    // Reading the start of a process's own memory fails with an I/O error.
    const auto run = RunProgram({"/proc/self/mem", dir.Path("out")});
    EXPECT_EQ(run.code, 8);
    EXPECT_TRUE(Has(run.out, "\n\n")) << run.out;  // the message starts on a fresh line
    EXPECT_TRUE(Has(run.out, "/proc/self/mem")) << run.out;
    EXPECT_TRUE(Has(run.out, Closing));
}

TEST(Program, WriteErrorIsNotSuccess) {
    ScratchDir dir;
    const auto in = dir.Write("in.plt", Drawing);
    const auto run = RunProgram({in, "/dev/full"});
    EXPECT_EQ(run.code, 9);
    EXPECT_TRUE(Has(run.out, "/dev/full")) << run.out;
}

TEST(Program, NothingVisibleLeavesEmptyOutput) {
    ScratchDir dir;
    for (const std::string& input : {std::string("IN;SP1;PU100,100;"), std::string()}) {
        const auto in = dir.Write("in.plt", input);
        const auto out = dir.Path("out");
        const auto run = RunProgram({in, out});
        EXPECT_EQ(run.code, 12) << input;
        EXPECT_TRUE(fs::exists(out));
        EXPECT_EQ(ReadFile(out), "");
        EXPECT_TRUE(Has(run.out, Closing));
    }
}

// Waits up to five seconds for the program to end; then ends it, so that the test fails instead
// of hanging. Returns its exit code, or -1 when it had to be killed.
int WaitBriefly(const plovex_test::StartedProgram& started) {
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 500 && ended == 0; ++i) {
        ended = waitpid(started.pid, &status, WNOHANG);
        if (ended == 0) usleep(10000);
    }
    if (ended == 0) {
        kill(started.pid, SIGKILL);
        waitpid(started.pid, &status, 0);
    }
    close(started.outFd);
    return ended != 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ctrl-C while plovex waits for more input from a FIFO ends the run at once; what was translated
// so far stays in the output.
TEST(Program, InterruptWhileReadingEndsRunWithOneAndKeepsOutputSoFar) {
    std::signal(SIGPIPE, SIG_IGN);
    ScratchDir dir;
    const auto fifo = dir.Path("in.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto out = dir.Path("out");
    const auto started = plovex_test::StartProgram({fifo, out});
    const int fd = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // More than one output block, so that some of it reaches the file while plovex still waits.
    std::string body = "SP1;PA0,0;";
    for (int i = 0; i < 2000; ++i) body += "PD10,10;PD0,0;";
    ASSERT_EQ(write(fd, body.data(), body.size()), static_cast<ssize_t>(body.size()));
    for (int i = 0; i < 500 && (!fs::exists(out) || fs::file_size(out) == 0); ++i) usleep(10000);
    kill(started.pid, SIGINT);
    EXPECT_EQ(WaitBriefly(started), 1) << "Ctrl-C was not honoured";
    close(fd);
    EXPECT_EQ(ReadFile(out).rfind("IN;PU0,0;SP1;PD10,10;PD0,0;", 0), 0u);
}

// Opening a FIFO waits for a writer; Ctrl-C must end that wait too, before any output exists.
TEST(Program, InterruptWhileOpeningEndsRunWithOne) {
    ScratchDir dir;
    const auto fifo = dir.Path("in.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto started = plovex_test::StartProgram({fifo, dir.Path("out")});
    usleep(300000);  // its handler is in place long before
    kill(started.pid, SIGINT);
    EXPECT_EQ(WaitBriefly(started), 1) << "Ctrl-C was not honoured";
    EXPECT_FALSE(fs::exists(dir.Path("out")));
}

// At the file-size limit (as on a full disk) the run ends with the write error and leaves no
// partial output behind.
TEST(Program, FileSizeLimitEndsWithWriteErrorAndRemovesOutput) {
    ScratchDir dir;
    // A line of 8-unit dashes across the paper: about 90 KB of output.
    const auto in = dir.Write("in.plt", "SP1;LT2,0;PA-20000,0;PD20000,0;");
    const auto out = dir.Path("out");
    int outPipe[2];
    ASSERT_EQ(pipe(outPipe), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const rlimit limit{32768, 32768};
        setrlimit(RLIMIT_FSIZE, &limit);
        dup2(outPipe[1], 1);
        close(outPipe[0]);
        execl(PLOVEX_PATH, PLOVEX_PATH, in.c_str(), out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(outPipe[1]);
    std::string messages;
    char chunk[1024];
    for (ssize_t n; (n = read(outPipe[0], chunk, sizeof chunk)) > 0;)
        messages.append(chunk, static_cast<std::size_t>(n));
    close(outPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 9) << messages;
    EXPECT_TRUE(Has(messages, out.string())) << messages;
    EXPECT_FALSE(fs::exists(out));
}

// An endless input of zero bytes executes no command; Ctrl-C must still end the run.
TEST(Program, InterruptEndsEndlessInputWithoutCommands) {
    ScratchDir dir;
    const auto out = dir.Path("out");
    const auto started = plovex_test::StartProgram({"/dev/zero", out});
    // The output exists once the files are open, long after the handler is in place.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) usleep(10000);
    ASSERT_TRUE(fs::exists(out));
    kill(started.pid, SIGINT);
    EXPECT_EQ(WaitBriefly(started), 1) << "Ctrl-C was not honoured";
}

TEST(Fatal, CodeOutsideTheTableEndsWith255) {
    StringDiagnostics diagnostics;
    const int code = PrintFatalMessage(diagnostics, {6}, "in", "out");
    const std::string& out = diagnostics.Text();
    EXPECT_EQ(code, 255);
    EXPECT_TRUE(Has(out, " 6.")) << out;
    EXPECT_TRUE(Has(out, "internal")) << out;
    EXPECT_TRUE(Has(out, Closing)) << out;
}

// With a terminal, the progress goes there and never into standard output.
TEST(Program, ConsoleLineGoesToTerminalOnly) {
    ScratchDir dir;
    const auto in = dir.Write("in.plt", Drawing);
    const auto out = dir.Path("out");
    int outPipe[2];
    ASSERT_EQ(pipe(outPipe), 0);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(outPipe[1], 1);
        close(outPipe[0]);
        execl(PLOVEX_PATH, PLOVEX_PATH, in.c_str(), out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(outPipe[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string terminal;
    fcntl(master, F_SETFL, O_NONBLOCK);
    char chunk[1024];
    for (ssize_t n; (n = read(master, chunk, sizeof chunk)) > 0;) terminal.append(chunk, static_cast<std::size_t>(n));
    close(master);
    std::string stdoutText;
    for (ssize_t n; (n = read(outPipe[0], chunk, sizeof chunk)) > 0;)
        stdoutText.append(chunk, static_cast<std::size_t>(n));
    close(outPipe[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(Has(terminal, "100%")) << terminal;
    EXPECT_FALSE(Has(stdoutText, "%")) << stdoutText;
    EXPECT_FALSE(Has(stdoutText, "\r")) << stdoutText;
}

}  // namespace
