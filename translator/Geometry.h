#pragma once
// Small value types shared by the translator's units.

#include <cstdint>

// A point in plotter units as the plotter state keeps it: 32-bit floats, never rounded.
struct FloatPoint {
    float x = 0;
    float y = 0;
};

struct FloatRect {
    float xmin, ymin, xmax, ymax;
};

// A point after rounding, as the output carries it.
struct IntPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

inline bool operator==(IntPoint a, IntPoint b) { return a.x == b.x && a.y == b.y; }

// Inclusive window in output units.
struct ClipRect {
    std::int32_t xmin, ymin, xmax, ymax;
};

// One straight stroke in output units, start (x0, y0) to end (x1, y1).
struct IntSegment {
    std::int32_t x0, y0, x1, y1;
};
