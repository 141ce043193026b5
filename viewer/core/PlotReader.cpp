#include "PlotReader.h"

#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>

#include "RetryIo.h"

namespace {

// Large enough that reading costs next to nothing beside the commands, small
// enough that a key is seen between two blocks at once.
constexpr std::size_t BlockSize = 1 << 18;

// Drops line breaks and blanks in place; returns the length kept.
std::size_t DropBlanks(char* bytes, std::size_t size) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n' && c != ' ') bytes[kept++] = c;
    }
    return kept;
}

}  // namespace

PlotReader::OpenStatus PlotReader::Open(const QString& fileName) {
    fd_ = FileDescriptor(::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd_.get() < 0) {
        return errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? OpenStatus::Missing : OpenStatus::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0 || !S_ISREG(info.st_mode)) return OpenStatus::Missing;
    capacity_ = BlockSize;
    buffer_.reset(new (std::nothrow) char[capacity_]);
    if (!buffer_) return OpenStatus::Unreadable;
    return ReadBlock() ? OpenStatus::Ready : OpenStatus::Unreadable;
}

// Keeps the command being cut at the front of the buffer and reads the next
// block behind it; the buffer grows only for a command longer than a block.
bool PlotReader::ReadBlock() {
    const std::size_t kept = size_ - command_;
    std::memmove(buffer_.get(), buffer_.get() + command_, kept);
    searchFrom_ -= command_;
    command_ = 0;
    size_ = kept;
    if (capacity_ - size_ < BlockSize) {
        const std::size_t larger = size_ + BlockSize;
        std::unique_ptr<char[]> grown(new (std::nothrow) char[larger]);
        if (!grown) return false;
        std::memcpy(grown.get(), buffer_.get(), size_);
        buffer_ = std::move(grown);
        capacity_ = larger;
    }
    char* const block = buffer_.get() + size_;
    const ssize_t got = ReadRetrying(fd_.get(), block, BlockSize);
    if (got < 0) return false;
    if (got == 0) ended_ = true;
    std::size_t length = static_cast<std::size_t>(got);
    bytesRead_ += length;
    if (const auto* zero = static_cast<const char*>(std::memchr(block, 0, length))) {
        length = static_cast<std::size_t>(zero - block);
        ended_ = true;
    }
    if (ended_) fd_.Close();
    size_ += DropBlanks(block, length);
    return true;
}

// Reads on until a command is complete; returns Block when a whole block
// brought none, so the pass can look for a key meanwhile.
PlotReader::Step PlotReader::NextAfterReading(std::string_view& command) {
    if (failed_) return Step::Error;
    for (bool blockRead = false;; blockRead = true) {
        const char* const data = buffer_.get();
        if (const auto* semicolon =
                static_cast<const char*>(std::memchr(data + searchFrom_, ';', size_ - searchFrom_))) {
            const auto end = static_cast<std::size_t>(semicolon - data);
            command = std::string_view(data + command_, end - command_);
            command_ = end;
            searchFrom_ = end + 1;
            return Step::Command;
        }
        searchFrom_ = size_;  // no ';' in what is there: look only in what comes
        if (ended_) return Step::End;
        if (blockRead) return Step::Block;
        if (!ReadBlock()) {
            failed_ = true;
            return Step::Error;
        }
    }
}
