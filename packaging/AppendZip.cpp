// Build step: zips a file as one deflated member and appends the archive to a
// program, replacing an archive appended before, so rebuilding never stacks
// archives. The result is written beside the program and renamed over it.
//
//   vellix_pack PROGRAM MEMBER-FILE MEMBER-NAME

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "AppendedZip.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Every error the tool raises is of this type; main prints its message after the program name and
// exits with 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The message ends with strerror(errno), so call this straight after the failing call, before
// anything else can change errno.
[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    throw Failure(what + " " + path + ": " + std::strerror(errno));
}

// Reads only the first `length` bytes. Pack uses this to take the program without an archive
// appended earlier. A file shorter than `length` fails with "cannot read".
Bytes ReadFile(const std::string& path, std::uint64_t length) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot open", path);
    Bytes data(length);
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(length))) Fail("cannot read", path);
    return data;
}

// ZIP fields are little-endian, so the low byte goes first: 0x0403 is written as 03 04.
void Put16(Bytes& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Negative window bits give raw deflate with no zlib header or trailer, which is what ZIP method 8
// stores. The buffer is deflateBound bytes long, so one Z_FINISH call must finish the stream; any
// other status is a failure.
Bytes Deflate(const Bytes& data) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Failure("deflate cannot start");
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<unsigned char*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&z, Z_FINISH);
    // Trims the buffer to what was produced, and does it before deflateEnd releases the stream.
    out.resize(z.total_out);
    deflateEnd(&z);
    if (status != Z_STREAM_END) throw Failure("deflate failed");
    return out;
}

// MS-DOS date and time of the member file's modification, local time.
std::uint32_t DosTime(std::time_t t) {
    // The date goes in the high half as year-since-1980 (7 bits), month (4 bits) and day (5 bits).
    // The time goes in the low half as hours, minutes and seconds/2: 13:45:30 gives 13<<11 | 45<<5
    // | 15 = 28079.
    std::tm tm{};
    localtime_r(&t, &tm);
    // Earlier years fall back to the packed date 33 (year offset 0, month 1, day 1) with time
    // zero.
    if (tm.tm_year < 80) return (1 << 5 | 1) << 16;  // the format starts at 1980-01-01
    unsigned date = static_cast<unsigned>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    unsigned time = static_cast<unsigned>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
    return date << 16 | time;
}

// `packed` holds the deflated bytes, while `crc` and `size` describe the uncompressed member file.
struct Member {
    std::string name;
    Bytes packed;
    std::uint32_t crc, size, dosTime;
};

// Local header and data, then the central directory and its end record.
// Offsets are recorded from the start of the whole file, as unzip expects.
Bytes Archive(const Member& m, std::uint64_t start) {
    // The start of the archive and the directory's offset are written as 32-bit fields, so a file
    // whose offsets would not fit is refused before the casts below truncate them.
    if (start + m.packed.size() > 0xFFFFFFF0u) throw Failure("the program is too large for a ZIP archive");
    // These are the fields the local header and the central directory entry share, in the same
    // order from "version needed" through "extra length". The directory entry writes its "version
    // made by" just before them.
    auto common = [&](Bytes& out) {
        Put16(out, 20);  // version needed: 2.0, deflate
        Put16(out, 0);   // flags
        Put16(out, 8);   // deflate
        Put32(out, m.dosTime);
        Put32(out, m.crc);
        Put32(out, static_cast<std::uint32_t>(m.packed.size()));
        Put32(out, m.size);
        Put16(out, static_cast<unsigned>(m.name.size()));
        Put16(out, 0);  // extra field length
    };
    Bytes out;
    Put32(out, 0x04034B50);
    common(out);
    out.insert(out.end(), m.name.begin(), m.name.end());
    out.insert(out.end(), m.packed.begin(), m.packed.end());

    // The directory's offset within this archive; start is added to it for the end record.
    std::size_t directory = out.size();
    Put32(out, 0x02014B50);
    Put16(out, 3 << 8 | 20);  // made on Unix, so the mode below counts
    common(out);
    Put16(out, 0);  // comment length
    Put16(out, 0);  // disk
    Put16(out, 0);  // internal attributes
    // External attributes carry the Unix mode in the high 16 bits: a regular file, mode 0755, so
    // extraction can restore it as executable.
    Put32(out, static_cast<std::uint32_t>(S_IFREG | 0755) << 16);
    // The local header is the first byte after the program, so its offset in the whole file is
    // start.
    Put32(out, static_cast<std::uint32_t>(start));
    out.insert(out.end(), m.name.begin(), m.name.end());

    std::size_t directorySize = out.size() - directory;
    Put32(out, 0x06054B50);
    // Both disk numbers are 0, then one entry on this disk and one entry in all.
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, static_cast<std::uint32_t>(directorySize));
    Put32(out, static_cast<std::uint32_t>(start + directory));
    Put16(out, 0);  // comment length
    return out;
}

// Sizes of 0xFFFFFFFF and up are refused so the uncompressed size fits its 32-bit field. crc32
// seeded with 0 gives the standard CRC-32.
Member ReadMember(const std::string& path, const std::string& name) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) Fail("cannot read", path);
    if (static_cast<std::uint64_t>(st.st_size) >= 0xFFFFFFFFu) throw Failure(path + " is too large");
    Bytes data = ReadFile(path, static_cast<std::uint64_t>(st.st_size));
    std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
    return {name, Deflate(data), crc, static_cast<std::uint32_t>(data.size()), DosTime(st.st_mtime)};
}

// Length of the program itself: the file without an archive appended before.
std::uint64_t ProgramLength(const std::string& path, std::uint64_t fileSize) {
    try {
        return AppendedZip(path).ArchiveStart();
    } catch (const NoArchiveError&) {
        return fileSize;
    }
}

// write may take fewer bytes than asked, so the loop resumes at `done`; a call interrupted by a
// signal is retried.
void WriteAll(int fd, const Bytes& data, const std::string& path) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail("cannot write", path);
        done += static_cast<std::size_t>(n);
    }
}

// The archive is built with start = length, so its offsets count from the start of the new file.
// The temporary file sits beside the program, so rename replaces it within one filesystem. fchmod
// sets the mode again because open's mode is reduced by the umask. fd is set to -1 once closed, so
// the handler never closes it twice. On any failure the temporary file is removed and the program
// is left as it was.
void Pack(const std::string& program, const std::string& memberPath, const std::string& name) {
    struct stat st;
    if (::stat(program.c_str(), &st) != 0) Fail("cannot read", program);
    std::uint64_t length = ProgramLength(program, static_cast<std::uint64_t>(st.st_size));
    Bytes out = ReadFile(program, length);
    Bytes archive = Archive(ReadMember(memberPath, name), length);
    out.insert(out.end(), archive.begin(), archive.end());

    std::string temp = program + ".packing";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777);
    if (fd < 0) Fail("cannot create", temp);
    try {
        WriteAll(fd, out, temp);
        if (::fchmod(fd, st.st_mode & 07777) != 0 || ::close(fd) != 0) Fail("cannot write", temp);
        fd = -1;
        if (::rename(temp.c_str(), program.c_str()) != 0) Fail("cannot replace", program);
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
}

}  // namespace

// Exits with 2 for wrong usage, 1 for a failed pack and 0 for success.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PROGRAM MEMBER-FILE MEMBER-NAME\n", argv[0]);
        return 2;
    }
    try {
        Pack(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
