#pragma once
// Generates simple HPGL as a translated drawing looks: pen selects now and
// then, pen-up moves, and pen-down strokes of mixed lengths (many short text
// and arc strokes, some medium edges, a few long lines), all on an A4 sheet.
// A fixed seed makes every run draw the same plot.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

struct GeneratedPlot {
    std::string text;
    std::size_t penCommands = 0;
};

inline GeneratedPlot GeneratePlot(std::size_t bytes) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> percent(0, 99);
    GeneratedPlot plot;
    plot.text = "IN;";
    int x = 5000, y = 4000;
    while (plot.text.size() < bytes) {
        const int roll = percent(random);
        if (roll < 1) {
            plot.text += "SP" + std::to_string(1 + percent(random) % 6) + ";";
            continue;
        }
        // Plot units; at A4 on a 1024-pixel screen 11 units make a pixel.
        const int reach = roll < 70 ? 150 : roll < 95 ? 1500 : 8000;
        std::uniform_int_distribution<int> step(-reach, reach);
        x = std::clamp(x + step(random), 0, 11264);
        y = std::clamp(y + step(random), 0, 7968);
        plot.text += (roll < 8 ? "PU" : "PD") + std::to_string(x) + "," + std::to_string(y) + ";";
        ++plot.penCommands;
    }
    return plot;
}

// Milliseconds of the calling thread's processor time: on a machine shared
// with other work this stays near what the pass costs, where the wall clock
// also counts the time other processes had the processor.
inline double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Timings {
    std::vector<double> cpu, wall;  // milliseconds, each sorted
    double CpuMedian() const { return cpu[cpu.size() / 2]; }
    double WallMedian() const { return wall[wall.size() / 2]; }
};

// Runs `pass` `runs` times.
template <typename Pass>
Timings TimeRuns(int runs, Pass pass) {
    Timings t;
    for (int run = 0; run < runs; ++run) {
        const double cpuStart = ThreadCpuMs();
        const auto wallStart = std::chrono::steady_clock::now();
        pass();
        t.wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count());
        t.cpu.push_back(ThreadCpuMs() - cpuStart);
    }
    std::sort(t.cpu.begin(), t.cpu.end());
    std::sort(t.wall.begin(), t.wall.end());
    return t;
}

inline void PrintTimings(const char* what, const Timings& t) {
    std::printf("  %-30s cpu min %7.2f median %7.2f ms | wall min %7.2f median %7.2f ms\n", what, t.cpu.front(),
                t.CpuMedian(), t.wall.front(), t.WallMedian());
}
