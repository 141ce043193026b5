/*
 * Implements the memory and file-descriptor sources and sinks declared in Streams.h, and formats
 * one message into a fixed stack buffer before handing it to a diagnostic sink.
 */
#include "Streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

void SendFormattedMessage(DiagnosticSink& sink, std::size_t room, const char* format, va_list args) {
    char line[MaxMessageLine];
    if (room > sizeof line) room = sizeof line;
    const int n = std::vsnprintf(line, room, format, args);
    // vsnprintf returns the length the whole message would have had, so a cut message is sent with
    // only the bytes actually stored: with room 10 and a 25-character message, n is 25 and 9 bytes
    // go out. An empty result or a formatting error sends nothing.
    if (n > 0) sink.Message({line, static_cast<std::size_t>(n) < room ? static_cast<std::size_t>(n) : room - 1});
}

long MemorySource::Read(unsigned char* buffer, std::size_t size) {
    const std::size_t n = size < bytes_.size() ? size : bytes_.size();
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return static_cast<long>(n);
}

// A stream that cannot seek (a pipe, a FIFO) counts as empty for the progress line, so it shows
// 100 at once instead of a wrong figure.
FdSource::FdSource(int fd) : fd_(fd) {
    const off_t size = lseek(fd, 0, SEEK_END);
    if (size > 0) size_ = size;
    lseek(fd, 0, SEEK_SET);
}

long FdSource::Read(unsigned char* buffer, std::size_t size) {
    return static_cast<long>(read(fd_, buffer, size));
}

bool StringSink::Write(const char* bytes, std::size_t size) {
    // Comparing against the room left, rather than adding to the current size, cannot overflow,
    // even with the default npos limit.
    if (size > limit_ - text_.size()) {
        errno = EFBIG;
        return false;
    }
    text_.append(bytes, size);
    return true;
}

bool FdSink::Write(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd_, bytes, size);
        if (n < 0) {
            // A partial write loops on with the rest of the bytes.
            if (errno == EINTR && (stop_ == nullptr || *stop_ == 0)) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
