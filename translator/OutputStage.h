#pragma once
// The output stage: every stroke and arc the translator draws ends here. It rounds plotter
// coordinates, keeps them in the 32-bit range, clips strokes to the window, moves the origin
// under option S, and decides which records the writer gets (a new page, a pen-up move, a pen
// change, the draw). The pen is handed in; the stage reads no plotter state.

#include "Geometry.h"
#include "Writer.h"

#include <cmath>
#include <cstdint>

// floor(t) for |t| below 2^63: the truncation, less one for a negative fraction. It runs for
// nearly every coordinate written, and the correction is taken without a branch because signs
// come mixed.
inline std::int64_t Floor(double t) {
    const auto truncated = static_cast<std::int64_t>(t);
    return truncated - static_cast<std::int64_t>(static_cast<double>(truncated) > t);
}

// floor(v + 0.5): halves go up (10.5 -> 11, -10.5 -> -10). Values outside the 32-bit range
// saturate (NaN gives 0); strokes are cut to range first so that they never rely on that.
std::int32_t RoundCoord(float v);

// Cuts the segment to the inclusive window, in place. False when nothing of it lies inside.
bool ClipSegment(IntSegment& segment, const ClipRect& window);

// What the output has seen so far.
struct OutputState {
    bool PageOpen = false;           // a page's IN is written and its trailer is due
    bool OutputStarted = false;      // at least one page was begun in this run
    IntPoint LastOutputPoint;        // where the output's pen stands
    std::int8_t LastOutputPen = -1;  // pen last written on this page; -1 after its IN
};

class OutputStage {
  public:
    // `shift` is added to every output coordinate after clipping (none but under option S).
    OutputStage(Writer& writer, IntPoint shift) : writer_(writer), shift_(shift) {}

    // The part of the stroke from `from` to `to` that lies in the window, drawn with `pen`.
    void DrawStroke(FloatPoint from, FloatPoint to, const ClipRect& window, std::int8_t pen);

    // Writes the records a clipped and shifted stroke needs.
    void EmitSegment(const IntSegment& segment, std::int8_t pen);

    // One arc from `start` (its centre, end and sweep in `arc`), drawn with `pen`: never clipped.
    // An arc without radius after rounding is written as a straight stroke. Fills the record's
    // rounded points.
    void EmitArc(ArcRecord& arc, FloatPoint start, std::int8_t pen);

    // Closes the open page with its trailer (PG, AF, NR and the end of input).
    void EndPage();

    // The end record after the last page (writes no text).
    void EndOutput();

    const OutputState& State() const { return state_; }

  private:
    bool BeginOutputAt(IntPoint start);
    void SelectOutputPen(std::int8_t pen);
    bool OutputSegment(FloatPoint from, FloatPoint to, IntSegment& segment);
    bool RoundPlainStroke(FloatPoint from, FloatPoint to, IntSegment& segment);
    bool OutputPoint(FloatPoint p, IntPoint& out) const;

    // A point with its output coordinates: the end of the last stroke drawn. The next stroke
    // nearly always starts there, and so its start needs no second rounding.
    struct RoundedPoint {
        FloatPoint point;
        IntPoint output;
        bool known = false;
    };

    Writer& writer_;
    IntPoint shift_;
    OutputState state_;
    RoundedPoint lastStrokeEnd_;
};
