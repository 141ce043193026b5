/*
 * Finds the ZIP end record at a file's tail, reads the central directory into ZipMember entries,
 * and extracts the translator member to a descriptor while checking its size and CRC-32. The
 * constructor opens and sizes the file, then ReadDirectory calls FindEndRecord and calls ReadEntry
 * once per entry. ExtractTo calls DataStart, then streams blocks through Inflater into MemberSink.
 * Every file read passes ReadAt's bounds check, and every layout problem ends in Damaged.
 * DeployTranslator reuses a copy that MatchesMember accepts, or writes a new one through
 * ExtractInto.
 */
#include "AppendedZip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "RetryIo.h"

namespace {

// Record signatures and fixed record sizes as the ZIP format defines them. MaxComment is the
// largest comment its 16-bit length field can announce.
constexpr std::uint32_t LocalSignature = 0x04034B50;
constexpr std::uint32_t CentralSignature = 0x02014B50;
constexpr std::uint32_t EndSignature = 0x06054B50;
constexpr std::size_t LocalSize = 30;
constexpr std::size_t CentralSize = 46;
constexpr std::size_t EndSize = 22;
constexpr std::size_t MaxComment = 0xFFFF;
constexpr std::size_t Chunk = 65536;

// ZIP fields are little-endian: byte 0 is the lowest.
std::uint16_t Get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(Get16(p)) | static_cast<std::uint32_t>(Get16(p + 2)) << 16;
}

