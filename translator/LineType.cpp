#include "LineType.h"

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

// Where the box's entry and exit of a line may stand after rounding to floats. A line from far
// beyond the float's precision can give a crossing that is nowhere near the box; cutting that
// into pieces would never end, since the pieces would be too small to move the pen on.
bool NearDashBox(FloatPoint p) {
    return std::fabs(p.x) <= 2 * DashBox && std::fabs(p.y) <= 2 * DashBox;
}

const LineTypeElement* Pattern(const LineTypeState& lt) {
    return LineTypeTable[lt.LineType];
}

// Moves DashPhase on by `distance`, as drawing that far with pattern length L would.
void AdvancePhase(LineTypeState& lt, double distance, float L) {
    // No way to go: the phase stays where it is. Recounting it would step past a dot that stands
    // at the start of the pattern, and a line starting on the paper would lose its first dot.
    if (distance == 0) return;
    const LineTypeElement* pattern = Pattern(lt);
    double position = lt.DashPhase.Used;
    for (int i = 0; i < lt.DashPhase.Index; ++i) position += double(L) * pattern[i].Fraction;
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
    lt.DashPhase = {static_cast<std::uint8_t>(index), static_cast<float>(position)};
}

void DashThroughBox(Drawing& d, LineTypeState& lt, FloatPoint target, double dist, float L);

// Cuts the line from PenPosition to `target` (dist long) into pieces of the pattern of length
// L, going on from DashPhase; each piece goes to PlotSegment as soon as it is known. Flattened
// like GenerateChords: the pieces of dashed lines are a good part of a plot's strokes.
[[gnu::flatten]] void RunPattern(Drawing& d, LineTypeState& lt, FloatPoint target, float dist, float L) {
    const FloatPoint from = d.Plotter.PenPosition;
    FloatPoint u{target.x - from.x, target.y - from.y};
    if (dist > 0) {
        u = {static_cast<float>(double(u.x) * L / dist), static_cast<float>(double(u.y) * L / dist)};
    }
    const LineTypeElement* pattern = Pattern(lt);
    DashPhaseState& phase = lt.DashPhase;
    // One line of tiny patterns across the paper is a hundred thousand patterns.
    unsigned patterns = 0;
    for (;;) {
        const LineTypeElement& e = pattern[phase.Index];
        if (e.Kind == ElementEnd) {
            phase.Index = 0;
            if (++patterns % 1024 == 0) d.Stop.Poll();
            continue;
        }
        const float len = L * e.Fraction;
        const float rest = len - phase.Used;
        if (rest > dist) {
            // The line ends inside this element; the next pen-down line goes on with it.
            PlotSegment(d, target, e.Kind);
            phase.Used = phase.Used + dist;
            return;
        }
        FloatPoint step{u.x * e.Fraction, u.y * e.Fraction};
        if (phase.Used > 0) {
            step = {static_cast<float>(double(step.x) * rest / len), static_cast<float>(double(step.y) * rest / len)};
        }
        const FloatPoint at = d.Plotter.PenPosition;
        PlotSegment(d, {at.x + step.x, at.y + step.y}, e.Kind);
        dist = dist - rest;
        phase.Used = 0;
        ++phase.Index;
        if (rest < 0 && !InsideDashBox(d.Plotter.PenPosition)) {
            // An adaptive line whose pattern is shorter than the one the phase was left in steps
            // back by the negative rest. A step back from a pattern far longer than the paper
            // lands far beyond it, with more patterns to go than could ever be cut: the rest of
            // the line is passed through the box like any line reaching out there.
            DashThroughBox(d, lt, target, Distance(d.Plotter.PenPosition, target), L);
            return;
        }
    }
}

// Type 0: a dot at each end point and nothing between them.
void DotTo(Drawing& d, FloatPoint target) {
    PlotSegment(d, d.Plotter.PenPosition, 1);
    PlotSegment(d, target, 0);
    PlotSegment(d, target, 1);
}

