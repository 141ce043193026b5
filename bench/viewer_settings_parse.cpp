// Parsing a settings file: time and peak memory for files shaped to hurt a
// parser that is not linear (a key nested thousands of levels deep, tens of
// thousands of keys), beside an ordinary file. Each case runs in a child
// process of its own, so its peak memory is its own.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <functional>
#include <string>

#include "RegFile.h"

namespace {

std::string DeepKey(int levels) {
    std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER";
    for (int i = 0; i < levels; ++i) text += "\\a";
    return text + "]\r\n\"Pen1\"=\"0\"\r\n";
}

std::string ManyKeys(int keys) {
    std::string text = "REGEDIT4\r\n\r\n";
    for (int i = 0; i < keys; ++i) {
        text += "[HKEY_CURRENT_USER\\Software\\K" + std::to_string((i * 7919) % keys) + "]\r\n\"V\"=\"x\"\r\n";
    }
    return text;
}

std::string ManyValues(int values) {
    std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tessmar\\vellix\\Options]\r\n";
    for (int i = 0; i < values; ++i) text += "\"Value" + std::to_string(i) + "\"=\"some text\"\r\n";
    return text;
}

// Processor time, not wall time: the figures stay comparable on a busy machine.
double CpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

long MaxRssKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Run(const char* name, const std::function<std::string()>& make) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string text = make();
        const long before = MaxRssKb();
        RegFile file("HKEY_CURRENT_USER");
        int badLine = 0;
        const double start = CpuMs();
        const bool ok = file.Parse(text, badLine);
        const double parseMs = CpuMs() - start;
        const double written = CpuMs();
        const std::size_t out = file.Serialize().size();
        const double writeMs = CpuMs() - written;
        std::printf("%-24s %8zu bytes  parse %9.1f ms cpu  peak +%7ld KB  %s  rewrite %8.1f ms cpu, %zu bytes\n", name,
                    text.size(), parseMs, MaxRssKb() - before, ok ? "ok" : "damaged", writeMs, out);
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

}  // namespace

int main() {
    Run("ordinary (20 values)", [] { return ManyValues(20); });
    Run("key 4000 levels deep", [] { return DeepKey(4000); });
    Run("40000 keys", [] { return ManyKeys(40000); });
    Run("40000 values in one key", [] { return ManyValues(40000); });
    return 0;
}
