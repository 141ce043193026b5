#pragma once
// Reads the ZIP archive appended to a program file: the translator travels
// inside the viewer's own executable this way and is extracted when needed.
// Plain C++ and zlib, so the packaging tool shares it.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "FileDescriptor.h"

// An archive that cannot be read or a member that cannot be extracted; the
// text is the one message shown to the user.
class ZipError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file with no archive at its end at all (as opposed to a damaged one).
class NoArchiveError : public ZipError {
  public:
    using ZipError::ZipError;
};

// The member's file name inside the archive and in the private directory.
inline constexpr const char* TranslatorName = "Plovex.exe";

struct ZipMember {
    std::string Name;
    std::uint16_t Flags = 0;
    std::uint16_t Method = 0;  // 0 stored, 8 deflated
    std::uint32_t Crc32 = 0;
    std::uint64_t CompressedSize = 0;
    std::uint64_t UncompressedSize = 0;
    std::uint64_t LocalHeader = 0;  // true position in the file, displacement applied
};

class AppendedZip {
  public:
    // Opens `path` and reads the directory of the archive at its end. Recorded
    // offsets may count from the start of the file or from any other point
    // (usually the start of the appended archive): the displacement is found
    // from where the directory really lies. Throws ZipError.
    explicit AppendedZip(const std::string& path);
    AppendedZip(const AppendedZip&) = delete;
    AppendedZip& operator=(const AppendedZip&) = delete;
    ~AppendedZip() = default;

    const std::vector<ZipMember>& Members() const { return members_; }
    // Where the archive begins in the file: what precedes it is the program.
    std::uint64_t ArchiveStart() const { return archiveStart_; }
    // The member named exactly TranslatorName; a member that carries a path in
    // its name is refused, never extracted elsewhere. Throws ZipError.
    const ZipMember& Translator() const;
    // Writes the member's contents to `fd`, checking size and CRC-32; throws
    // ZipError (a damaged member) or std::system_error (a failed write).
    void ExtractTo(const ZipMember& member, int fd) const;

  private:
    std::vector<unsigned char> ReadAt(std::uint64_t offset, std::size_t length) const;
    std::uint64_t FindEndRecord(std::vector<unsigned char>& record) const;
    void ReadDirectory();
    ZipMember ReadEntry(const unsigned char* entry, std::uint64_t displacement) const;
    std::uint64_t DataStart(const ZipMember& member) const;
    [[noreturn]] void Damaged(const std::string& detail) const;

    std::string path_;
    FileDescriptor fd_;
    std::uint64_t size_ = 0;
    std::uint64_t directoryStart_ = 0;
    std::uint64_t archiveStart_ = 0;
    std::vector<ZipMember> members_;
};

// Path of the extracted translator in `dir`.
std::string TranslatorPath(const std::string& dir);

// Makes sure `dir` holds the translator carried by the archive in
// `archivePath` and returns its path. A copy already there is used only when
// its size and CRC-32 match the member; otherwise the member is extracted
// under a temporary name, checked, made executable (0700) and renamed into
// place, so a half-written or damaged translator is never run. Throws ZipError
// with a message fit for the user.
std::string DeployTranslator(const std::string& archivePath, const std::string& dir);

// Removes the extracted translator from `dir`; silent when it is missing or
// cannot be removed (for example while it still runs elsewhere).
void DeleteTranslator(const std::string& dir);
