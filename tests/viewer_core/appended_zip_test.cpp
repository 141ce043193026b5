// The reader of the archive appended to the viewer: both kinds of recorded
// offsets, damaged archives, names with paths, and deploying the translator
// into the private directory only as the archive carries it.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "AppendedZip.h"
#include "ExecFile.h"
#include "hosting_fixture.h"

namespace {

using zip_builder::Member;
using zip_builder::Offsets;
namespace fs = std::filesystem;

// Enough of an ELF-like image that the archive really follows something.
const std::string Image =
    "\x7f"
    "ELF" +
    std::string(5000, '\x01') + "PK not an archive";
// A shell script that echoes its arguments, so the deploy test can run the extracted translator
// and check what it prints.
const std::string Payload = "#!/bin/sh\necho translator \"$@\"\n" + std::string(3000, '#') + "\n";

// Extracts the translator member into a fresh, empty file through a write descriptor, then reads
// the file back. Callers can then compare the whole extracted contents with Payload.
std::string ExtractToString(const std::string& path) {
    AppendedZip zip(path);
    TempFolder out;
    std::string target = out / "member";
    { std::ofstream create(target); }
    int fd = ::open(target.c_str(), O_WRONLY);
    zip.ExtractTo(zip.Translator(), fd);
    ::close(fd);
    return zip_builder::ReadFile(target);
}

struct OffsetCase {
    const char* label;
    Offsets offsets;
    bool deflate;
    // The archive comment. The last case puts the end-record signature PK\x05\x06 inside it, so a
    // scan back from the end of the file meets those bytes before the real record.
    const char* comment;
};

// Names each case by its label in test output instead of printing the struct's bytes.
void PrintTo(const OffsetCase& c, std::ostream* os) {
    *os << c.label;
}

class OffsetTest : public ::testing::TestWithParam<OffsetCase> {};

// Every combination of offset kind, storage and comment must give the same results: an archive
// start just after Image, the recorded uncompressed size, and exactly Payload when extracted.
TEST_P(OffsetTest, FindsAndExtractsTheTranslator) {
    const OffsetCase& c = GetParam();
    TempFolder dir;
    std::vector<Member> members = {{"readme.txt", "other member", c.deflate}, {TranslatorName, Payload, c.deflate}};
    zip_builder::WriteFile(dir / "vellix", zip_builder::Program(Image, members, c.offsets, c.comment));
    AppendedZip zip(dir / "vellix");
    EXPECT_EQ(zip.ArchiveStart(), Image.size());
    EXPECT_EQ(zip.Translator().UncompressedSize, Payload.size());
    EXPECT_EQ(ExtractToString(dir / "vellix"), Payload);
}

INSTANTIATE_TEST_SUITE_P(Cases, OffsetTest,
                         ::testing::Values(OffsetCase{"AbsoluteDeflated", Offsets::Absolute, true, ""},
                                           OffsetCase{"DisplacedDeflated", Offsets::Displaced, true, ""},
                                           OffsetCase{"DisplacedStored", Offsets::Displaced, false, ""},
                                           OffsetCase{"AbsoluteWithComment", Offsets::Absolute, true,
                                                      "built by hand PK\x05\x06"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Offsets counted from some other point inside the program (as from another
// host) are found the same way.
TEST(AppendedZip, OffsetsCountedFromAnotherPoint) {
    // The archive is built apart from Image and only appended afterwards, so its recorded offsets
    // do not count from the start of the file. Extraction must still give Payload.
    TempFolder dir;
    std::string archive = zip_builder::Archive({{TranslatorName, Payload}}, 1234);
    zip_builder::WriteFile(dir / "vellix", Image + archive);
    EXPECT_EQ(ExtractToString(dir / "vellix"), Payload);
}

struct BadCase {
    const char* label;
    std::vector<Member> members;
    const char* message;  // part of the one message shown
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.label;
}

class BadArchiveTest : public ::testing::TestWithParam<BadCase> {};

// Each bad archive must throw a ZipError whose text contains the case's message. The private
// directory must stay empty afterwards, holding neither a translator nor a temporary file.
TEST_P(BadArchiveTest, RefusedWithAClearMessageAndNothingDeployed) {
    const BadCase& c = GetParam();
    TempFolder dir, priv;
    zip_builder::WriteFile(dir / "vellix", zip_builder::Program(Image, c.members, Offsets::Displaced));
    try {
        DeployTranslator(dir / "vellix", priv.Path().string());
        FAIL() << "deployed from a bad archive";
    } catch (const ZipError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_empty(priv.Path())) << "a translator or a temporary file was left";
}

// Both deflated and stored members are checked for a CRC-32 mismatch. A name with a slash or a
// backslash is refused as a path. Names must match exactly in case, so PLOVEX.EXE counts as
// missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadArchiveTest,
    ::testing::Values(BadCase{"CrcError", {{TranslatorName, Payload, true, true}}, "CRC-32"},
                      BadCase{"StoredCrcError", {{TranslatorName, Payload, false, true}}, "CRC-32"},
                      BadCase{"PathInName", {{std::string("bin/") + TranslatorName, Payload}}, "with a path"},
                      BadCase{"ParentInName", {{std::string("..\\") + TranslatorName, Payload}}, "with a path"},
                      BadCase{"MissingMember", {{"Other.exe", Payload}}, "holds no member \"Plovex.exe\""},
                      BadCase{"NameInOtherCase", {{"PLOVEX.EXE", Payload}}, "holds no member"}),
    [](const auto& info) { return std::string(info.param.label); });

// A file with no archive, including an empty file, gives NoArchiveError. A file that cannot be
// opened gives ZipError.
TEST(AppendedZip, ProgramWithoutArchiveSaysSo) {
    TempFolder dir;
    zip_builder::WriteFile(dir / "plain", Image);
    zip_builder::WriteFile(dir / "empty", "");
    EXPECT_THROW(AppendedZip(dir / "plain"), NoArchiveError);
    EXPECT_THROW(AppendedZip(dir / "empty"), NoArchiveError);
    EXPECT_THROW(AppendedZip(dir / "missing"), ZipError);
}

// Every cut and every changed byte of an archive gives a refusal or the right
// contents: never a crash, a hang, or wrong bytes passed as the translator.
TEST(AppendedZip, DamagedArchivesNeverYieldWrongContents) {
    // Only bytes after Image are damaged. Each of the program.size() - Image.size() cuts, and each
    // of the same number of single-byte XOR 0x55 changes, must either throw ZipError or extract
    // exactly Payload. Any other exception fails the test.
    TempFolder dir;
    std::string program = zip_builder::Program(Image, {{TranslatorName, Payload}}, Offsets::Displaced);
    // Catching ZipError makes a refusal an accepted outcome, while wrong contents still fail the
    // EXPECT_EQ.
    auto check = [&](const std::string& bytes, const std::string& what) {
        zip_builder::WriteFile(dir / "vellix", bytes);
        try {
            EXPECT_EQ(ExtractToString(dir / "vellix"), Payload) << what;
        } catch (const ZipError&) {
        }
    };
    for (std::size_t length = Image.size(); length < program.size(); ++length)
        check(program.substr(0, length), "cut at " + std::to_string(length));
    for (std::size_t i = Image.size(); i < program.size(); ++i) {
        std::string bytes = program;
        bytes[i] = static_cast<char>(bytes[i] ^ 0x55);
        check(bytes, "byte " + std::to_string(i) + " changed");
    }
}

// The deployed file lies at the private directory plus TranslatorName, carries exactly owner read,
// write and execute, and runs, printing its arguments. DeleteTranslator removes it, and a second
// call with nothing to remove must not throw.
TEST(DeployTranslator, ExtractsARunnableTranslatorAndDeletesIt) {
    TempFolder dir, priv;
    zip_builder::WriteFile(dir / "vellix", zip_builder::Program(Image, {{TranslatorName, Payload}}, Offsets::Absolute));
    std::string translator = DeployTranslator(dir / "vellix", priv.Path().string());
    EXPECT_EQ(translator, priv / TranslatorName);
    EXPECT_EQ(fs::status(translator).permissions() & fs::perms::all, fs::perms::owner_all);
    std::string text;
    EXPECT_EQ(ExecCaptured({translator, "-a0", "in", "out"}, [&](const std::string& t) { text = t; }), 0);
    EXPECT_EQ(text, "translator -a0 in out\n");

    DeleteTranslator(priv.Path().string());
    EXPECT_FALSE(fs::exists(translator));
    DeleteTranslator(priv.Path().string());  // nothing there: silent
}

// A copy equal to Payload is kept in place, with the same inode. A file of the same size with
// other bytes, or a shorter one, is replaced by a new file with a new inode. In every case the
// contents end up as Payload and the mode as 0700, even for a kept copy that was set to 0600
// first.
TEST(DeployTranslator, KeepsAMatchingCopyAndReplacesAnyOther) {
    TempFolder dir, priv;
    zip_builder::WriteFile(dir / "vellix",
                           zip_builder::Program(Image, {{TranslatorName, Payload}}, Offsets::Displaced));
    std::string translator = priv / TranslatorName;
    std::string same = Payload, tampered = Payload;
    tampered[12] = 'X';  // same size, other contents
    struct Case {
        std::string existing;
        bool kept;
    };
    for (const Case& c : {Case{same, true}, Case{tampered, false}, Case{"short", false}}) {
        zip_builder::WriteFile(translator, c.existing);
        ::chmod(translator.c_str(), 0600);
        struct stat before;
        ::stat(translator.c_str(), &before);
        DeployTranslator(dir / "vellix", priv.Path().string());
        struct stat after;
        ::stat(translator.c_str(), &after);
        EXPECT_EQ(zip_builder::ReadFile(translator), Payload);
        EXPECT_EQ(before.st_ino == after.st_ino, c.kept);
        EXPECT_EQ(after.st_mode & 0777, 0700u);
    }
}

TEST(DeployTranslator, DamagedArchiveLeavesAnOldCopyUnrun) {
    // A copy from an earlier run cannot be checked against a damaged archive,
    // so it is not handed out.
    TempFolder dir, priv;
    // Image, then the end-record signature and 18 bytes of 0xff that fill the rest of the 22-byte
    // fixed record.
    zip_builder::WriteFile(dir / "vellix", Image + "PK\x05\x06" + std::string(18, '\xff'));
    zip_builder::WriteFile(priv / TranslatorName, Payload);
    // A matching copy already in place does not make the call succeed; the damaged archive still
    // throws.
    EXPECT_THROW(DeployTranslator(dir / "vellix", priv.Path().string()), ZipError);
}

// Exit status 0 when deploying under a file-size limit fails with the write
// message and leaves the private directory empty.
int DeployUnderSizeLimit(const std::string& program, const std::string& priv) {
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // process. The 1000-byte limit is smaller than Payload, so writing the translator fails.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
        DeployTranslator(program, priv);
    } catch (const ZipError& e) {
        // rfind starting at position 0 tests whether the message begins with the given text.
        bool clear = std::string(e.what()).rfind("Cannot write the translator to", 0) == 0;
        // Returns 0 only when the message is the write message and the private directory is empty,
        // 1 for any other ZipError, and 2 when nothing was thrown.
        return clear && fs::is_empty(priv) ? 0 : 1;
    }
    return 2;
}

TEST(DeployTranslator, FailedWriteGivesOneMessageAndKeepsNothingHalfWritten) {
    // A file-size limit makes writes fail as a full disk would.
    TempFolder dir, priv;
    zip_builder::WriteFile(dir / "vellix", zip_builder::Program(Image, {{TranslatorName, Payload}}, Offsets::Absolute));
    // EXPECT_EXIT runs the call in a child process, so the signal setting and the file-size limit
    // do not reach the rest of the test run. Only exit code 0 passes.
    EXPECT_EXIT(std::exit(DeployUnderSizeLimit(dir / "vellix", priv.Path().string())), ::testing::ExitedWithCode(0),
                "");
}

// The real build: the packaged vellix carries exactly the plovex beside it.
TEST(PackagedViewer, CarriesTheBuiltTranslator) {
    // The packaged archive must hold exactly one member, deflated (ZIP method 8), whose contents
    // equal the built translator at PLOVEX_PATH byte for byte.
    AppendedZip zip(VELLIX_PATH);
    const ZipMember& member = zip.Translator();
    EXPECT_EQ(member.Method, 8);
    EXPECT_EQ(zip.Members().size(), 1u);
    EXPECT_EQ(ExtractToString(VELLIX_PATH), zip_builder::ReadFile(PLOVEX_PATH));
}

}  // namespace
