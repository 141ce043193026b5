// The appended-archive reader over arbitrary bytes: the file a program carries may be damaged
// or made up. Beyond not crashing, what the reader returns must hold: the translator member is
// named exactly (never with a path), members lie inside the file, and a member that extracts
// without an error has exactly the size and CRC-32 its directory records.

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "AppendedZip.h"
#include "FuzzCheck.h"

namespace {

// An anonymous in-memory file, reused by every run: the reader takes a path.
struct MemoryFile {
    int fd = ::memfd_create("fuzz", MFD_CLOEXEC);
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd); }

    void Fill(const std::uint8_t* data, std::size_t size) const {
        FUZZ_CHECK(fd >= 0 && ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0, "memory file");
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            FUZZ_CHECK(n > 0, "memory file write");
            done += static_cast<std::size_t>(n);
        }
    }
    std::vector<unsigned char> Contents() const {
        std::vector<unsigned char> bytes(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)));
        FUZZ_CHECK(::pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()), "read back");
        return bytes;
    }
};

void CheckExtraction(const AppendedZip& zip, const ZipMember& member, const MemoryFile& out) {
    out.Fill(nullptr, 0);
    try {
        zip.ExtractTo(member, out.fd);
    } catch (const ZipError&) {
        return;  // damaged: refused with a message, as it must be
    }
    const std::vector<unsigned char> bytes = out.Contents();
    FUZZ_CHECK(bytes.size() == member.UncompressedSize, "extracted size differs from the recorded size");
    const uLong crc = crc32(crc32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size()));
    FUZZ_CHECK(crc == member.Crc32, "extracted member fails the recorded CRC-32");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const MemoryFile input, output;
    input.Fill(data, size);
    try {
        const AppendedZip zip(input.Path());
        FUZZ_CHECK(zip.ArchiveStart() <= size, "archive starts past the end of the file");
        for (const ZipMember& member : zip.Members()) {
            FUZZ_CHECK(member.LocalHeader < size, "member header outside the file");
            CheckExtraction(zip, member, output);
        }
        try {
            const ZipMember& translator = zip.Translator();
            FUZZ_CHECK(translator.Name == TranslatorName, "translator member taken under another name");
        } catch (const ZipError&) {
        }
    } catch (const ZipError&) {
        // No archive, or a damaged one: a message, never a crash.
    }
    return 0;
}
