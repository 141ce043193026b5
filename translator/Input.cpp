#include "Input.h"

int InputCursor::ReadCharSlow() {
    for (;;) {
        if (next_ == end_ && !FillBuffer()) return EndOfInput;
        const int c = *next_++;
        if (c != 0) return c;
    }
}

bool InputCursor::FillBuffer() {
    if (end_ != buffer_) stop_.Poll();
    bufferStart_ += end_ - buffer_;
    next_ = end_ = buffer_;
    for (;;) {
        errno = 0;
        const long got = source_.Read(buffer_, sizeof buffer_);
        if (got > 0) {
            end_ = buffer_ + got;
            return true;
        }
        if (got == 0) return false;
        // A read cut short by a signal: the user's request to stop ends the run, any other
        // signal only retries the read.
        if (errno != EINTR) Fatal(ExitReadError);
        stop_.Poll();
    }
}
