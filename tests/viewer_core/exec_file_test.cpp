// The hidden process runner: exit codes, the captured text, a child that
// writes more than is kept, and arguments that must never reach a shell.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

#include "ExecFile.h"

namespace {

struct ChildRun {
    int exitCode;
    std::optional<std::string> text;  // empty when the window was not touched
};

ChildRun Exec(const std::vector<std::string>& commandLine) {
    ChildRun run{0, std::nullopt};
    run.exitCode = ExecCaptured(commandLine, [&](const std::string& t) { run.text = t; });
    return run;
}

ChildRun Shell(const std::string& script) {
    return Exec({"/bin/sh", "-c", script});
}

struct ShellCase {
    const char* script;
    int exitCode;
    const char* text;
};

void PrintTo(const ShellCase& c, std::ostream* os) {
    *os << c.script;
}

class ExecShellTest : public ::testing::TestWithParam<ShellCase> {};

TEST_P(ExecShellTest, ReturnsExitCodeAndCapturedText) {
    const ShellCase& c = GetParam();
    ChildRun run = Shell(c.script);
    EXPECT_EQ(run.exitCode, c.exitCode);
    ASSERT_TRUE(run.text.has_value());
    EXPECT_EQ(*run.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExecShellTest,
                         ::testing::Values(ShellCase{"printf abc", 0, "abc"},  //
                                           ShellCase{"exit 3", 3, ""},         //
                                           ShellCase{"echo out; echo err >&2; exit 4", 4, "out\nerr\n"},
                                           ShellCase{"printf 'ab\\0cd'", 0, "ab"},  // text ends at a zero byte
                                           ShellCase{"cat; echo done", 0,
                                                     "done\n"},  // stdin is empty, not the terminal
                                           ShellCase{"kill -9 $$", 128 + SIGKILL, ""}));  // a signal is not success

TEST(ExecCaptured, MissingProgramReturnsMinusOneAndLeavesTextAlone) {
    ChildRun run = Exec({"/nonexistent/Plovex.exe", "-a0", "in", "out"});
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_FALSE(run.text.has_value());
    EXPECT_EQ(Exec({}).exitCode, -1);
    EXPECT_EQ(Exec({"/etc/passwd"}).exitCode, -1);  // exists, not executable
}

TEST(ExecCaptured, LongOutputEndsAndKeepsTheFirst16384Bytes) {
    // Two megabytes, far more than a pipe holds: the child would block for ever
    // if the pipe were read only after its end.
    ChildRun run = Shell("i=0; while [ $i -lt 2048 ]; do printf '%01024d' $i; i=$((i+1)); done; exit 7");
    EXPECT_EQ(run.exitCode, 7);
    ASSERT_TRUE(run.text.has_value());
    ASSERT_EQ(run.text->size(), CaptureLimit);
    EXPECT_EQ(run.text->substr(0, 1024), std::string(1024, '0'));
    EXPECT_EQ(run.text->substr(1024, 1024), std::string(1023, '0') + "1");
}

TEST(ExecCaptured, ArgumentsReachTheChildVerbatim) {
    // Blanks, quotes and shell syntax in paths are plain text to the child.
    std::vector<std::string> args = {
        "/bin/sh", "-c", "printf '[%s]' \"$@\"", "sh", "my plot.plt", "$(echo no)", "a;b|c", "'\"", ""};
    ChildRun run = Exec(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.text, "[my plot.plt][$(echo no)][a;b|c]['\"][]");
}

TEST(ExecCaptured, ChildRunsInItsOwnSession) {
    // Fields of /proc/PID/stat after the command name: state, ppid, pgrp, session.
    ChildRun run = Shell("echo $$; cat /proc/$$/stat");
    ASSERT_EQ(run.exitCode, 0);
    std::istringstream in(*run.text);
    long pid = 0;
    std::string stat;
    in >> pid;
    std::getline(in >> std::ws, stat);
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string state;
    long ppid = 0, pgrp = 0, session = 0;
    fields >> state >> ppid >> pgrp >> session;
    EXPECT_EQ(session, pid);
    EXPECT_NE(session, static_cast<long>(::getsid(0)));
}

TEST(ExecCaptured, ReturnsWhenTheChildEndsEvenIfAGrandchildHoldsThePipe) {
    auto start = std::chrono::steady_clock::now();
    ChildRun run = Shell("sleep 30 & echo $!");
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.text.has_value());
    long grandchild = std::stol(*run.text);
    EXPECT_EQ(::kill(static_cast<pid_t>(grandchild), SIGKILL), 0);  // it was still running
    EXPECT_LT(elapsed, std::chrono::seconds(20));
}

}  // namespace
