#include "LineType.h"

#include "Reader.h"
#include "State.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr LineTypeElement U(float fraction) {
    return {ElementUp, fraction};
}
constexpr LineTypeElement D(float fraction) {
    return {ElementDown, fraction};
}
constexpr LineTypeElement End{ElementEnd, 0.0f};

constexpr float DefaultPatternPercent = 4;
constexpr float MinPatternLength = 8;
// Adaptive lines shorter than this are drawn solid.
constexpr float MinAdaptiveLine = 8;
constexpr int FirstAdaptiveType = 7;

// Nothing beyond this box can be visible: the largest paper reaches 22700 units from its centre,
// and the output shift moves the window by as much again. A line reaching out there has its outer
// parts passed over with the pattern moved on, instead of being cut into countless invisible
// pieces (or, in 32-bit floats, into pieces too small to move it on at all).
constexpr double DashBox = 65536.0;

// Squares of float differences cannot overflow a double, so the plain root is safe (and much
// cheaper than hypot, once per dashed line).
double Distance(FloatPoint a, FloatPoint b) {
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

FloatPoint Along(FloatPoint from, FloatPoint to, double t) {
    return {static_cast<float>(from.x + (static_cast<double>(to.x) - from.x) * t),
            static_cast<float>(from.y + (static_cast<double>(to.y) - from.y) * t)};
}

bool InsideDashBox(FloatPoint p) {
    return std::fabs(p.x) <= DashBox && std::fabs(p.y) <= DashBox;
}

const LineTypeElement* Pattern() {
    return LineTypeTable[LineTypes.LineType];
}

// Moves DashPhase on by `distance`, as drawing that far with pattern length L would.
void AdvancePhase(double distance, float L) {
    // No way to go: the phase stays where it is. Recounting it would step past a dot that stands
    // at the start of the pattern, and a line starting on the paper would lose its first dot.
    if (distance == 0) return;
    const LineTypeElement* pattern = Pattern();
    double position = LineTypes.DashPhase.Used;
    for (int i = 0; i < LineTypes.DashPhase.Index; ++i) position += double(L) * pattern[i].Fraction;
    position = std::fmod(position + distance, double(L));
    int index = 0;
    for (; pattern[index].Kind != ElementEnd; ++index) {
        const double length = double(L) * pattern[index].Fraction;
        if (position < length) break;
        position -= length;
    }
    if (pattern[index].Kind == ElementEnd) {
        index = 0;
        position = 0;
    }
    LineTypes.DashPhase = {static_cast<std::uint8_t>(index), static_cast<float>(position)};
}

// Cuts the line from PenPosition to `target` (dist long) into pieces of the pattern of length
// L, going on from DashPhase; each piece goes to PlotSegment as soon as it is known. Flattened
// like GenerateChords: the pieces of dashed lines are a good part of a plot's strokes.
[[gnu::flatten]] void RunPattern(FloatPoint target, float dist, float L) {
    const FloatPoint from = Plotter.PenPosition;
    FloatPoint u{target.x - from.x, target.y - from.y};
    if (dist > 0) {
        u = {static_cast<float>(double(u.x) * L / dist), static_cast<float>(double(u.y) * L / dist)};
    }
    const LineTypeElement* pattern = Pattern();
    DashPhaseState& phase = LineTypes.DashPhase;
    for (;;) {
        const LineTypeElement& e = pattern[phase.Index];
        if (e.Kind == ElementEnd) {
            phase.Index = 0;
            continue;
        }
        const float len = L * e.Fraction;
        const float rest = len - phase.Used;
        if (rest > dist) {
            // The line ends inside this element; the next pen-down line goes on with it.
            PlotSegment(target, e.Kind);
            phase.Used = phase.Used + dist;
            return;
        }
        FloatPoint step{u.x * e.Fraction, u.y * e.Fraction};
        if (phase.Used > 0) {
            step = {static_cast<float>(double(step.x) * rest / len), static_cast<float>(double(step.y) * rest / len)};
        }
        const FloatPoint at = Plotter.PenPosition;
        PlotSegment({at.x + step.x, at.y + step.y}, e.Kind);
        dist = dist - rest;
        phase.Used = 0;
        ++phase.Index;
    }
}

// Type 0: a dot at each end point and nothing between them.
void DotTo(FloatPoint target) {
    PlotSegment(Plotter.PenPosition, 1);
    PlotSegment(target, 0);
    PlotSegment(target, 1);
}

// A line reaching beyond the box: only its part inside is cut into pieces; the parts outside
// move the pen and the pattern on without a piece each.
void DashThroughBox(FloatPoint target, double dist, float L) {
    const FloatPoint from = Plotter.PenPosition;
    double t0 = 0, t1 = 0;
    if (!SpanInSquare(from.x, from.y, target.x, target.y, DashBox, t0, t1)) {
        AdvancePhase(dist, L);
        PlotSegment(target, 0);
        return;
    }
    const FloatPoint entry = t0 <= 0 ? from : Along(from, target, t0);
    const FloatPoint exit = t1 >= 1 ? target : Along(from, target, t1);
    AdvancePhase(dist * t0, L);
    PlotSegment(entry, 0);
    RunPattern(exit, static_cast<float>(Distance(entry, exit)), L);
    AdvancePhase(dist * (1 - t1), L);
    PlotSegment(target, 0);
}

void DashTo(FloatPoint target) {
    if (LineTypes.LineType == 0) {
        DotTo(target);
        return;
    }
    const double exactDist = Distance(Plotter.PenPosition, target);
    if (!std::isfinite(exactDist)) {
        PlotSegment(target, 1);  // an end at infinity: nothing of it can be drawn
        return;
    }
    const auto dist = static_cast<float>(exactDist);
    float L = LineTypes.PatternLength;
    if (LineTypes.LineType >= FirstAdaptiveType) {
        if (dist < MinAdaptiveLine) {
            PlotSegment(target, 1);
            return;
        }
        // The line holds exactly k whole patterns. A length beyond the float range is taken from
        // the double: an infinite one would make the pattern length not a number, and the
        // pattern loop would never end.
        const double length = std::isfinite(dist) ? double(dist) : exactDist;
        const double k = std::ceil(std::fabs(length / L));
        L = static_cast<float>(length / k);
    }
    if (InsideDashBox(Plotter.PenPosition) && InsideDashBox(target))
        RunPattern(target, dist, L);
    else
        DashThroughBox(target, exactDist, L);
}

void RecomputePatternLength() {
    const double length = std::fabs(double(LineTypes.PatternPercent) * Distance(Plotter.P1, Plotter.P2) * 0.01);
    float pattern = static_cast<float>(std::fmin(length, double(FLT_MAX)));
    // P1 and P2 at infinity (IP of numbers beyond the float range) give no usable length.
    if (!(pattern >= MinPatternLength)) pattern = MinPatternLength;
    LineTypes.PatternLength = pattern;
    ResetDashPhase();
}

}  // namespace

