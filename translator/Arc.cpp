#include "Arc.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DefaultChordAngle = 5;
constexpr double SmallestChordAngle = 0.1;
constexpr double ChordAngleReplacement = 0.36;
constexpr double LargestChordAngle = 180;
constexpr double FullTurn = 360;
constexpr float CircleSweep = 360;

// A vector in user units as plotter units (unchanged without user scaling).
FloatPoint ToPlotter(const PlotterState& plotter, FloatPoint v) {
    if (plotter.UserScaling != 1) return v;
    return {v.x * plotter.UserFactor.x, v.y * plotter.UserFactor.y};
}

// PenPosition in user units (plotter units without user scaling).
FloatPoint UserPenPosition(const PlotterState& plotter) {
    const FloatPoint p = plotter.PenPosition;
    if (plotter.UserScaling != 1) return p;
    return {static_cast<float>((double(p.x) - plotter.UserOffset.x) / plotter.UserFactor.x),
            static_cast<float>((double(p.y) - plotter.UserOffset.y) / plotter.UserFactor.y)};
}

// Rotates v (user units) chord by chord and plots each chord from PenPosition. The rotation
// stays in user space and only the steps are scaled, so unequal factors give an ellipse; the
// points are built by adding the steps, so the last chord ends where the drift has taken it.
// Flattened (everything it calls is compiled into it): a circle is dozens of strokes, and the
// calls from a chord down to its written record cost as much as the work itself.
[[gnu::flatten]] void GenerateChords(Drawing& d, LineTypeState& lt, FloatPoint v, const ChordPlan& plan, int pen) {
    const auto c = static_cast<float>(std::cos(plan.Step));
    const auto s = static_cast<float>(std::sin(plan.Step));
    for (int i = 0; i < plan.ChordCount; ++i) {
        const FloatPoint next{static_cast<float>(double(v.x) * c - double(v.y) * s),
                              static_cast<float>(double(v.x) * s + double(v.y) * c)};
        const FloatPoint step = ToPlotter(d.Plotter, {next.x - v.x, next.y - v.y});
        const FloatPoint at = d.Plotter.PenPosition;
        PlotTo(d, lt, {at.x + step.x, at.y + step.y}, pen);
        v = next;
    }
}

// AA and AR after their centre has become d, the vector from the pen to the centre (user units).
void DrawArc(Drawing& d, LineTypeState& lt, const CommandParams& params, bool arcOutput, FloatPoint toCentre) {
    const FloatPoint v{-toCentre.x, -toCentre.y};
    if (v.x == 0 && v.y == 0) return;  // the centre is the current point
    float sweep = params.ParamAsFloat(2);
    if (std::fabs(sweep) > FullTurn) sweep = static_cast<float>(std::fmod(sweep, FullTurn));
    // A sweep beyond the float range reduces to no number at all: as good as no sweep.
    if (sweep == 0 || !std::isfinite(sweep)) return;
    PlotterState& plotter = d.Plotter;
    if (arcOutput) {
        const FloatPoint centre = ToPlotter(plotter, toCentre);
        const FloatPoint at = plotter.PenPosition;
        ArcRecord arc;
        arc.StartVector = ToPlotter(plotter, v);
        arc.Sweep = sweep;
        arc.Centre = {at.x + centre.x, at.y + centre.y};
        ComputeArcEnd(arc);
        EmitArc(d, lt, arc, plotter.PenDown);
    } else {
        GenerateChords(d, lt, v, MakeChordPlan(sweep, params, 3), plotter.PenDown);
    }
    plotter.CarriageReturnPoint = plotter.PenPosition;
}

}  // namespace

ChordPlan MakeChordPlan(float sweep, const CommandParams& params, int chordParam) {
    double a = DefaultChordAngle;
    if (params.ParamCount() > chordParam) {
        a = std::fabs(std::fmod(params.ParamFloat(chordParam), FullTurn));
        if (a > LargestChordAngle) a = FullTurn - a;
        if (a < SmallestChordAngle) a = ChordAngleReplacement;
    }
    // Each chord turns by exactly sweep / n, never by more than a.
    const double n = std::ceil(std::fabs(sweep / a));
    ChordPlan plan;
    plan.ChordCount = static_cast<std::int16_t>(n);
    plan.Step = static_cast<float>(sweep * 2 * Pi / (n * FullTurn));
    return plan;
}

void ComputeArcEnd(ArcRecord& arc) {
    const float x = arc.StartVector.x, y = arc.StartVector.y;
    float a0;
    if (x == 0)
        a0 = static_cast<float>(y > 0 ? Pi / 2 : 3 * Pi / 2);
    else if (x < 0)
        a0 = static_cast<float>(std::atan(double(y) / x) + Pi);
    else if (y >= 0)
        a0 = static_cast<float>(std::atan(double(y) / x));
    else
        a0 = static_cast<float>(std::atan(double(y) / x) + 2 * Pi);
    const auto a1 = static_cast<float>(a0 + arc.Sweep / 180.0 * Pi);
    const auto r = static_cast<float>(std::hypot(double(x), double(y)));
    arc.End = {static_cast<float>(std::cos(a1) * r + arc.Centre.x),
               static_cast<float>(std::sin(a1) * r + arc.Centre.y)};
}

void EmitArc(Drawing& d, LineTypeState& lt, ArcRecord& arc, int pen) {
    PlotterState& plotter = d.Plotter;
    if (pen == 1 && plotter.SelectedPen > 0) d.Output.EmitArc(arc, plotter.PenPosition, plotter.SelectedPen);
    plotter.PenPosition = arc.End;
    ResetDashPhase(lt);
}

void HandleCI(Drawing& d, LineTypeState& lt, const CommandParams& params, bool arcOutput) {
    if (params.ParamCount() < 1) return;
    PlotterState& plotter = d.Plotter;
    const float r = params.ParamAsFloat(0);
    const FloatPoint centre = plotter.PenPosition;
    const FloatPoint radius = ToPlotter(plotter, {r, 0});
    // The moves to the start and back write nothing and leave the line-type phase alone, so a
    // dashed pattern runs on into the circle and out of it: the writer adds the move to the
    // first chord.
    plotter.PenPosition = {centre.x + radius.x, centre.y + radius.y};
    if (arcOutput) {
        ArcRecord arc;
        arc.StartVector = radius;
        arc.Sweep = CircleSweep;
        arc.Centre = centre;
        arc.End = plotter.PenPosition;
        EmitArc(d, lt, arc, 1);
    } else {
        // Always drawn, whatever PenDown says.
        GenerateChords(d, lt, {r, 0}, MakeChordPlan(CircleSweep, params, 1), 1);
    }
    plotter.PenPosition = centre;
}

void HandleAA(Drawing& d, LineTypeState& lt, const CommandParams& params, bool arcOutput) {
    if (params.ParamCount() < 3) return;
    const FloatPoint centre{params.ParamAsFloat(0), params.ParamAsFloat(1)};
    const FloatPoint at = UserPenPosition(d.Plotter);
    DrawArc(d, lt, params, arcOutput, {centre.x - at.x, centre.y - at.y});
}

void HandleAR(Drawing& d, LineTypeState& lt, const CommandParams& params, bool arcOutput) {
    if (params.ParamCount() < 3) return;
    DrawArc(d, lt, params, arcOutput, {params.ParamAsFloat(0), params.ParamAsFloat(1)});
}
