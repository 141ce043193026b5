// Writes the generated simple HPGL the pass benchmarks use to a file, for the
// whole-program benchmarks: bench_viewer_plot_file OUTPUT MEGABYTES.

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "viewer_plot_gen.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::atol(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: %s OUTPUT MEGABYTES\n", argv[0]);
        return 2;
    }
    const GeneratedPlot plot = GeneratePlot(static_cast<std::size_t>(std::atol(argv[2])) * 1'000'000);
    std::ofstream out(argv[1], std::ios::binary);
    out << plot.text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    std::printf("%s: %zu bytes, %zu pen commands\n", argv[1], plot.text.size(), plot.penCommands);
    return 0;
}
