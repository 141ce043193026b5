#pragma once
// What the translator's output must be, whatever its input: simple HPGL the viewer reads.

#include <string_view>

// The paper's clip limits in output coordinates, inclusive.
struct OutputLimits {
    long long Left, Bottom, Right, Top;
};

// The normal form: "IN;", "SPn;", "PUx,y;", "PDx,y;" and "PG;" records only, every point inside
// `limits`. With `arcs` (option F) also a bare "PD;" and "AAx,y,a;" records, and no limits: an
// arc is written whole, and so is one that degenerates to a line, even where it leaves the
// paper. `complete`: the run succeeded, so the output also begins with "IN;" and ends with the
// page trailer. Returns an empty text, or what is wrong.
std::string_view CheckNormalOutput(std::string_view output, const OutputLimits& limits, bool arcs, bool complete);
