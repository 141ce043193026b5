#pragma once
// The input cursor: the byte source read in 16384-byte blocks and handed out one byte at a time.

#include "Failure.h"
#include "Streams.h"

#include <cstddef>

constexpr int EndOfInput = -1;
constexpr std::size_t FileBufferSize = 16384;

class InputCursor {
  public:
    InputCursor(ByteSource& source, StopRequest stop) : source_(source), stop_(stop) {}
    InputCursor(const InputCursor&) = delete;
    InputCursor& operator=(const InputCursor&) = delete;

    // Next input byte 1..255 (bytes of value 0 are skipped), or EndOfInput. Runs once per input
    // byte, so its common case is inline and works on two pointers alone.
    int ReadChar() {
        if (next_ != end_) {
            const int c = *next_++;
            if (c != 0) return c;
        }
        return ReadCharSlow();
    }

    // The same as `for (; '0' <= c && c <= '9'; c = ReadChar()) onDigit(c - '0'); return c;` but
    // with the cursor kept in a register while the digits last in the buffer: most bytes of a
    // plot are the digits of its coordinates.
    template <typename OnDigit>
    int ReadDigits(int c, OnDigit onDigit) {
        while (c >= '0' && c <= '9') {
            onDigit(static_cast<unsigned>(c - '0'));
            const unsigned char* next = next_;
            const unsigned char* const end = end_;
            for (; next != end; ++next) {
                const unsigned digit = *next - unsigned{'0'};  // any other byte wraps above 9
                if (digit > 9) break;
                onDigit(digit);
            }
            // The byte after the digits, taken from the cursor at hand when ReadChar's common
            // case holds, rather than stored and loaded again.
            if (next != end && *next != 0) {
                next_ = next + 1;
                return *next;
            }
            next_ = next;
            c = ReadChar();
        }
        return c;
    }

    // How many bytes of the input were taken so far (zero bytes included).
    long long Position() const { return bufferStart_ + (next_ - buffer_); }

    // The input's length for the progress line, 0 when unknown.
    long long Size() const { return source_.Size(); }

  private:
    // Refills the buffer (polling for a stop once per block, so that Ctrl-C ends even a run
    // through endless zero bytes), skips zero bytes, reports the end and read errors.
    int ReadCharSlow();
    bool FillBuffer();

    ByteSource& source_;
    StopRequest stop_;
    unsigned char buffer_[FileBufferSize];
    const unsigned char* next_ = buffer_;  // next byte of the buffer to hand out
    const unsigned char* end_ = buffer_;   // end of the bytes in the buffer
    long long bufferStart_ = 0;            // input offset of the buffer's first byte
};
