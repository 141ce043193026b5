#include "State.h"

#include "Label.h"
#include "LineType.h"
#include "Options.h"
#include "Reader.h"
#include "Writer.h"

#include <cmath>
#include <utility>

const PaperRow PaperTable[5] = {
    {{-22100, -15620}, {22100, 15620}, {-22700, -16220, 22700, 16220}, {-22700, -16220}},
    {{-15140, -10680}, {15140, 10680}, {-15740, -11280, 15740, 11280}, {-15740, -11280}},
    {{-10680, -6720}, {10680, 6720}, {-11280, -7320, 11280, 7320}, {-11280, -7320}},
    {{170, 602}, {15370, 10602}, {0, 0, 16158, 11040}, {0, 0}},
    {{603, 521}, {10603, 7721}, {0, 0, 11040, 7721}, {0, 0}},
};

PlotterState Plotter;

namespace {

const PaperRow& Paper() {
    return PaperTable[Options.PaperSize];
}

ClipRect HardClipWindow() {
    const FloatRect& limits = Paper().HardClipLimits;
    return {RoundCoord(limits.xmin), RoundCoord(limits.ymin), RoundCoord(limits.xmax), RoundCoord(limits.ymax)};
}

float ParamAsFloat(int i) {
    return static_cast<float>(ParamFloat(i));
}

// The pair move shared by PA, PR, PU and PD.
void PairMove() {
    if (ParamCount() < 2) return;
    float x = ParamAsFloat(0);
    float y = ParamAsFloat(1);
    if (Plotter.UserScaling == 1) {
        x = x * Plotter.UserFactor.x;
        y = y * Plotter.UserFactor.y;
        if (Plotter.AbsoluteMode == 1) {
            x = x + Plotter.UserOffset.x;
            y = y + Plotter.UserOffset.y;
        }
    }
    if (Plotter.AbsoluteMode == 0) {
        x = x + Plotter.PenPosition.x;
        y = y + Plotter.PenPosition.y;
    }
    PlotTo({x, y}, Plotter.PenDown);
    Plotter.CarriageReturnPoint = Plotter.PenPosition;
}

// Output coordinates are 32-bit. An end that would not fit after rounding (and the shift) is
// first cut, in double precision, to this box around the paper: far larger than any window, so
// the visible part of the stroke keeps its true direction instead of wrapping or saturating.
constexpr double RangeBox = 1048576.0;

// Cuts the stroke (x0, y0)-(x1, y1) to the range box; false when nothing of it is inside.
bool CutToRangeBox(double& x0, double& y0, double& x1, double& y1) {
    double enter = 0, leave = 1;
    if (!SpanInSquare(x0, y0, x1, y1, RangeBox, enter, leave)) return false;
    const double dx = x1 - x0, dy = y1 - y0, startX = x0, startY = y0;
    x0 = startX + enter * dx;
    y0 = startY + enter * dy;
    x1 = startX + leave * dx;
    y1 = startY + leave * dy;
    return true;
}

// One coordinate rounded and shifted; false when it leaves the 32-bit range (or is not a number).
// The test is made on v + 0.5 itself: below 2^30 no shift (a paper's size at most) can take the
// result out of the 32 bits; beyond, floor(t) + shift fits when -2^31 - shift <= t < 2^31 - shift.
bool OutputCoord(double v, std::int32_t shift, std::int32_t& out) {
    const double t = v + 0.5;
    if (!(std::fabs(t) < 1073741824.0) && !(t >= -2147483648.0 - shift && t < 2147483648.0 - shift)) return false;
    out = static_cast<std::int32_t>(Floor(t) + shift);
    return true;
}

// Rounds and shifts one stroke; false when an end leaves the 32-bit range (or is not a number).
bool RoundStroke(double x0, double y0, double x1, double y1, IntSegment& segment) {
    const IntPoint shift = Plotter.OriginShift;
    return OutputCoord(x0, shift.x, segment.x0) && OutputCoord(y0, shift.y, segment.y0) &&
           OutputCoord(x1, shift.x, segment.x1) && OutputCoord(y1, shift.y, segment.y1);
}

// A point with its output coordinates: the end of the last stroke drawn. The next stroke nearly
// always starts there, and so its start needs no second rounding.
struct RoundedPoint {
    FloatPoint point;
    IntPoint output;
    bool known = false;
};
RoundedPoint LastStrokeEnd;

bool IsLastStrokeEnd(FloatPoint p) {
    return LastStrokeEnd.known && p.x == LastStrokeEnd.point.x && p.y == LastStrokeEnd.point.y;
}

// RoundStroke for ends within the 32-bit range, the start taken over from the last stroke's end
// when it is the same point.
bool RoundPlainStroke(FloatPoint from, FloatPoint to, IntSegment& segment) {
    const IntPoint shift = Plotter.OriginShift;
    if (IsLastStrokeEnd(from)) {
        segment.x0 = LastStrokeEnd.output.x;
        segment.y0 = LastStrokeEnd.output.y;
    } else if (!(OutputCoord(from.x, shift.x, segment.x0) && OutputCoord(from.y, shift.y, segment.y0))) {
        return false;
    }
    if (!(OutputCoord(to.x, shift.x, segment.x1) && OutputCoord(to.y, shift.y, segment.y1))) return false;
    LastStrokeEnd = {to, {segment.x1, segment.y1}, true};
    return true;
}

// The integer stroke for the output: ends rounded, then shifted under option S. False when
// the stroke cannot be drawn at all (an end at infinity or not a number).
bool OutputSegment(FloatPoint from, FloatPoint to, IntSegment& segment) {
    if (RoundPlainStroke(from, to, segment)) [[likely]]
        return true;
    double x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
    return CutToRangeBox(x0, y0, x1, y1) && RoundStroke(x0, y0, x1, y1, segment);
}

}  // namespace