// Reads errno when called, so it must follow the failing call before anything else can change
// errno.
[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void WriteAll(int fd, const unsigned char* data, std::size_t length) {
    if (!WriteAllRetrying(fd, data, length)) ThrowErrno("write");
}

// Splits at either kind of slash, so a name written with backslashes is also seen to carry a path.
std::string BaseName(const std::string& name) {
    std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Receives a member's bytes: writes them, counts them and sums their CRC-32.
// Stops writing at the recorded size, so a lying member cannot fill the disk.
struct MemberSink {
    int fd;
    // The member's recorded uncompressed size; no byte beyond it is written.
    std::uint64_t limit;
    std::uint64_t written = 0;
    uLong crc = crc32(0, nullptr, 0);
    bool tooLarge = false;

    void Write(const unsigned char* data, std::size_t length) {
        // Compares with what is left rather than with written + length, so the sum cannot
        // overflow, and a block that would cross the limit is dropped whole. Example: with limit
        // 100, written 90 and length 20, none of the 20 bytes is written.
        if (length > limit - written) {
            tooLarge = true;
            return;
        }
        WriteAll(fd, data, length);
        crc = crc32(crc, data, static_cast<uInt>(length));
        written += length;
    }
};

// Turns blocks of member data into its contents: raw deflate, or a plain
// copy for a stored member.
class Inflater {
  public:
    // A negative window size makes zlib expect raw deflate with no zlib header or trailer, which
    // is the form ZIP members carry.
    explicit Inflater(bool deflated) : deflated_(deflated) {
        if (deflated_ && inflateInit2(&z_, -MAX_WBITS) != Z_OK) throw ZipError("Out of memory");
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater() {
        if (deflated_) inflateEnd(&z_);
    }

    // False when the data is not a valid deflate stream.
    bool Feed(std::vector<unsigned char>& block, MemberSink& sink) {
        if (!deflated_) {
            sink.Write(block.data(), block.size());
            return true;
        }
        // next_in points into the caller's block, which lives only for this call, so the loop
        // drains the block before returning unless the stream ends or the sink refuses.
        z_.next_in = block.data();
        z_.avail_in = static_cast<uInt>(block.size());
        // Go on while input is left, or while a full output buffer may hide more.
        do {
            z_.next_out = out_;
            z_.avail_out = sizeof out_;
            status_ = inflate(&z_, Z_NO_FLUSH);
            // Z_BUF_ERROR only means no progress was possible with the buffers given, which
            // happens once the input is used up, so it does not count as an error here.
            if (status_ != Z_OK && status_ != Z_STREAM_END && status_ != Z_BUF_ERROR) return false;
            sink.Write(out_, sizeof out_ - z_.avail_out);
        } while (status_ != Z_STREAM_END && !sink.tooLarge && (z_.avail_in > 0 || z_.avail_out == 0));
        return true;
    }
    // A stored member has no end marker, so it always counts as finished, and ExtractTo checks its
    // length instead.
    bool Finished() const { return !deflated_ || status_ == Z_STREAM_END; }

  private:
    bool deflated_;
    z_stream z_{};
    int status_ = Z_OK;
    unsigned char out_[Chunk];
};

}  // namespace

// size_ must be set before ReadDirectory, because every ReadAt checks against it.
AppendedZip::AppendedZip(const std::string& path) : path_(path) {
    fd_ = FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd_.get() < 0) throw ZipError("Cannot open " + path + ": " + std::strerror(errno));
    struct stat st;
    if (::fstat(fd_.get(), &st) != 0) throw ZipError("Cannot read " + path + ": " + std::strerror(errno));
    size_ = static_cast<std::uint64_t>(st.st_size);
    ReadDirectory();
}

void AppendedZip::Damaged(const std::string& detail) const {
    throw ZipError("The translator archive in " + path_ + " is damaged: " + detail);
}

std::vector<unsigned char> AppendedZip::ReadAt(std::uint64_t offset, std::size_t length) const {
    // offset is tested first, so size_ - offset cannot wrap around.
    if (offset > size_ || length > size_ - offset) Damaged("a record lies beyond the end of the file");
    std::vector<unsigned char> data(length);
    std::size_t done = 0;
    // pread may return fewer bytes than asked. A return of 0 means the file is shorter than size_
    // said.
    while (done < length) {
        const ssize_t n =
            PreadRetrying(fd_.get(), data.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) throw ZipError("Cannot read " + path_ + ": " + std::strerror(errno));
        if (n == 0) Damaged("the file ends early");
        done += static_cast<std::size_t>(n);
    }
    return data;
}

std::uint64_t AppendedZip::FindEndRecord(std::vector<unsigned char>& record) const {
    // The end record sits at the very end, followed only by its comment.
    std::size_t tailLength = static_cast<std::size_t>(std::min<std::uint64_t>(size_, EndSize + MaxComment));
    std::uint64_t tailStart = size_ - tailLength;
    std::vector<unsigned char> tail = ReadAt(tailStart, tailLength);
    // Scans backwards from the last offset where a 22-byte record fits, so the record nearest the
    // end wins. A tail shorter than 22 bytes gives no iterations.
    for (std::size_t i = tailLength >= EndSize ? tailLength - EndSize + 1 : 0; i-- > 0;) {
        const unsigned char* p = tail.data() + i;
        // The comment length at offset 20 must make the record end exactly at the file's end, so a
        // signature inside data or inside a comment is not taken. Example: in a 1000-byte file
        // with no comment, the record starts at 978, and 978 + 22 + 0 = 1000.
        if (Get32(p) == EndSignature && i + EndSize + Get16(p + 20) == tailLength) {
            record.assign(p, p + EndSize);
            return tailStart + i;
        }
    }
    throw NoArchiveError(path_ + " carries no translator archive");
}

void AppendedZip::ReadDirectory() {
    std::vector<unsigned char> end;
    std::uint64_t endPos = FindEndRecord(end);
    // End record fields: disk numbers at 4 and 6, entries on this disk at 8, all entries at 10,
    // directory size at 12 and directory offset at 16.
    std::uint16_t entries = Get16(&end[10]);
    std::uint32_t dirSize = Get32(&end[12]), dirOffset = Get32(&end[16]);
    if (Get16(&end[4]) != 0 || Get16(&end[6]) != 0 || Get16(&end[8]) != entries) Damaged("a spanned archive");
    // All-ones values defer to ZIP64 records, which this reader does not read.
    if (entries == 0xFFFF || dirSize == 0xFFFFFFFF || dirOffset == 0xFFFFFFFF) Damaged("a ZIP64 archive");
    if (dirSize > endPos) Damaged("the directory is larger than the file");
    // The directory is taken to end exactly where the end record starts.
    directoryStart_ = endPos - dirSize;
    // Where the directory really lies, less where it is recorded: zero for
    // offsets counted from the start of the file.
    if (dirOffset > directoryStart_) Damaged("the directory offset points past the directory");
    // Example: an archive appended at byte 5000, with offsets counted from its own start, records
    // its directory at 300 while the directory lies at 5300. That gives a displacement of 5000.
    std::uint64_t displacement = directoryStart_ - dirOffset;

    std::vector<unsigned char> dir = ReadAt(directoryStart_, dirSize);
    // Lowered below to the smallest local header. With no entries, the archive starts at its
    // directory.
    archiveStart_ = directoryStart_;
    std::size_t pos = 0;
    for (unsigned n = 0; n < entries; ++n) {
        // pos never passes dirSize, because each entry is checked to fit before pos moves, so
        // dirSize - pos cannot wrap.
        if (dirSize - pos < CentralSize || Get32(&dir[pos]) != CentralSignature) Damaged("a bad directory entry");
        // The fixed part plus the name, extra field and comment lengths stored at 28, 30 and 32.
        std::size_t entryLength = CentralSize + Get16(&dir[pos + 28]) + Get16(&dir[pos + 30]) + Get16(&dir[pos + 32]);
        if (dirSize - pos < entryLength) Damaged("a directory entry runs past the directory");
        members_.push_back(ReadEntry(&dir[pos], displacement));
        archiveStart_ = std::min(archiveStart_, members_.back().LocalHeader);
        pos += entryLength;
    }
}

// The caller has checked that the whole entry lies in the directory, so reading the name after the
// fixed part stays in bounds.
ZipMember AppendedZip::ReadEntry(const unsigned char* e, std::uint64_t displacement) const {
    ZipMember m;
    m.Name.assign(reinterpret_cast<const char*>(e + CentralSize), Get16(e + 28));
    m.Flags = Get16(e + 8);
    m.Method = Get16(e + 10);
    m.Crc32 = Get32(e + 16);
    m.CompressedSize = Get32(e + 20);
    m.UncompressedSize = Get32(e + 24);
    std::uint32_t recorded = Get32(e + 42);
    if (m.CompressedSize == 0xFFFFFFFF || m.UncompressedSize == 0xFFFFFFFF || recorded == 0xFFFFFFFF)
        Damaged("a ZIP64 member");
    m.LocalHeader = recorded + displacement;
    // Only the local header's fixed part is checked here; DataStart checks the rest when
    // extracting.
    if (m.LocalHeader + LocalSize > directoryStart_) Damaged("a member lies outside the archive");
    return m;
}

const ZipMember& AppendedZip::Translator() const {
    // An exact name match wins. Only when there is none is a member with a matching base name
    // reported as carrying a path.
    for (const ZipMember& m : members_)
        if (m.Name == TranslatorName) return m;
    for (const ZipMember& m : members_)
        if (BaseName(m.Name) == TranslatorName)
            throw ZipError("The translator archive in " + path_ + " names its member \"" + m.Name +
                           "\" with a path; it is not extracted");
    throw ZipError("The translator archive in " + path_ + " holds no member \"" + TranslatorName + "\"");
}

std::uint64_t AppendedZip::DataStart(const ZipMember& member) const {
    std::vector<unsigned char> h = ReadAt(member.LocalHeader, LocalSize);
    if (Get32(h.data()) != LocalSignature) Damaged("no member header where the directory points");
    // The local header's name and extra lengths may differ from the directory's, so the data start
    // is taken from this header's own lengths at offsets 26 and 28.
    std::size_t nameLength = Get16(&h[26]);
    std::vector<unsigned char> name = ReadAt(member.LocalHeader + LocalSize, nameLength);
    if (std::string(name.begin(), name.end()) != member.Name) Damaged("the member header does not match the directory");
    std::uint64_t start = member.LocalHeader + LocalSize + nameLength + Get16(&h[28]);
    // start is compared first so the subtraction cannot wrap. The compressed data must end before
    // the directory.
    if (start > directoryStart_ || member.CompressedSize > directoryStart_ - start)
        Damaged("the member's data runs into the directory");
    return start;
}

void AppendedZip::ExtractTo(const ZipMember& member, int fd) const {
    // Bit 0 of the general purpose flags marks an encrypted member.
    if (member.Flags & 1) throw ZipError("The translator in " + path_ + " is encrypted");
    if (member.Method != 0 && member.Method != 8)
        throw ZipError("The translator in " + path_ + " is packed with an unknown method");
    std::uint64_t in = DataStart(member), left = member.CompressedSize;
    Inflater inflater(member.Method == 8);
    MemberSink sink{fd, member.UncompressedSize};
    while (left > 0) {
        std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(left, Chunk));
        std::vector<unsigned char> block = ReadAt(in, length);
        in += length;
        left -= length;
        if (!inflater.Feed(block, sink)) Damaged("the member does not inflate");
        // Stops at the first block that would overflow the recorded size instead of reading on.
        if (sink.tooLarge) Damaged("the member is larger than recorded");
    }
    // A deflate stream must reach its end marker within the compressed size.
    if (!inflater.Finished()) Damaged("the member is cut short");
    // The count catches a stream that ends short of the recorded size, and the CRC catches changed
    // bytes at the right length.
    if (sink.written != member.UncompressedSize || sink.crc != member.Crc32)
        throw ZipError("The translator in " + path_ + " fails its CRC-32 check; it is not run");
}

