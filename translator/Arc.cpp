#include "Arc.h"

#include "LineType.h"
#include "Options.h"
#include "Reader.h"
#include "State.h"
#include "Writer.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DefaultChordAngle = 5;
constexpr double SmallestChordAngle = 0.1;
constexpr double ChordAngleReplacement = 0.36;
constexpr double LargestChordAngle = 180;
constexpr double FullTurn = 360;
constexpr float CircleSweep = 360;

// Beyond this a rounded and shifted coordinate could leave the output's 32 bits.
constexpr float OutputLimit = 2.0e9f;

// The writer formats a record before the next arc of the same command overwrites it.
ArcRecord ArcOfAA;  // AA and AR
ArcRecord ArcOfCI;

float ParamAsFloat(int i) {
    return static_cast<float>(ParamFloat(i));
}

// A vector in user units as plotter units (unchanged without user scaling).
FloatPoint ToPlotter(FloatPoint v) {
    if (Plotter.UserScaling != 1) return v;
    return {v.x * Plotter.UserFactor.x, v.y * Plotter.UserFactor.y};
}

// PenPosition in user units (plotter units without user scaling).
FloatPoint UserPenPosition() {
    const FloatPoint p = Plotter.PenPosition;
    if (Plotter.UserScaling != 1) return p;
    return {static_cast<float>((double(p.x) - Plotter.UserOffset.x) / Plotter.UserFactor.x),
            static_cast<float>((double(p.y) - Plotter.UserOffset.y) / Plotter.UserFactor.y)};
}

// Rotates v (user units) chord by chord and plots each chord from PenPosition. The rotation
// stays in user space and only the steps are scaled, so unequal factors give an ellipse; the
// points are built by adding the steps, so the last chord ends where the drift has taken it.
// Flattened (everything it calls is compiled into it): a circle is dozens of strokes, and the
// calls from a chord down to its written record cost as much as the work itself.
[[gnu::flatten]] void GenerateChords(FloatPoint v, const ChordPlan& plan, int pen) {
    const auto c = static_cast<float>(std::cos(plan.Step));
    const auto s = static_cast<float>(std::sin(plan.Step));
    for (int i = 0; i < plan.ChordCount; ++i) {
        const FloatPoint next{static_cast<float>(double(v.x) * c - double(v.y) * s),
                              static_cast<float>(double(v.x) * s + double(v.y) * c)};
        const FloatPoint d = ToPlotter({next.x - v.x, next.y - v.y});
        const FloatPoint at = Plotter.PenPosition;
        PlotTo({at.x + d.x, at.y + d.y}, pen);
        v = next;
    }
}

// `p` rounded and shifted for the output; false when it does not fit (or is not a number).
bool OutputPoint(FloatPoint p, IntPoint& out) {
    if (!(std::fabs(p.x) < OutputLimit && std::fabs(p.y) < OutputLimit)) return false;
    out = {RoundCoord(p.x) + Plotter.OriginShift.x, RoundCoord(p.y) + Plotter.OriginShift.y};
    return true;
}

// AA and AR after their centre has become d, the vector from the pen to the centre (user units).
void DrawArc(FloatPoint d) {
    const FloatPoint v{-d.x, -d.y};
    if (v.x == 0 && v.y == 0) return;  // the centre is the current point
    float sweep = ParamAsFloat(2);
    if (std::fabs(sweep) > FullTurn) sweep = static_cast<float>(std::fmod(sweep, FullTurn));
    // A sweep beyond the float range reduces to no number at all: as good as no sweep.
    if (sweep == 0 || !std::isfinite(sweep)) return;
    if (Options.ArcOutput) {
        const FloatPoint toCentre = ToPlotter(d);
        const FloatPoint at = Plotter.PenPosition;
        ArcOfAA.StartVector = ToPlotter(v);
        ArcOfAA.Sweep = sweep;
        ArcOfAA.Centre = {at.x + toCentre.x, at.y + toCentre.y};
        ComputeArcEnd(ArcOfAA);
        EmitArc(ArcOfAA, Plotter.PenDown);
    } else {
        GenerateChords(v, MakeChordPlan(sweep, 3), Plotter.PenDown);
    }
    Plotter.CarriageReturnPoint = Plotter.PenPosition;
}

}  // namespace

ChordPlan MakeChordPlan(float sweep, int chordParam) {
    double a = DefaultChordAngle;
    if (ParamCount() > chordParam) {
        a = std::fabs(std::fmod(ParamFloat(chordParam), FullTurn));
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

void EmitArc(ArcRecord& arc, int pen) {
    if (pen == 1 && Plotter.SelectedPen > 0 && OutputPoint(Plotter.PenPosition, arc.StartRounded) &&
        OutputPoint(arc.End, arc.EndRounded) && OutputPoint(arc.Centre, arc.CentreRounded)) {
        const IntPoint start = arc.StartRounded, end = arc.EndRounded;
        if (start == arc.CentreRounded || end == arc.CentreRounded) {
            // No radius left after rounding: a straight stroke says the same.
            EmitSegment({start.x, start.y, end.x, end.y});
        } else {
            BeginOutputAt(start);
            SelectOutputPen();
            WriteRecord({RecordArc, 0, 0, 0, &arc});
            Output.LastOutputPoint = end;
        }
    }
    Plotter.PenPosition = arc.End;
    ResetDashPhase();
}

void HandleCI() {
    if (ParamCount() < 1) return;
    const float r = ParamAsFloat(0);
    const FloatPoint centre = Plotter.PenPosition;
    const FloatPoint radius = ToPlotter({r, 0});
    // Moves to the start and back write nothing: the writer adds the move to the first chord.
    PlotTo({centre.x + radius.x, centre.y + radius.y}, 0);
    if (Options.ArcOutput) {
        ArcOfCI.StartVector = radius;
        ArcOfCI.Sweep = CircleSweep;
        ArcOfCI.Centre = centre;
        ArcOfCI.End = Plotter.PenPosition;
        EmitArc(ArcOfCI, 1);
    } else {
        // Always drawn, whatever PenDown says.
        GenerateChords({r, 0}, MakeChordPlan(CircleSweep, 1), 1);
    }
    PlotTo(centre, 0);
}

void HandleAA() {
    if (ParamCount() < 3) return;
    const FloatPoint centre{ParamAsFloat(0), ParamAsFloat(1)};
    const FloatPoint at = UserPenPosition();
    DrawArc({centre.x - at.x, centre.y - at.y});
}

void HandleAR() {
    if (ParamCount() < 3) return;
    DrawArc({ParamAsFloat(0), ParamAsFloat(1)});
}
