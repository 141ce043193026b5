#include "ExecFile.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "FileDescriptor.h"

extern char** environ;

namespace {

// The spawn attributes and file actions of one run, released on every path.
class SpawnSetup {
  public:
    explicit SpawnSetup(int writeEnd) {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attr_);
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions_, writeEnd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions_, writeEnd, STDERR_FILENO);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
        // Descriptors the viewer opened without close-on-exec stay out of the child.
        posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
#endif
        // Own session: no controlling terminal, and a Ctrl-C meant for the viewer
        // does not reach the child. Signals the viewer ignores or blocks are not
        // passed on either.
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD}) sigaddset(&defaults, sig);
        posix_spawnattr_setsigmask(&attr_, &none);
        posix_spawnattr_setsigdefault(&attr_, &defaults);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attr_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    const posix_spawn_file_actions_t* actions() const {
        return &actions_;
    }
    const posix_spawnattr_t* attr() const {
        return &attr_;
    }

  private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

pid_t StartChild(const std::vector<std::string>& commandLine, int writeEnd) {
    std::vector<char*> argv;
    argv.reserve(commandLine.size() + 1);
    for (const std::string& arg : commandLine) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    SpawnSetup setup(writeEnd);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], setup.actions(), setup.attr(), argv.data(), environ) != 0) return -1;
    return pid;
}

// Reads what is in the pipe now, or a megabyte of it from a child that never
// stops writing; keeps up to CaptureLimit bytes, drops the rest. Returns false
// once the pipe has no writer left.
bool ReadAvailable(int readEnd, std::string& captured) {
    char chunk[16384];
    for (int reads = 0; reads < 64; ++reads) {
        ssize_t n = ::read(readEnd, chunk, sizeof chunk);
        if (n > 0) {
            std::size_t room = CaptureLimit - captured.size();
            captured.append(chunk, std::min(room, static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Blocking wait; -1 when the child cannot be waited for.
int WaitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return ExitCodeOf(status);
}

// Ends the child and everything it started: it leads a process group of its
// own (its session), so one signal reaches them all.
int EndProcessGroup(pid_t pid) {
    ::kill(-pid, SIGKILL);
    WaitForExit(pid);
    return ExecCancelled;
}

// Drains the pipe while the child runs, so a child writing more than the pipe
// holds never blocks. The wait ends with the child, not with the pipe: a
// grandchild that keeps the pipe open does not hold the viewer.
int DrainUntilExit(pid_t pid, int readEnd, std::string& captured, const KeepWaiting& keepWaiting) {
    using Clock = std::chrono::steady_clock;
    bool pipeOpen = true;
    int idleWaitMs = 1;  // grows while the child is silent: a quick child is seen at once
    auto nextAsk = Clock::now() + std::chrono::milliseconds(WaitPollMs);
    for (;;) {
        if (keepWaiting && Clock::now() >= nextAsk) {
            if (!keepWaiting()) return EndProcessGroup(pid);
            nextAsk = Clock::now() + std::chrono::milliseconds(WaitPollMs);
        }
        if (!pipeOpen) {
            if (!keepWaiting) return WaitForExit(pid);
            // The pipe is closed but the child still runs: wait in steps, so the
            // caller is still asked.
            int status = 0;
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) return ExitCodeOf(status);
            if (done < 0 && errno != EINTR) return -1;
            ::poll(nullptr, 0, idleWaitMs);
            idleWaitMs = std::min(idleWaitMs * 2, 20);
            continue;
        }
        pollfd p{readEnd, POLLIN, 0};
        if (::poll(&p, 1, idleWaitMs) > 0) {
            pipeOpen = ReadAvailable(readEnd, captured);
            idleWaitMs = 1;
        } else {
            idleWaitMs = std::min(idleWaitMs * 2, 20);
        }
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (pipeOpen) ReadAvailable(readEnd, captured);  // what it wrote just before ending
            return ExitCodeOf(status);
        }
        if (done < 0 && errno != EINTR) return -1;
    }
}

}  // namespace

int ExecCaptured(const std::vector<std::string>& CommandLine, const OutputWindow& output,
                 const KeepWaiting& keepWaiting) {
    if (CommandLine.empty() || CommandLine.front().empty()) return -1;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
    FileDescriptor readEnd(ends[0]), writeEnd(ends[1]);
    ::fcntl(readEnd.get(), F_SETFL, ::fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);

    pid_t pid = StartChild(CommandLine, writeEnd.get());
    if (pid < 0) return -1;
    writeEnd.Close();  // the child's copy is the only writer now, so its end shows as end of pipe

    std::string captured;
    int exitCode = DrainUntilExit(pid, readEnd.get(), captured, keepWaiting);
    captured.resize(std::min(captured.size(), captured.find('\0')));
    if (output) output(captured);
    return exitCode;
}

bool StartProgram(const std::vector<std::string>& CommandLine) {
    if (CommandLine.empty() || CommandLine.front().empty()) return false;
    const FileDescriptor devNull(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (devNull.get() < 0) return false;
    const pid_t pid = StartChild(CommandLine, devNull.get());
    if (pid < 0) return false;
    // No zombie is left behind while the viewer runs on.
    std::thread([pid] { WaitForExit(pid); }).detach();
    return true;
}
