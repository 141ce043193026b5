// The translator over arbitrary bytes, in memory. The first byte picks the option set the viewer
// and users run it with ('0' -a0, '1' -a4, '2' -c, '3' -f, '4' -s; any other byte counts by its
// value less '0', modulo 5); the rest is the HPGL. Beyond not crashing and ending in time: the
// run ends with a code a bad input may give, and the output in the normal form holds only
// IN/SP/PU/PD/PG records (and arcs under -f) inside the paper's clip limits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "OutputCheck.h"
#include "Plotter.h"
#include "Translate.h"

namespace {

struct OptionSet {
    const char* name;
    int paper;
    bool compact, arcs, shift;
};
constexpr OptionSet OptionSets[] = {
    {"-a0", 0, false, false, false}, {"-a4", 4, false, false, false}, {"-c", 0, true, false, false},
    {"-f", 0, false, true, false},   {"-s", 0, false, false, true},
};

// Output beyond this is refused as a write error: a few bytes of line type can legitimately
// draw gigabytes, and the fuzzer needs neither the time nor the memory for them.
constexpr std::size_t OutputLimit = 1 << 16;

OutputLimits LimitsOf(const OptionSet& set) {
    const PaperRow& paper = PaperTable[set.paper];
    const ClipRect window = HardClipWindow(paper);
    // Under S the origin moves to the paper's lower-left corner, after clipping.
    const long long dx = set.shift ? -paper.OriginShift.x : 0, dy = set.shift ? -paper.OriginShift.y : 0;
    return {window.xmin + dx, window.ymin + dy, window.xmax + dx, window.ymax + dy};
}

bool ExpectedCode(int code) {
    switch (code) {
        case ExitOk:
        case ExitWriteError:  // the output limit
        case ExitMnemonicsFull:
        case ExitEscapesFull:
        case ExitNothingDrawn:
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const OptionSet& set = OptionSets[static_cast<unsigned char>(data[0] - '0') % std::size(OptionSets)];
    TranslatorOptions options;
    options.InputPath = "input.hpgl";
    options.OutputPath = "output.plt";
    options.PaperSize = set.paper;
    options.CompactOutput = set.compact;
    options.ArcOutput = set.arcs;
    options.ShiftOutput = set.shift;

    MemorySource source(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    StringSink sink(OutputLimit);
    StringDiagnostics diagnostics;
    const int code = Translate(options, source, sink, diagnostics);
    if (!ExpectedCode(code)) std::fprintf(stderr, "%s: exit code %d\n%s", set.name, code, diagnostics.Text().c_str());
    FUZZ_CHECK(ExpectedCode(code), "an exit code no input may cause");

    const std::string& output = sink.Text();
    if (set.compact) {
        if (code == ExitOk) FUZZ_CHECK(output.rfind("IN", 0) == 0 && output.ends_with("PG;"), "compact page frame");
        return 0;
    }
    const std::string_view fault = CheckNormalOutput(output, LimitsOf(set), set.arcs, code == ExitOk);
    if (!fault.empty()) std::fprintf(stderr, "%s: %.*s\n", set.name, static_cast<int>(fault.size()), fault.data());
    FUZZ_CHECK(fault.empty(), "output not in the normal form");
    return 0;
}