const LineTypeElement LineTypeTable[LineTypeCount][MaxPatternElements] = {
    {U(1), End},
    {D(0), U(1), End},
    {D(0.5f), U(0.5f), End},
    {D(0.7f), U(0.3f), End},
    {D(0.8f), U(0.1f), D(0), U(0.1f), End},
    {D(0.7f), U(0.1f), D(0.1f), U(0.1f), End},
    {D(0.5f), U(0.1f), D(0.1f), U(0.1f), D(0.1f), U(0.1f), End},
    {D(0), U(1), End},
    {D(0.25f), U(0.5f), D(0.25f), End},
    {D(0.35f), U(0.3f), D(0.35f), End},
    {D(0.4f), U(0.1f), D(0), U(0.1f), D(0.4f), End},
    {D(0.35f), U(0.1f), D(0.1f), U(0.1f), D(0.35f), End},
    {D(0.25f), U(0.1f), D(0.1f), U(0.1f), D(0.1f), U(0.1f), D(0.25f), End},
};

LineTypeState LineTypes;

void PlotTo(FloatPoint point, int pen) {
    if (LineTypes.LineTypeActive && pen == 1) {
        DashTo(point);
        return;
    }
    PlotSegment(point, pen);
    ResetDashPhase();
}

void HandleLT() {
    if (ParamCount() == 0) {
        ResetLineType();
        return;
    }
    const std::int32_t type = ParamLong(0);
    if (type < -6 || type > 6) return;
    const bool withLength = ParamCount() >= 2;
    const double percent = withLength ? ParamFloat(1) : 0;
    if (percent < 0 || percent > 100) return;
    LineTypes.LineTypeActive = true;
    LineTypes.LineType = static_cast<std::uint8_t>(type >= 0 ? type : 6 - type);
    if (withLength) LineTypes.PatternPercent = static_cast<float>(percent);
    RecomputePatternLength();
}

void ResetLineType() {
    LineTypes.LineTypeActive = false;
    LineTypes.PatternPercent = DefaultPatternPercent;
    RecomputePatternLength();
}

void RecomputePatternAfterIP() {
    if (LineTypes.LineTypeActive) RecomputePatternLength();
}

void ResetDashPhase() {
    LineTypes.DashPhase = {};
}
