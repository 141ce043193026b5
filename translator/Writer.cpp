#include "Writer.h"

#include "Arc.h"
#include "Frame.h"
#include "State.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

OutputState Output;
WriterState Writer;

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

// ---- formatting --------------------------------------------------------------------------

char* AppendText(char* p, const char* text) {
    while (*text != '\0') *p++ = *text++;
    return p;
}

// A fixed word: its length is known, so it is copied at once.
template <std::size_t N>
char* AppendWord(char* p, const char (&word)[N]) {
    std::memcpy(p, word, N - 1);
    return p + (N - 1);
}

// "00" .. "99": numbers are written two digits at a time, one of the writer's hot spots.
constexpr auto DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// One or two digits (v < 100).
char* AppendSmall(char* p, std::uint32_t v) {
    if (v < 10) {
        *p = static_cast<char>('0' + v);
        return p + 1;
    }
    std::memcpy(p, &DigitPairs[2 * v], 2);
    return p + 2;
}

// Exactly two digits, a leading zero included (v < 100).
char* AppendPair(char* p, std::uint32_t v) {
    std::memcpy(p, &DigitPairs[2 * v], 2);
    return p + 2;
}

// Up to four digits (v < 10000).
char* AppendUpToFour(char* p, std::uint32_t v) {
    if (v < 100) return AppendSmall(p, v);
    return AppendPair(AppendSmall(p, v / 100), v % 100);
}

// Exactly four digits, leading zeros included (v < 10000).
char* AppendFour(char* p, std::uint32_t v) {
    return AppendPair(AppendPair(p, v / 100), v % 100);
}

// The digits from the front, two at a time after the leading one or two: no count of the
// digits beforehand, and no loop whose length the predictor has to guess.
char* AppendDigits(char* p, std::uint32_t v) {
    if (v < 10000) return AppendUpToFour(p, v);
    if (v < 100000000) return AppendFour(AppendUpToFour(p, v / 10000), v % 10000);
    return AppendFour(AppendFour(AppendSmall(p, v / 100000000), v / 10000 % 10000), v % 10000);
}

char* AppendInt(char* p, std::int32_t value) {
    std::uint32_t v = static_cast<std::uint32_t>(value);
    if (value < 0) {
        *p++ = '-';
        v = 0u - v;
    }
    return AppendDigits(p, v);
}

// A "," before a value, left out where the value's own "-" separates it.
char* AppendSigned(char* p, std::int32_t value) {
    if (value >= 0) *p++ = ',';
    return AppendInt(p, value);
}

// "x,y;" of a Move or Draw in the normal form: both separators always written.
char* AppendPoint(char* p, std::int32_t x, std::int32_t y) {
    p = AppendInt(p, x);
    *p++ = ',';
    p = AppendInt(p, y);
    return AppendWord(p, ";");
}

// ---- the text of each record kind ------------------------------------------------------
// Compact form: a move or pen change opens a relative group that the following draws extend.

char* FormatInit(char* p) {
    return AppendText(AppendWord(p, "IN"), Writer.Terminator);
}

char* FormatPageEnd(char* p) {
    p = AppendText(AppendWord(p, "PU0,0"), Writer.Terminator);
    p = AppendText(AppendWord(p, "SP0"), Writer.Terminator);
    return AppendWord(p, "PG;");
}

char* FormatMove(char* p, std::int32_t x, std::int32_t y) {
    if (!Writer.CompactOutput) return AppendPoint(AppendWord(p, "PU"), x, y);
    p = AppendSigned(AppendInt(AppendWord(p, "PUPA"), x), y);
    Writer.CompactLastPoint = {x, y};
    Writer.CompactStart = true;
    return p;
}

char* FormatDraw(char* p, std::int32_t x, std::int32_t y) {
    if (!Writer.CompactOutput) return AppendPoint(AppendWord(p, "PD"), x, y);
    const auto dx = static_cast<std::int32_t>(std::int64_t{x} - Writer.CompactLastPoint.x);
    const auto dy = static_cast<std::int32_t>(std::int64_t{y} - Writer.CompactLastPoint.y);
    Writer.CompactLastPoint = {x, y};
    p = Writer.CompactStart ? AppendInt(AppendWord(p, "PDPR"), dx) : AppendSigned(p, dx);
    Writer.CompactStart = false;
    return AppendSigned(p, dy);
}

