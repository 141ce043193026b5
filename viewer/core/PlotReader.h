#pragma once
// Reads a simple-HPGL file in blocks as a pass goes and cuts it into commands,
// so memory stays the same whatever the file's size, and a 0 byte ends the
// reading at once. Line breaks and blanks carry no meaning anywhere, not even
// inside numbers, and are dropped as each block comes in.
//
// A pen command is a mnemonic and a pair of numbers; fields before the last
// two are ignored, so a command may be long. A command that outgrows the
// bound below keeps only its first three characters and its last two fields,
// which is all that decides what it does; one field longer than the bound is
// malformed. The buffer thus never holds more than the bound and one block.

#include <QString>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "FileDescriptor.h"

class PlotReader {
  public:
    enum class OpenStatus { Missing, Unreadable, Ready };
    enum class Step {
        Command,    // `command` holds the next command
        Block,      // a block was read and no command is complete yet
        End,        // the data ended; text after the last ';' is never a command
        Error,      // the file could not be read on
        Malformed,  // one field of a command is longer than MaxCommandText
    };

    // Longer than any sane number, even one padded with zeros.
    static constexpr std::size_t MaxCommandText = std::size_t{1} << 18;

    // Only a regular file counts as existing: a directory, device or pipe named
    // as a plot is treated as no file, which also keeps an endless device such
    // as /dev/zero from hanging the viewer. Reads the first block.
    OpenStatus Open(const QString& fileName);
    // The next command: its text including its leading ';' (none for the first).
    // The view stays valid until the next call.
    Step Next(std::string_view& command) {
        // Inline for the common case, a command complete in the buffer.
        if (const auto* semicolon =
                static_cast<const char*>(std::memchr(buffer_.get() + searchFrom_, ';', size_ - searchFrom_))) {
            const auto end = static_cast<std::size_t>(semicolon - buffer_.get());
            command = std::string_view(buffer_.get() + command_, end - command_);
            command_ = end;
            searchFrom_ = end + 1;
            return Step::Command;
        }
        return NextAfterReading(command);
    }

    // Bytes of the file read so far.
    std::size_t BytesRead() const { return bytesRead_; }
    // Bytes the buffer holds room for: bounded whatever the file.
    std::size_t Capacity() const { return capacity_; }

  private:
    Step NextAfterReading(std::string_view& command);
    bool ReadBlock();
    bool ShortenCommand();

    FileDescriptor fd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t blockSize_ = 0;   // bytes read at a time
    std::size_t size_ = 0;        // prepared bytes in the buffer
    std::size_t command_ = 0;     // where the command being cut starts
    std::size_t searchFrom_ = 0;  // where its ending ';' is looked for
    std::size_t bytesRead_ = 0;
    bool ended_ = false;      // a 0 byte or the end of the file was met
    bool failed_ = false;     // a read failed, or a command was malformed
    bool malformed_ = false;  // a field outgrew MaxCommandText
};
