#include "OutputStage.h"

#include <algorithm>

namespace {

// ---- clipping --------------------------------------------------------------------------

int ClipCode(std::int32_t v, std::int32_t low, std::int32_t high) {
    return v > high ? 1 : (v < low ? -1 : 0);
}

bool BothOutsideOneEdge(const IntSegment& s, const ClipRect& w) {
    const int x0 = ClipCode(s.x0, w.xmin, w.xmax), x1 = ClipCode(s.x1, w.xmin, w.xmax);
    const int y0 = ClipCode(s.y0, w.ymin, w.ymax), y1 = ClipCode(s.y1, w.ymin, w.ymax);
    return (x0 != 0 && x0 == x1) || (y0 != 0 && y0 == y1);
}

// Plain comparisons rather than codes: nearly every stroke is inside, and this keeps the test
// for it short.
bool Inside(std::int32_t x, std::int32_t y, const ClipRect& w) {
    return x >= w.xmin && x <= w.xmax && y >= w.ymin && y <= w.ymax;
}

// Moves one end onto an edge across axis a: t is taken as a 32-bit float, the other coordinate
// is truncated towards zero. `da`/`db` are the segment's extent (end minus start) along a and b;
// 64-bit so that ends far apart cannot overflow.
void CutEnd(std::int32_t& ownA, std::int32_t& ownB, std::int64_t da, std::int64_t db, std::int32_t edge) {
    const auto t = static_cast<float>(static_cast<double>(std::int64_t{edge} - ownA) / static_cast<double>(da));
    ownB = static_cast<std::int32_t>(std::trunc(ownB + static_cast<double>(db) * t));
    ownA = edge;
}

void CutAlongX(IntSegment& s, bool atStart, std::int32_t edge) {
    const std::int64_t dx = std::int64_t{s.x1} - s.x0, dy = std::int64_t{s.y1} - s.y0;
    if (atStart)
        CutEnd(s.x0, s.y0, dx, dy, edge);
    else
        CutEnd(s.x1, s.y1, dx, dy, edge);
}

void CutAlongY(IntSegment& s, bool atStart, std::int32_t edge) {
    const std::int64_t dx = std::int64_t{s.x1} - s.x0, dy = std::int64_t{s.y1} - s.y0;
    if (atStart)
        CutEnd(s.y0, s.x0, dy, dx, edge);
    else
        CutEnd(s.y1, s.x1, dy, dx, edge);
}

// A segment with an end outside the window: rejected, or cut to the part inside.
bool CutToWindow(IntSegment& s, const ClipRect& w) {
    if (BothOutsideOneEdge(s, w)) return false;
    // The cuts in their fixed order; each one only while its end is still outside that edge.
    const auto cut = [&](bool needed, void (*along)(IntSegment&, bool, std::int32_t), bool atStart, std::int32_t edge) {
        if (!needed) return true;
        along(s, atStart, edge);
        return !BothOutsideOneEdge(s, w);
    };
    if (!cut(s.x0 < w.xmin, CutAlongX, true, w.xmin)) return false;
    if (!cut(s.x1 < w.xmin, CutAlongX, false, w.xmin)) return false;
    if (!cut(s.x0 > w.xmax, CutAlongX, true, w.xmax)) return false;
    if (!cut(s.x1 > w.xmax, CutAlongX, false, w.xmax)) return false;
    if (!cut(s.y0 < w.ymin, CutAlongY, true, w.ymin)) return false;
    if (!cut(s.y1 < w.ymin, CutAlongY, false, w.ymin)) return false;
    if (!cut(s.y0 > w.ymax, CutAlongY, true, w.ymax)) return false;
    if (!cut(s.y1 > w.ymax, CutAlongY, false, w.ymax)) return false;
    return Inside(s.x0, s.y0, w) && Inside(s.x1, s.y1, w);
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

// One coordinate rounded; false when it leaves the 32-bit range (or is not a number).
bool OutputCoord(double v, std::int32_t& out) {
    const double t = v + 0.5;
    if (!(t >= -2147483648.0 && t < 2147483648.0)) return false;
    out = static_cast<std::int32_t>(Floor(t));
    return true;
}

// Rounds one stroke; false when an end leaves the 32-bit range (or is not a number).
bool RoundStroke(double x0, double y0, double x1, double y1, IntSegment& segment) {
    return OutputCoord(x0, segment.x0) && OutputCoord(y0, segment.y0) && OutputCoord(x1, segment.x1) &&
           OutputCoord(y1, segment.y1);
}

// Beyond this a rounded and shifted arc point could leave the output's 32 bits.
constexpr float ArcOutputLimit = 2.0e9f;

// floor(v + 0.5) as a whole number; false when |v + 0.5| reaches 2^52 (or is infinite, or not
// a number), where every double is whole already.
bool RoundedWhole(double v, std::int64_t& whole) {
    const double t = v + 0.5;
    if (!(std::fabs(t) < 4503599627370496.0)) return false;
    whole = Floor(t);
    return true;
}

}  // namespace

std::int32_t RoundCoord(float v) {
    std::int64_t r = 0;
    if (!RoundedWhole(v, r)) {
        if (std::isnan(v)) return 0;
        r = v < 0 ? INT32_MIN : INT32_MAX;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(r, INT32_MIN, INT32_MAX));
}

bool ClipSegment(IntSegment& s, const ClipRect& w) {
    return (Inside(s.x0, s.y0, w) && Inside(s.x1, s.y1, w)) || CutToWindow(s, w);
}

// RoundStroke for ends within the 32-bit range, the start taken over from the last stroke's end
// when it is the same point.
bool OutputStage::RoundPlainStroke(FloatPoint from, FloatPoint to, IntSegment& segment) {
    const RoundedPoint& last = lastStrokeEnd_;
    if (last.known && from.x == last.point.x && from.y == last.point.y) {
        segment.x0 = last.output.x;
        segment.y0 = last.output.y;
    } else if (!(OutputCoord(from.x, segment.x0) && OutputCoord(from.y, segment.y0))) {
        return false;
    }
    if (!(OutputCoord(to.x, segment.x1) && OutputCoord(to.y, segment.y1))) return false;
    lastStrokeEnd_ = {to, {segment.x1, segment.y1}, true};
    return true;
}

// The integer stroke: ends rounded. False when the stroke cannot be drawn at all (an end at
// infinity or not a number).
bool OutputStage::OutputSegment(FloatPoint from, FloatPoint to, IntSegment& segment) {
    if (RoundPlainStroke(from, to, segment)) [[likely]]
        return true;
    double x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
    return CutToRangeBox(x0, y0, x1, y1) && RoundStroke(x0, y0, x1, y1, segment);
}

// Flattened: rounding, clipping and writing the record are compiled into this one function, so a
// stroke, the unit of nearly all the translator's work, costs no calls on its way to the output.
// The shift comes after the clip, so that it moves what is on the paper and cuts nothing away.
[[gnu::flatten]] void OutputStage::DrawStroke(FloatPoint from, FloatPoint to, const ClipRect& window, std::int8_t pen) {
    IntSegment s;
    if (!(OutputSegment(from, to, s) && ClipSegment(s, window))) return;
    EmitSegment({s.x0 + shift_.x, s.y0 + shift_.y, s.x1 + shift_.x, s.y1 + shift_.y}, pen);
}

bool OutputStage::BeginOutputAt(IntPoint start) {
    if (!state_.PageOpen) {
        writer_.WriteRecord({RecordInit});
        state_.PageOpen = true;
        state_.OutputStarted = true;
        state_.LastOutputPen = -1;
        // Differ from the start, so that the page always begins with a move.
        state_.LastOutputPoint = {start.x == INT32_MIN ? start.x + 1 : start.x - 1, start.y};
    }
    if (start == state_.LastOutputPoint) return false;
    state_.LastOutputPoint = start;
    writer_.WriteRecord({RecordMove, 0, start.x, start.y});
    return true;
}

void OutputStage::SelectOutputPen(std::int8_t pen) {
    if (state_.LastOutputPen == pen) return;
    state_.LastOutputPen = pen;
    writer_.WriteRecord({RecordPen, pen});
}

void OutputStage::EmitSegment(const IntSegment& s, std::int8_t pen) {
    const bool moved = BeginOutputAt({s.x0, s.y0});
    const IntPoint end{s.x1, s.y1};
    // Nothing new: the output pen already stands at the end. After a move a zero-length
    // stroke is still a dot.
    if (!moved && end == state_.LastOutputPoint) return;
    SelectOutputPen(pen);
    state_.LastOutputPoint = end;
    writer_.WriteRecord({RecordDraw, 0, end.x, end.y});
}

// `p` rounded and shifted for the output; false when it does not fit (or is not a number).
bool OutputStage::OutputPoint(FloatPoint p, IntPoint& out) const {
    if (!(std::fabs(p.x) < ArcOutputLimit && std::fabs(p.y) < ArcOutputLimit)) return false;
    out = {RoundCoord(p.x) + shift_.x, RoundCoord(p.y) + shift_.y};
    return true;
}

void OutputStage::EmitArc(ArcRecord& arc, FloatPoint start, std::int8_t pen) {
    if (!(OutputPoint(start, arc.StartRounded) && OutputPoint(arc.End, arc.EndRounded) &&
          OutputPoint(arc.Centre, arc.CentreRounded)))
        return;
    const IntPoint from = arc.StartRounded, to = arc.EndRounded;
    if (from == arc.CentreRounded || to == arc.CentreRounded) {
        // No radius left after rounding: a straight stroke says the same.
        EmitSegment({from.x, from.y, to.x, to.y}, pen);
        return;
    }
    BeginOutputAt(from);
    SelectOutputPen(pen);
    writer_.WriteRecord({RecordArc, 0, 0, 0, &arc});
    state_.LastOutputPoint = to;
}

void OutputStage::EndPage() {
    if (!state_.PageOpen) return;
    writer_.WriteRecord({RecordPageEnd});
    state_.PageOpen = false;
}

void OutputStage::EndOutput() {
    if (state_.OutputStarted) writer_.WriteRecord({RecordEnd});
}