char* FormatPen(char* p, std::int8_t pen) {
    p = AppendInt(AppendWord(p, "SP"), pen);
    if (!Writer.CompactOutput) return AppendWord(p, ";");
    Writer.CompactStart = true;
    return p;
}

char* FormatArc(char* p, const ArcRecord& arc) {
    p = AppendText(AppendWord(p, "PD"), Writer.Terminator);
    p = AppendSigned(AppendInt(AppendWord(p, "AA"), arc.CentreRounded.x), arc.CentreRounded.y);
    if (arc.Sweep >= 0) *p++ = ',';
    // Any float fits: at most 39 digits, sign, point and one decimal.
    p += std::snprintf(p, 48, "%.1f", static_cast<double>(arc.Sweep));
    p = AppendText(p, Writer.Terminator);
    if (Writer.CompactOutput) {
        Writer.CompactLastPoint = arc.EndRounded;
        Writer.CompactStart = true;
    }
    return p;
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

bool BeginOutputAt(IntPoint start) {
    if (!Output.PageOpen) {
        WriteRecord({RecordInit});
        Output.PageOpen = true;
        Output.OutputStarted = true;
        Output.LastOutputPen = -1;
        // Differ from the start, so that the page always begins with a move.
        Output.LastOutputPoint = {start.x == INT32_MIN ? start.x + 1 : start.x - 1, start.y};
    }
    if (start == Output.LastOutputPoint) return false;
    Output.LastOutputPoint = start;
    WriteRecord({RecordMove, 0, start.x, start.y});
    return true;
}

void SelectOutputPen() {
    if (Output.LastOutputPen == Plotter.SelectedPen) return;
    Output.LastOutputPen = Plotter.SelectedPen;
    WriteRecord({RecordPen, Plotter.SelectedPen});
}

void EmitSegment(const IntSegment& s) {
    const bool moved = BeginOutputAt({s.x0, s.y0});
    const IntPoint end{s.x1, s.y1};
    // Nothing new: the output pen already stands at the end. After a move a zero-length
    // stroke is still a dot.
    if (!moved && end == Output.LastOutputPoint) return;
    SelectOutputPen();
    Output.LastOutputPoint = end;
    WriteRecord({RecordDraw, 0, end.x, end.y});
}

std::size_t FormatRecord(const OutputRecord& record, char* text) {
    char* end = text;
    switch (record.Kind) {
        case RecordInit:
            end = FormatInit(text);
            break;
        case RecordPageEnd:
            end = FormatPageEnd(text);
            break;
        case RecordMove:
            end = FormatMove(text, record.X, record.Y);
            break;
        case RecordDraw:
            end = FormatDraw(text, record.X, record.Y);
            break;
        case RecordPen:
            end = FormatPen(text, record.Pen);
            break;
        case RecordArc:
            end = FormatArc(text, *record.Arc);
            break;
        case RecordEnd:
            break;
        default:
            Fatal(ExitBadRecordKind, record.Kind);
    }
    return static_cast<std::size_t>(end - text);
}

// Formatted in place at the end of the output: a record is written once, never copied.
void WriteRecord(const OutputRecord& record) {
    CommitText(FormatRecord(record, ReserveText(RecordTextSize)));
}

void SetWriterMode(bool compact) {
    Writer = WriterState{};
    Writer.CompactOutput = compact;
    Writer.Terminator = compact ? "" : ";";
}

void ResetOutput() {
    Output = OutputState{};
}

void EndPage() {
    if (!Output.PageOpen) return;
    WriteRecord({RecordPageEnd});
    Output.PageOpen = false;
}

void EndOutput() {
    if (Output.OutputStarted) WriteRecord({RecordEnd});
}
