#pragma once
// Clipping and the simple-HPGL writer: where every drawing of the translator becomes text.

#include "Geometry.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

struct ArcRecord;  // Arc.h

enum RecordKind : std::int16_t {
    RecordInit = 0,
    RecordPageEnd = 1,
    RecordMove = 2,
    RecordDraw = 3,
    RecordPen = 4,
    RecordArc = 5,
    RecordEnd = 6,
};

// The unit handed to WriteRecord; which fields count depends on the kind.
struct OutputRecord {
    std::int16_t Kind = RecordInit;
    std::int8_t Pen = 0;             // Pen
    std::int32_t X = 0, Y = 0;       // Move, Draw
    const ArcRecord* Arc = nullptr;  // Arc: rounded centre and end, sweep
};

// What the output has seen so far.
struct OutputState {
    bool PageOpen = false;           // a page's IN is written and its trailer is due
    bool OutputStarted = false;      // at least one page was begun in this run
    IntPoint LastOutputPoint;        // where the output's pen stands
    std::int8_t LastOutputPen = -1;  // pen last written on this page; -1 after its IN
};

// How records are formatted.
struct WriterState {
    bool CompactOutput = false;
    const char* Terminator = ";";  // empty in the compact form
    bool CompactStart = true;      // the next draw opens a relative group
    IntPoint CompactLastPoint;     // relative draws are measured from here
};

extern OutputState Output;
extern WriterState Writer;

// floor(t) for |t| below 2^63: the truncation, less one for a negative fraction. It runs for
// nearly every coordinate written, and the correction is taken without a branch because signs
// come mixed.
inline std::int64_t Floor(double t) {
    const auto truncated = static_cast<std::int64_t>(t);
    return truncated - static_cast<std::int64_t>(static_cast<double>(truncated) > t);
}

// floor(v + 0.5) as a whole number; false when |v + 0.5| reaches 2^52 (or is infinite, or not
// a number), where every double is whole already.
inline bool RoundedWhole(double v, std::int64_t& whole) {
    const double t = v + 0.5;
    if (!(std::fabs(t) < 4503599627370496.0)) return false;
    whole = Floor(t);
    return true;
}

// floor(v + 0.5): halves go up (10.5 -> 11, -10.5 -> -10). Values outside the 32-bit range
// saturate (NaN gives 0); PlotSegment cuts strokes first so that it never relies on that.
std::int32_t RoundCoord(float v);

// Cuts the segment to the inclusive window, in place. False when nothing of it lies inside.
bool ClipSegment(IntSegment& segment, const ClipRect& window);

// Writes the records a clipped stroke needs: a new page, a pen-up move, a pen change, the draw.
void EmitSegment(const IntSegment& segment);

// The shared start of a stroke or an arc at `start`: opens a page when none is open and moves
// the output pen there when it stands elsewhere. Returns true when a move was written.
bool BeginOutputAt(IntPoint start);

// Writes a pen change when the output's pen is not the selected pen.
void SelectOutputPen();

// Longest record text: an arc with two 11-character numbers and a sweep of up to 3.4e38.
constexpr std::size_t RecordTextSize = 96;

// The text of one record (no terminating zero) into `text`, which has room for RecordTextSize
// bytes; returns its length. Updates the compact form's running point. An unknown kind ends the
// run (exit 252).
std::size_t FormatRecord(const OutputRecord& record, char* text);

// Formats one record and writes its text.
void WriteRecord(const OutputRecord& record);

// Sets the form (normal or compact); once at the start of the run.
void SetWriterMode(bool compact);

// No page open, no output begun.
void ResetOutput();

// Closes the open page with its trailer (PG, AF, NR and the end of input).
void EndPage();

// The end record after the last page (writes no text).
void EndOutput();
