/*
 * Runs the plovex translator for tests in three ways: Translate fills a TranslatorOptions with
 * ParseOptions and runs it over a memory source and sink; RunInProcess calls RunPlovex with a
 * memory stream for messages; StartProgram and FinishProgram spawn the built binary and collect
 * its standard output. ExactOutput's single test runs every OutputCase through Translate and
 * compares the whole text. ScratchDir gives each test its own folder for file-based runs.
 */
#include "TranslatorTesting.h"

#include "Program.h"
#include "Translate.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the child runs with the test's environment.
extern char** environ;

namespace plovex_test {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plovex-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the pattern in place, which is why it gets the string's own
    // buffer.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
}

ScratchDir::~ScratchDir() {
    // Removal errors are ignored, so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path ScratchDir::Write(const std::string& name, const std::string& bytes) const {
    const auto path = Path(name);
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete once the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int RunInProcess(const std::vector<std::string>& args, std::string& messages) {
    std::vector<const char*> argv{"plovex"};
    for (const auto& a : args) argv.push_back(a.c_str());
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    const int code = RunPlovex(static_cast<int>(argv.size()), argv.data(), {stream, false, false});
    // open_memstream fills buffer and size only when the stream is flushed or closed, so fclose
    // comes before messages are read. The buffer then belongs to the caller and is freed here.
    std::fclose(stream);
    messages.assign(buffer, size);
    std::free(buffer);
    return code;
}

// "in" and "out" only satisfy ParseOptions' positional arguments; the data itself goes through
// MemorySource and StringSink.
Translation Translate(const std::string& input, const std::vector<std::string>& options) {
    std::vector<const char*> argv{"plovex"};
    for (const auto& o : options) argv.push_back(o.c_str());
    argv.push_back("in");
    argv.push_back("out");
    TranslatorOptions parsed;
    if (!ParseOptions(static_cast<int>(argv.size()), argv.data(), parsed)) throw std::invalid_argument("bad options");
    MemorySource source(input);
    StringSink sink;
    StringDiagnostics diagnostics;
    Translation t;
    // The global qualifier calls the translator's Translate, not this function of the same name.
    t.code = ::Translate(parsed, source, sink, diagnostics);
    t.output = sink.Text();
    t.messages = diagnostics.Text();
    return t;
}

void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.input;
}

std::string CaseName(const testing::TestParamInfo<OutputCase>& info) {
    return info.param.name;
}

TEST_P(ExactOutput, WritesExactText) {
    const OutputCase& c = GetParam();
    const auto t = Translate(c.input, c.options);
    EXPECT_EQ(t.code, 0) << t.messages;
    EXPECT_EQ(t.output, c.output);
}

// argv must end with a null pointer, and posix_spawn takes char*, hence the const_cast. In the
// child, stdin and stderr go to /dev/null, stdout goes to the pipe's write end, and the read end
// is closed. The parent closes its write end, so reads see end of file once the child ends.
// posix_spawn returns its error number rather than setting errno.
StartedProgram StartProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(PLOVEX_PATH)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, PLOVEX_PATH, &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        throw std::runtime_error("cannot start plovex");
    }
    return {pid, pipeFds[0]};
}

// Call once per StartProgram: it closes outFd and reaps the child. Output is read until end of
// file; a read error other than EINTR stops collecting. A child ended by a signal gets code -1.
ProcessRun FinishProgram(const StartedProgram& started) {
    ProcessRun run;
    char chunk[4096];
    for (ssize_t n; (n = read(started.outFd, chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        run.out.append(chunk, static_cast<std::size_t>(n));
    }
    close(started.outFd);
    int status = 0;
    while (waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ProcessRun RunProgram(const std::vector<std::string>& args) {
    return FinishProgram(StartProgram(args));
}

}  // namespace plovex_test
