// Throughput and memory of `plovex -a0` over generated full HPGL: solid PD polylines with PU
// moves, pen changes and a few IW windows; dashed polylines (fixed and adaptive line types); and
// circles and arcs drawn as chords. Prints the share of each kind of input, MB/s and the child's
// peak resident memory for each input size, so that flat memory shows as equal figures.
//
//   bench_translator_throughput [MB ...]     (default: 5 50)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Lcg {
    unsigned long long state = 12345;
    int Next(int range) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % static_cast<unsigned long long>(range));
    }
};

void Append(std::string& s, int v) {
    s += std::to_string(v);
}

// A pen-down polyline of 40 random steps from a random start.
void AppendPolyline(std::string& block, Lcg& random) {
    block += "PU";
    int x = random.Next(40000) - 20000, y = random.Next(30000) - 15000;
    Append(block, x);
    block += ',';
    Append(block, y);
    block += ";PD";
    for (int i = 0; i < 40; ++i) {
        x += random.Next(801) - 400;
        y += random.Next(801) - 400;
        if (i > 0) block += ',';
        Append(block, x);
        block += ',';
        Append(block, y);
    }
    block += ";\n";
}

void AppendSolid(std::string& block, Lcg& random, int blockCount) {
    if (blockCount % 500 == 0) {
        block += "IW-15000,-10000,15000,10000;";  // an occasional window, then back
    } else if (blockCount % 500 == 250) {
        block += "IW;";
    }
    block += "SP";
    Append(block, 1 + random.Next(6));
    block += ';';
    AppendPolyline(block, random);
}

// A polyline in one of the twelve patterns, some with their own length; then solid again.
void AppendDashed(std::string& block, Lcg& random) {
    block += "LT";
    Append(block, random.Next(2) == 0 ? 1 + random.Next(6) : -1 - random.Next(6));
    if (random.Next(3) == 0) {
        block += ',';
        Append(block, 1 + random.Next(3));
    }
    block += ';';
    AppendPolyline(block, random);
    block += "LT;";
}

// Circles of the default 5-degree chords or a coarser chord angle, and an arc now and then.
void AppendCurves(std::string& block, Lcg& random) {
    block += "PU";
    Append(block, random.Next(40000) - 20000);
    block += ',';
    Append(block, random.Next(30000) - 15000);
    block += ";CI";
    Append(block, 20 + random.Next(1500));
    if (random.Next(2) == 0) {
        block += ',';
        Append(block, 10 + 5 * random.Next(4));
    }
    block += ";";
    if (random.Next(4) == 0) {
        block += "PD;AR";
        Append(block, random.Next(1001) - 500);
        block += ',';
        Append(block, random.Next(1001) - 500);
        block += ',';
        Append(block, random.Next(361) - 180);
        block += ";PU;";
    }
    block += '\n';
}

enum Kind { Solid, Dashed, Curves, KindCount };
const char* const KindNames[KindCount] = {"solid polylines", "dashed polylines", "circles and arcs"};
// Share of the input bytes each kind aims at.
const double KindShare[KindCount] = {0.64, 0.30, 0.06};

// Writes about `bytes` of full HPGL; `written` gets the bytes of each kind.
void Generate(const std::filesystem::path& path, long long bytes, long long (&written)[KindCount]) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    Lcg random;
    std::string block;
    long long total = 0;
    int blockCount = 0;
    for (long long& w : written) w = 0;
    std::fputs("IN;IP;SC;\n", f);
    while (total < bytes) {
        // The kind furthest below its share comes next.
        int kind = Solid;
        for (int k = 0; k < KindCount; ++k) {
            if (written[k] - KindShare[k] * total < written[kind] - KindShare[kind] * total) kind = k;
        }
        block.clear();
        if (kind == Solid)
            AppendSolid(block, random, ++blockCount);
        else if (kind == Dashed)
            AppendDashed(block, random);
        else
            AppendCurves(block, random);
        std::fwrite(block.data(), 1, block.size(), f);
        written[kind] += static_cast<long long>(block.size());
        total += static_cast<long long>(block.size());
    }
    std::fclose(f);
}

struct Measure {
    double seconds;     // wall clock
    double cpuSeconds;  // user + system: what the translator itself spent
    long maxRssKb;
    int code;
};

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
}

Measure Run(const std::filesystem::path& in, const std::filesystem::path& out) {
    std::vector<char*> argv{const_cast<char*>(PLOVEX_PATH), const_cast<char*>("-a0"), const_cast<char*>(in.c_str()),
                            const_cast<char*>(out.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);  // no terminal: no progress line
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, PLOVEX_PATH, &actions, &attr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return {std::chrono::duration<double>(end - start).count(), Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
            usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long long> sizesMb;
    for (int i = 1; i < argc; ++i) sizesMb.push_back(std::atoll(argv[i]));
    if (sizesMb.empty()) sizesMb = {5, 50};

    std::string pattern = (std::filesystem::temp_directory_path() / "plovex-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const std::filesystem::path dir = pattern;
    for (long long mb : sizesMb) {
        const auto in = dir / "in.hpgl", out = dir / "out.hpgl";
        long long written[KindCount];
        Generate(in, mb * 1000 * 1000, written);
        const double inputMb = static_cast<double>(std::filesystem::file_size(in)) / 1e6;
        for (int k = 0; k < KindCount; ++k)
            std::printf("%s %.1f%%  ", KindNames[k], 100.0 * written[k] / (inputMb * 1e6));
        std::printf("\n");
        Run(in, out);  // warm the page cache
        Measure best{1e9, 0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            const Measure m = Run(in, out);
            if (m.seconds < best.seconds) best = m;
        }
        std::printf(
            "input %.1f MB  output %.1f MB  exit %d  best of 3: %.3f s wall %.1f MB/s, "
            "%.3f s cpu %.1f MB/s  max RSS %ld KB\n",
            inputMb, static_cast<double>(std::filesystem::file_size(out)) / 1e6, best.code, best.seconds,
            inputMb / best.seconds, best.cpuSeconds, inputMb / best.cpuSeconds, best.maxRssKb);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
