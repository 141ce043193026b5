#pragma once
// Helpers for the translator's tests: a translation in memory, "this input gives exactly this
// output" cases, a scratch folder, and the program run in-process or as a child process.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace plovex_test {

// What the end of the input writes after a drawing: the open page closed.
inline const std::string Trailer = "PU0,0;SP0;PG;";

// A fresh folder under the system's temporary directory, removed again on destruction.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path Path(const std::string& name) const { return root_ / name; }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const;

  private:
    std::filesystem::path root_;
};

std::string ReadFile(const std::filesystem::path& path);

struct Translation {
    int code = -1;
    std::string output;    // the simple HPGL written
    std::string messages;  // diagnostics and the failure message (no banner)
};

// Translates `input` in memory with the given option groups ("-a4", "-c" ...).
Translation Translate(const std::string& input, const std::vector<std::string>& options = {});

// One "this input gives exactly this output" case: the run ends with 0 and writes `output`.
struct OutputCase {
    std::string name;
    std::vector<std::string> options;
    std::string input;
    std::string output;  // the whole text
};

void PrintTo(const OutputCase& c, std::ostream* out);

// Names each instance after its case.
std::string CaseName(const testing::TestParamInfo<OutputCase>& info);

// Instantiate with tables of OutputCase (or of types that build one).
class ExactOutput : public testing::TestWithParam<OutputCase> {};

// The whole program in-process with exactly these arguments (argv[0] is added).
int RunInProcess(const std::vector<std::string>& args, std::string& messages);

struct ProcessRun {
    int code = -1;
    std::string out;  // standard output
};

// A started plovex: its process id and the read end of its standard output.
struct StartedProgram {
    int pid = -1;
    int outFd = -1;
};

// Starts the built plovex in its own session (no controlling terminal), stdin from /dev/null.
StartedProgram StartProgram(const std::vector<std::string>& args);

// Collects its standard output and waits for it to end.
ProcessRun FinishProgram(const StartedProgram& started);

ProcessRun RunProgram(const std::vector<std::string>& args);

}  // namespace plovex_test