void ResetPlotter() {
    Plotter = PlotterState{};
    LastStrokeEnd = {};
    if (Options.ShiftOutput) Plotter.OriginShift = Paper().OriginShift;
}

void HandleIN() {
    Plotter.PenDown = 0;
    Plotter.SelectedPen = 0;
    Plotter.PenPosition = {0, 0};
    Plotter.P1 = Paper().P1;
    Plotter.P2 = Paper().P2;
    HandleDF();
}

void HandleDF() {
    Plotter.AbsoluteMode = 1;
    Plotter.UserScaling = 0;  // the last SC values stay stored, unused
    Plotter.CarriageReturnPoint = Plotter.PenPosition;
    ResetLabelTerminator();
    ResetLineType();
    ResetLabelState();
    Plotter.ClipWindow = HardClipWindow();
}

void HandleIP() {
    const int n = ParamCount();
    if (n == 1 || n == 3) return;
    if (n == 0) {
        Plotter.P1 = Paper().P1;
        Plotter.P2 = Paper().P2;
    } else if (n == 2) {
        const FloatPoint p1{ParamAsFloat(0), ParamAsFloat(1)};
        // P2 keeps its offset from P1.
        const double dx = static_cast<double>(Plotter.P2.x) - Plotter.P1.x;
        const double dy = static_cast<double>(Plotter.P2.y) - Plotter.P1.y;
        Plotter.P2 = {static_cast<float>(p1.x + dx), static_cast<float>(p1.y + dy)};
        Plotter.P1 = p1;
    } else {
        Plotter.P1 = {ParamAsFloat(0), ParamAsFloat(1)};
        Plotter.P2 = {ParamAsFloat(2), ParamAsFloat(3)};
    }
    // Scaling divides by P2 - P1, so the two never share an axis.
    if (Plotter.P1.x == Plotter.P2.x) Plotter.P2.x = Plotter.P2.x + 1;
    if (Plotter.P1.y == Plotter.P2.y) Plotter.P2.y = Plotter.P2.y + 1;
    if (Plotter.UserScaling == 1) ComputeUserScaling();
    RecomputeLabelAfterIP();
    RecomputePatternAfterIP();
    Plotter.CarriageReturnPoint = Plotter.PenPosition;
}

void HandleSC() {
    if (ParamCount() < 4) {
        Plotter.UserScaling = 0;
    } else {
        const FloatPoint min{ParamAsFloat(0), ParamAsFloat(2)};
        const FloatPoint max{ParamAsFloat(1), ParamAsFloat(3)};
        // Compared as stored, so an empty range can never reach the division.
        if (max.x != min.x && max.y != min.y) {
            Plotter.UserMin = min;
            Plotter.UserMax = max;
            Plotter.UserScaling = 1;
            ComputeUserScaling();
        }
    }
    Plotter.CarriageReturnPoint = Plotter.PenPosition;
}

void ComputeUserScaling() {
    Plotter.UserFactor.x = static_cast<float>((static_cast<double>(Plotter.P2.x) - Plotter.P1.x) /
                                              (static_cast<double>(Plotter.UserMax.x) - Plotter.UserMin.x));
    Plotter.UserFactor.y = static_cast<float>((static_cast<double>(Plotter.P2.y) - Plotter.P1.y) /
                                              (static_cast<double>(Plotter.UserMax.y) - Plotter.UserMin.y));
    Plotter.UserOffset.x =
        static_cast<float>(Plotter.P1.x - static_cast<double>(Plotter.UserFactor.x) * Plotter.UserMin.x);
    Plotter.UserOffset.y =
        static_cast<float>(Plotter.P1.y - static_cast<double>(Plotter.UserFactor.y) * Plotter.UserMin.y);
}

void HandleIW() {
    const int n = ParamCount();
    if (n == 0) {
        Plotter.ClipWindow = HardClipWindow();
        return;
    }
    if (n < 4) return;
    float x1 = ParamAsFloat(0), y1 = ParamAsFloat(1), x2 = ParamAsFloat(2), y2 = ParamAsFloat(3);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const FloatRect& limits = Paper().HardClipLimits;
    x1 = std::fmin(std::fmax(x1, limits.xmin), limits.xmax);
    x2 = std::fmin(std::fmax(x2, limits.xmin), limits.xmax);
    y1 = std::fmin(std::fmax(y1, limits.ymin), limits.ymax);
    y2 = std::fmin(std::fmax(y2, limits.ymin), limits.ymax);
    if (x1 == x2 || y1 == y2) return;
    Plotter.ClipWindow = {RoundCoord(x1), RoundCoord(y1), RoundCoord(x2), RoundCoord(y2)};
}

void HandleSP() {
    const std::int32_t pen = ParamCount() > 0 ? ParamLong(0) : 0;
    if (pen >= 0 && pen <= 8) Plotter.SelectedPen = static_cast<std::int8_t>(pen);
}

void HandlePA() {
    Plotter.AbsoluteMode = 1;
    PairMove();
}

void HandlePR() {
    Plotter.AbsoluteMode = 0;
    PairMove();
}

void HandlePU() {
    Plotter.PenDown = 0;
    PairMove();
}

void HandlePD() {
    Plotter.PenDown = 1;
    PairMove();
}

void HandlePG() {
    EndPage();
}

// Flattened: rounding, clipping and writing the record are compiled into this one function, so a
// stroke, the unit of nearly all the translator's work, costs no calls on its way to the output.
[[gnu::flatten]] void DrawStroke(FloatPoint from, FloatPoint to) {
    IntSegment segment;
    if (OutputSegment(from, to, segment) && ClipSegment(segment, Plotter.ClipWindow)) EmitSegment(segment);
}
