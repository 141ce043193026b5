#pragma once
// Small value types shared by the translator's units.

#include <algorithm>
#include <cmath>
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

inline bool operator==(IntPoint a, IntPoint b) {
    return a.x == b.x && a.y == b.y;
}

// Inclusive window in output units.
struct ClipRect {
    std::int32_t xmin, ymin, xmax, ymax;
};

// One straight stroke in output units, start (x0, y0) to end (x1, y1).
struct IntSegment {
    std::int32_t x0, y0, x1, y1;
};

// The part [t0, t1] of the line from (ax, ay) to (bx, by) that lies in the square |x|, |y| <= half,
// in double precision (Liang-Barsky); false when nothing of it does. Used where a line reaches
// far beyond the paper and only its part near the paper may be worked on.
inline bool SpanInSquare(double ax, double ay, double bx, double by, double half, double& t0, double& t1) {
    const double from[2] = {ax, ay}, delta[2] = {bx - ax, by - ay};
    t0 = 0;
    t1 = 1;
    for (int axis = 0; axis < 2; ++axis) {
        if (delta[axis] == 0) {
            if (std::fabs(from[axis]) > half) return false;
            continue;
        }
        double enter = (-half - from[axis]) / delta[axis];
        double leave = (half - from[axis]) / delta[axis];
        if (enter > leave) std::swap(enter, leave);
        t0 = std::fmax(t0, enter);
        t1 = std::fmin(t1, leave);
    }
    return t0 <= t1;
}