// A line reaching beyond the box: only its part inside is cut into pieces; the parts outside
// move the pen and the pattern on without a piece each.
void DashThroughBox(Drawing& d, LineTypeState& lt, FloatPoint target, double dist, float L) {
    const FloatPoint from = d.Plotter.PenPosition;
    double t0 = 0, t1 = 0;
    const bool crosses = SpanInSquare(from.x, from.y, target.x, target.y, DashBox, t0, t1);
    const FloatPoint entry = !crosses || t0 <= 0 ? from : Along(from, target, t0);
    const FloatPoint exit = !crosses || t1 >= 1 ? target : Along(from, target, t1);
    if (!crosses || !NearDashBox(entry) || !NearDashBox(exit)) {
        AdvancePhase(lt, dist, L);
        PlotSegment(d, target, 0);
        return;
    }
    AdvancePhase(lt, dist * t0, L);
    PlotSegment(d, entry, 0);
    RunPattern(d, lt, exit, static_cast<float>(Distance(entry, exit)), L);
    AdvancePhase(lt, dist * (1 - t1), L);
    PlotSegment(d, target, 0);
}

void DashTo(Drawing& d, LineTypeState& lt, FloatPoint target) {
    if (lt.LineType == 0) {
        DotTo(d, target);
        return;
    }
    const double exactDist = Distance(d.Plotter.PenPosition, target);
    if (!std::isfinite(exactDist)) {
        PlotSegment(d, target, 1);  // an end at infinity: nothing of it can be drawn
        return;
    }
    const auto dist = static_cast<float>(exactDist);
    float L = lt.PatternLength;
    if (lt.LineType >= FirstAdaptiveType) {
        if (dist < MinAdaptiveLine) {
            PlotSegment(d, target, 1);
            return;
        }
        // The line holds exactly k whole patterns. A length beyond the float range is taken from
        // the double: an infinite one would make the pattern length not a number, and the
        // pattern loop would never end.
        const double length = std::isfinite(dist) ? double(dist) : exactDist;
        const double k = std::ceil(std::fabs(length / L));
        L = static_cast<float>(length / k);
    }
    if (InsideDashBox(d.Plotter.PenPosition) && InsideDashBox(target))
        RunPattern(d, lt, target, dist, L);
    else
        DashThroughBox(d, lt, target, exactDist, L);
}

void RecomputePatternLength(LineTypeState& lt, const PlotterState& plotter) {
    const double length = std::fabs(double(lt.PatternPercent) * Distance(plotter.P1, plotter.P2) * 0.01);
    float pattern = static_cast<float>(std::fmin(length, double(FLT_MAX)));
    // P1 and P2 at infinity (IP of numbers beyond the float range) give no usable length.
    if (!(pattern >= MinPatternLength)) pattern = MinPatternLength;
    lt.PatternLength = pattern;
    ResetDashPhase(lt);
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

void PlotTo(Drawing& d, LineTypeState& lt, FloatPoint point, int pen) {
    if (lt.LineTypeActive && pen == 1) {
        DashTo(d, lt, point);
        return;
    }
    PlotSegment(d, point, pen);
    ResetDashPhase(lt);
}

void HandleLT(LineTypeState& lt, const PlotterState& plotter, const CommandParams& params) {
    if (params.ParamCount() == 0) {
        ResetLineType(lt, plotter);
        return;
    }
    const std::int32_t type = params.ParamLong(0);
    if (type < -6 || type > 6) return;
    const bool withLength = params.ParamCount() >= 2;
    const double percent = withLength ? params.ParamFloat(1) : 0;
    if (percent < 0 || percent > 100) return;
    lt.LineTypeActive = true;
    lt.LineType = static_cast<std::uint8_t>(type >= 0 ? type : 6 - type);
    if (withLength) lt.PatternPercent = static_cast<float>(percent);
    RecomputePatternLength(lt, plotter);
}

void ResetLineType(LineTypeState& lt, const PlotterState& plotter) {
    lt.LineTypeActive = false;
    lt.PatternPercent = DefaultPatternPercent;
    RecomputePatternLength(lt, plotter);
}

void RecomputePatternAfterIP(LineTypeState& lt, const PlotterState& plotter) {
    if (lt.LineTypeActive) RecomputePatternLength(lt, plotter);
}