std::string TranslatorPath(const std::string& dir) {
    return dir + "/" + TranslatorName;
}

namespace {

// True when `path` is a regular file with the member's size and CRC-32.
bool MatchesMember(const std::string& path, const ZipMember& member) {
    // O_NOFOLLOW makes open fail on a symbolic link, so a link at the target never counts as a
    // match and gets replaced.
    const FileDescriptor f(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st;
    if (f.get() < 0 || ::fstat(f.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) != member.UncompressedSize)
        return false;
    std::vector<unsigned char> block(Chunk);
    uLong crc = crc32(0, nullptr, 0);
    for (;;) {
        const ssize_t n = ReadRetrying(f.get(), block.data(), block.size());
        if (n < 0) return false;
        if (n == 0) break;
        crc = crc32(crc, block.data(), static_cast<uInt>(n));
    }
    return crc == member.Crc32;
}

// Extracts under a temporary name and renames into place only once the
// contents are checked and on disk.
void ExtractInto(const AppendedZip& zip, const ZipMember& member, const std::string& target, const std::string& dir) {
    // The temporary file lies in the target's directory, so the rename stays on one file system.
    std::string temp = dir + "/." + TranslatorName + ".XXXXXX";
    // mkostemp rewrites the XXXXXX in temp itself, so temp then holds the real name that rename
    // and unlink use.
    FileDescriptor f(::mkostemp(temp.data(), O_CLOEXEC));
    if (f.get() < 0) throw ZipError("Cannot write the translator to " + dir + ": " + std::strerror(errno));
    try {
        zip.ExtractTo(member, f.get());
        // Mode and data are settled before the rename, so the target name only ever shows a
        // complete, executable file.
        if (::fchmod(f.get(), 0700) != 0 || ::fsync(f.get()) != 0) ThrowErrno("finish");
        // close can report a failed write, so its result is checked before the rename.
        if (!f.Close()) ThrowErrno("close");
        if (::rename(temp.c_str(), target.c_str()) != 0) ThrowErrno("rename");
    } catch (const std::system_error& e) {
        ::unlink(temp.c_str());
        // Write failures become ZipError with the system's text, while other errors pass on
        // unchanged. In both cases the temporary file is removed first.
        throw ZipError("Cannot write the translator to " + dir + ": " + std::strerror(e.code().value()));
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
}

}  // namespace

std::string DeployTranslator(const std::string& archivePath, const std::string& dir) {
    AppendedZip zip(archivePath);
    const ZipMember& member = zip.Translator();
    std::string target = TranslatorPath(dir);
    // A matching copy is reused only if its mode can also be set to 0700; otherwise the member is
    // extracted again.
    if (MatchesMember(target, member) && ::chmod(target.c_str(), 0700) == 0) return target;
    ExtractInto(zip, member, target, dir);
    return target;
}

void DeleteTranslator(const std::string& dir) {
    ::unlink(TranslatorPath(dir).c_str());
}
