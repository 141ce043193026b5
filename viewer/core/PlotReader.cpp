#include "PlotReader.h"

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>

#include "RetryIo.h"

namespace {

// Large enough that reading costs next to nothing beside the commands, small
// enough that a key is seen between two blocks at once.
constexpr std::size_t BlockSize = 1 << 18;
// A small file is read in one block of its own size (a file that grows
// meanwhile is still read whole, in more blocks).
constexpr std::size_t SmallestBlock = 1 << 12;

// Drops line breaks and blanks in place; returns the length kept. Eight bytes
// at a time are tested for any byte below '!' at once, and moved (or, before
// the first blank, left) as they are when there is none: most plots hold few
// blanks or none.
std::size_t DropBlanks(char* bytes, std::size_t size) {
    constexpr std::uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
    std::size_t kept = 0, i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        if (((word - Ones * '!') & ~word & Highs) == 0) {
            if (kept != i) std::memmove(bytes + kept, bytes + i, 8);
            kept += 8;
            continue;
        }
        for (std::size_t j = i; j < i + 8; ++j) {
            const char c = bytes[j];
            if (c != '\r' && c != '\n' && c != ' ') bytes[kept++] = c;
        }
    }
    for (; i < size; ++i) {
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
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    blockSize_ =
        fileSize < BlockSize ? std::max<std::size_t>(static_cast<std::size_t>(fileSize) + 1, SmallestBlock) : BlockSize;
    capacity_ = blockSize_;
    buffer_.reset(new (std::nothrow) char[capacity_]);
    if (!buffer_) return OpenStatus::Unreadable;
    return ReadBlock() ? OpenStatus::Ready : OpenStatus::Unreadable;
}

// Keeps the command being cut at the front of the buffer and reads the next
// block behind it; the buffer grows only for a command longer than a block,
// and at most to MaxCommandText and a block.
bool PlotReader::ReadBlock() {
    const std::size_t kept = size_ - command_;
    std::memmove(buffer_.get(), buffer_.get() + command_, kept);
    searchFrom_ -= command_;
    command_ = 0;
    size_ = kept;
    if (size_ > MaxCommandText && !ShortenCommand()) return false;
    if (capacity_ - size_ < blockSize_) {
        const std::size_t larger = size_ + blockSize_;
        std::unique_ptr<char[]> grown(new (std::nothrow) char[larger]);
        if (!grown) return false;
        std::memcpy(grown.get(), buffer_.get(), size_);
        buffer_ = std::move(grown);
        capacity_ = larger;
    }
    char* const block = buffer_.get() + size_;
    const ssize_t got = ReadRetrying(fd_.get(), block, blockSize_);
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

// Cuts the command at the front of the buffer (no ';' in it yet) down to its
// first three characters, a comma and its last two fields: the pen command
// reads the same, as does a longer command's end. Fails, marking the plot
// malformed, when what is left is still too long: one field alone is.
bool PlotReader::ShortenCommand() {
    char* const text = buffer_.get();
    constexpr std::size_t Head = 3;  // a ';' and the mnemonic, or the first command's first three
    std::size_t commas = 0, from = size_;
    while (from > Head && commas < 2) {
        if (text[--from] == ',') ++commas;
    }
    if (commas == 2 && from > Head) {
        // text[from] is the comma before the last two fields.
        std::memmove(text + Head, text + from, size_ - from);
        size_ = Head + (size_ - from);
        searchFrom_ = size_;
    }
    if (size_ <= MaxCommandText) return true;
    malformed_ = true;
    return false;
}

// Reads on until a command is complete; returns Block when a whole block
// brought none, so the pass can look for a key meanwhile.
PlotReader::Step PlotReader::NextAfterReading(std::string_view& command) {
    if (failed_) return malformed_ ? Step::Malformed : Step::Error;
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
            return malformed_ ? Step::Malformed : Step::Error;
        }
    }
}
