#include "Writer.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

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

char* FormatInit(const WriterState& w, char* p) {
    return AppendText(AppendWord(p, "IN"), w.Terminator);
}

char* FormatPageEnd(const WriterState& w, char* p) {
    p = AppendText(AppendWord(p, "PU0,0"), w.Terminator);
    p = AppendText(AppendWord(p, "SP0"), w.Terminator);
    return AppendWord(p, "PG;");
}

char* FormatMove(WriterState& w, char* p, std::int32_t x, std::int32_t y) {
    if (!w.CompactOutput) return AppendPoint(AppendWord(p, "PU"), x, y);
    p = AppendSigned(AppendInt(AppendWord(p, "PUPA"), x), y);
    w.CompactLastPoint = {x, y};
    w.CompactStart = true;
    return p;
}

char* FormatDraw(WriterState& w, char* p, std::int32_t x, std::int32_t y) {
    if (!w.CompactOutput) return AppendPoint(AppendWord(p, "PD"), x, y);
    const auto dx = static_cast<std::int32_t>(std::int64_t{x} - w.CompactLastPoint.x);
    const auto dy = static_cast<std::int32_t>(std::int64_t{y} - w.CompactLastPoint.y);
    w.CompactLastPoint = {x, y};
    p = w.CompactStart ? AppendInt(AppendWord(p, "PDPR"), dx) : AppendSigned(p, dx);
    w.CompactStart = false;
    return AppendSigned(p, dy);
}

char* FormatPen(WriterState& w, char* p, std::int8_t pen) {
    p = AppendInt(AppendWord(p, "SP"), pen);
    if (!w.CompactOutput) return AppendWord(p, ";");
    w.CompactStart = true;
    return p;
}

char* FormatArc(WriterState& w, char* p, const ArcRecord& arc) {
    p = AppendText(AppendWord(p, "PD"), w.Terminator);
    p = AppendSigned(AppendInt(AppendWord(p, "AA"), arc.CentreRounded.x), arc.CentreRounded.y);
    if (arc.Sweep >= 0) *p++ = ',';
    // Any float fits: at most 39 digits, sign, point and one decimal.
    p += std::snprintf(p, 48, "%.1f", static_cast<double>(arc.Sweep));
    p = AppendText(p, w.Terminator);
    if (w.CompactOutput) {
        w.CompactLastPoint = arc.EndRounded;
        w.CompactStart = true;
    }
    return p;
}

}  // namespace

std::size_t FormatRecord(WriterState& w, const OutputRecord& record, char* text) {
    char* end = text;
    switch (record.Kind) {
        case RecordInit:
            end = FormatInit(w, text);
            break;
        case RecordPageEnd:
            end = FormatPageEnd(w, text);
            break;
        case RecordMove:
            end = FormatMove(w, text, record.X, record.Y);
            break;
        case RecordDraw:
            end = FormatDraw(w, text, record.X, record.Y);
            break;
        case RecordPen:
            end = FormatPen(w, text, record.Pen);
            break;
        case RecordArc:
            end = FormatArc(w, text, *record.Arc);
            break;
        case RecordEnd:
            break;
        default:
            Fatal(ExitBadRecordKind, record.Kind);
    }
    return static_cast<std::size_t>(end - text);
}

WriterState MakeWriterState(bool compact) {
    WriterState w;
    w.CompactOutput = compact;
    w.Terminator = compact ? "" : ";";
    return w;
}

Writer::Writer(ByteSink& sink, StopRequest stop, bool compact) : sink_(sink), stop_(stop) {
    SetWriterMode(compact);
}

void Writer::SetWriterMode(bool compact) {
    state_ = MakeWriterState(compact);
}

void Writer::Flush() {
    const std::size_t used = used_;
    used_ = 0;
    if (used != 0 && !sink_.Write(block_, used)) {
        // A write cut short by Ctrl-C is the user's stop, not a failing disk.
        if (errno == EINTR) stop_.Poll();
        Fatal(ExitWriteError);
    }
}

void Writer::FlushQuietly() {
    const std::size_t used = used_;
    used_ = 0;
    if (used != 0) sink_.Write(block_, used);
}

void Writer::WriteText(const char* text, std::size_t length) {
    while (length > 0) {
        const std::size_t n = length < OutputBlockSize ? length : OutputBlockSize;
        std::memcpy(Reserve(n), text, n);
        used_ += n;
        text += n;
        length -= n;
    }
}
