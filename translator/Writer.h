#pragma once
// The simple-HPGL writer: formats output records as text and buffers the text for the byte sink.
// It only formats: what to write, and when, is the output stage's decision.

#include "Failure.h"
#include "Geometry.h"
#include "Streams.h"

#include <cstddef>
#include <cstdint>

// One arc as the writer gets it under option F; the writer formats it at once.
struct ArcRecord {
    FloatPoint StartVector;  // centre to start, plotter units
    float Sweep = 0;         // signed, degrees
    FloatPoint Centre;
    FloatPoint End;
    IntPoint StartRounded;  // rounded and, under option S, shifted
    IntPoint CentreRounded;
    IntPoint EndRounded;
};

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

// How records are formatted.
struct WriterState {
    bool CompactOutput = false;
    const char* Terminator = ";";  // empty in the compact form
    bool CompactStart = true;      // the next draw opens a relative group
    IntPoint CompactLastPoint;     // relative draws are measured from here
};

// The normal (";"-terminated) or the compact form, at the start of its output.
WriterState MakeWriterState(bool compact);

// Longest record text: an arc with two 11-character numbers and a sweep of up to 3.4e38.
constexpr std::size_t RecordTextSize = 96;

// The text of one record (no terminating zero) into `text`, which has room for RecordTextSize
// bytes; returns its length. Updates the compact form's running point. An unknown kind ends the
// run (exit 252).
std::size_t FormatRecord(WriterState& w, const OutputRecord& record, char* text);

constexpr std::size_t OutputBlockSize = 16384;

// Records formatted straight into a 16384-byte block, which goes to the sink when full: no byte
// is copied twice. A sink that fails ends the run with exit 9 (1 when Ctrl-C cut the write).
class Writer {
  public:
    Writer(ByteSink& sink, StopRequest stop, bool compact);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void SetWriterMode(bool compact);

    // Formats one record and writes its text.
    void WriteRecord(const OutputRecord& record) { used_ += FormatRecord(state_, record, Reserve(RecordTextSize)); }

    // Writes text unchanged.
    void WriteText(const char* text, std::size_t length);

    // Hands the collected text to the sink.
    void Flush();

    // After a failure: what was written so far still goes to the sink, errors no longer matter.
    void FlushQuietly();

  private:
    // Room for `length` (at most the block) bytes at the end of the block.
    char* Reserve(std::size_t length) {
        if (length > OutputBlockSize - used_) Flush();
        return block_ + used_;
    }

    ByteSink& sink_;
    StopRequest stop_;
    WriterState state_;
    std::size_t used_ = 0;
    char block_[OutputBlockSize];
};
