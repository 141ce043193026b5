#pragma once
// read() and write() retried when a signal interrupts them, so no caller has
// to spell the loop out again.

#include <cerrno>
#include <cstddef>
#include <sys/types.h>
#include <unistd.h>

// One read(): what read() returns, never -1 with EINTR.
inline ssize_t ReadRetrying(int fd, void* buffer, std::size_t size) {
    ssize_t got;
    do {
        got = ::read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

// One pread(): what pread() returns, never -1 with EINTR.
inline ssize_t PreadRetrying(int fd, void* buffer, std::size_t size, off_t offset) {
    ssize_t got;
    do {
        got = ::pread(fd, buffer, size, offset);
    } while (got < 0 && errno == EINTR);
    return got;
}

// Writes all of `data`; false (errno set) when a write fails or writes nothing.
inline bool WriteAllRetrying(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, at, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        at += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}
