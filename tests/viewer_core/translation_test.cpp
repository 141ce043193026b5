// The widget-free half of opening a plot: derived names, the "IN;" test, the
// private directory, and the translation run from the archive to the copy.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "AppendedZip.h"
#include "ExecFile.h"
#include "Translation.h"
#include "Utill.h"
#include "hosting_fixture.h"
#include "without_root_rights.h"

namespace {

namespace fs = std::filesystem;
using zip_builder::Offsets;

// Converts a std::string to a QString, so that paths built from TempFolder can be handed to the
// functions under test, which take QString.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// One input path with the names that ReplaceExtension must give it for ".crp" and for ".zvk".
struct NameCase {
    const char* path;
    const char* crop;
    const char* zvk;
};

// Only the last path component has its extension replaced. "/plots.v2/house" gets ".crp" appended
// and is not cut at the folder's dot. In "house.v2.plt" only ".plt" goes. A lone trailing dot is
// replaced like an empty extension. An upper-case ".PLT" is replaced the same way.
TEST(ReplaceExtension, ReplacesTheExtensionOfTheFileNameOnly) {
    const NameCase cases[] = {
        {"/plots/house.plt", "/plots/house.crp", "/plots/house.zvk"},
        {"/plots/house.hpgl", "/plots/house.crp", "/plots/house.zvk"},  // four letters
        {"/plots/house", "/plots/house.crp", "/plots/house.zvk"},       // none: appended
        {"/plots.v2/house", "/plots.v2/house.crp", "/plots.v2/house.zvk"},
        {"/plots/house.v2.plt", "/plots/house.v2.crp", "/plots/house.v2.zvk"},
        {"/plots/house.", "/plots/house.crp", "/plots/house.zvk"},
        {"/plots/Long name.PLT", "/plots/Long name.crp", "/plots/Long name.zvk"},
        {"house.hp", "house.crp", "house.zvk"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(ReplaceExtension(c.path, ".crp"), c.crop) << c.path;
        EXPECT_EQ(ReplaceExtension(c.path, ".zvk"), c.zvk) << c.path;
    }
    // Replacing with a three-digit extension works too; ".000" is the export name that DeriveNames
    // gives later.
    EXPECT_EQ(ReplaceExtension("/plots/house.hpgl", ".000"), "/plots/house.000");
}

// Only files whose first three bytes are exactly "IN;" count as SimpleHpgl. Lower case, a leading
// space, "IN" without its semicolon, and an empty file all need translation.
TEST(TestPlotFileStart, OnlyExactlyINSemicolonIsSimpleHpgl) {
    TempFolder dir;
    struct Case {
        const char* bytes;
        PlotFileStart kind;
    };
    const Case cases[] = {{"IN;SP1;PU0,0;", PlotFileStart::SimpleHpgl}, {"IN;", PlotFileStart::SimpleHpgl},
                          {"in;SP1;", PlotFileStart::NeedsTranslation}, {" IN;SP1;", PlotFileStart::NeedsTranslation},
                          {"IN", PlotFileStart::NeedsTranslation},      {"", PlotFileStart::NeedsTranslation}};
    for (const Case& c : cases) {
        // Each case overwrites the same "plot" file, so every check sees only that case's bytes.
        zip_builder::WriteFile(dir / "plot", c.bytes);
        EXPECT_EQ(TestPlotFileStart(Q(dir / "plot")), c.kind) << '"' << c.bytes << '"';
    }
    // The error argument is optional. When it is passed for a missing file, it is filled with a
    // message that begins "Cannot read ".
    QString error;
    EXPECT_EQ(TestPlotFileStart(Q(dir / "missing"), &error), PlotFileStart::Unreadable);
    EXPECT_TRUE(error.startsWith("Cannot read ")) << error.toStdString();
    // A directory is Unreadable even when its name ends in ".plt".
    fs::create_directory(dir / "folder.plt");
    EXPECT_EQ(TestPlotFileStart(Q(dir / "folder.plt")), PlotFileStart::Unreadable);
}

// Each test gets its own XDG folders and home.
class PrivateDir : public ::testing::Test {
  protected:
    // Points the runtime folder and home into scratch and unsets XDG_CACHE_HOME, so GetWinDir only
    // ever works under the test's own folder. Only "run" and "home" are made here; the cases below
    // rely on GetWinDir creating missing parents such as "cache" and "home/.cache".
    void SetUp() override {
        env.Set("XDG_RUNTIME_DIR", scratch / "run");
        env.Set("XDG_CACHE_HOME", std::nullopt);
        env.Set("HOME", scratch / "home");
        fs::create_directory(scratch / "run");
        fs::create_directory(scratch / "home");
    }
    TempFolder scratch;
    EnvOverride env;
};

// An absolute XDG_RUNTIME_DIR wins. Otherwise XDG_CACHE_HOME is used, and otherwise HOME/.cache.
// An empty runtime value counts as unset, and a relative one is skipped in favour of the cache. In
// each case "vellix" is appended.
TEST_F(PrivateDir, FollowsTheXdgFoldersAndIsCreatedPrivate) {
    struct Case {
        std::optional<std::string> runtime, cache;
        std::string expected;
    };
    const Case cases[] = {
        {scratch / "run", std::nullopt, scratch / "run/vellix"},
        {std::nullopt, scratch / "cache", scratch / "cache/vellix"},
        {std::nullopt, std::nullopt, scratch / "home/.cache/vellix"},
        {"", std::nullopt, scratch / "home/.cache/vellix"},
        {"relative/run", scratch / "cache", scratch / "cache/vellix"},  // not absolute: ignored
    };
    // Folders are not removed between cases, so the fourth and fifth cases find their folder
    // already made by an earlier case. An existing 0700 folder must therefore be accepted as it
    // is.
    for (const Case& c : cases) {
        env.Set("XDG_RUNTIME_DIR", c.runtime);
        env.Set("XDG_CACHE_HOME", c.cache);
        EXPECT_EQ(GetWinDir(), c.expected);
        struct stat st;
        ASSERT_EQ(::stat(c.expected.c_str(), &st), 0);
        // Masking with 07777 keeps the setuid, setgid and sticky bits, so those must be clear too,
        // not just the permission bits.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << c.expected;
    }
}

TEST_F(PrivateDir, RefusedWhenOthersCouldWriteIt) {
    std::string dir = scratch / "run/vellix";
    // Each of these modes gives group or others the write bit. The mode is set with chmod because
    // create_directory's mode is reduced by the umask. std::oct makes a failing case print the
    // mode in octal.
    for (mode_t mode : {0777, 0770, 0702, 0720}) {
        fs::create_directory(dir);
        ::chmod(dir.c_str(), mode);
        EXPECT_THROW(GetWinDir(), WindowsDirError) << std::oct << mode;
        fs::remove(dir);
    }
    fs::create_directory(dir);
    ::chmod(dir.c_str(), 0755);  // readable by others is no risk
    // With 0755 others may only read and enter, and the existing folder is returned as it is.
    EXPECT_EQ(GetWinDir(), dir);
    fs::remove(dir);
    // A plain file in the folder's place is refused as well.
    zip_builder::WriteFile(dir, "not a folder");
    EXPECT_THROW(GetWinDir(), WindowsDirError);
}

TEST_F(PrivateDir, RefusedWhenOwnedBySomeoneElse) {
    // Handing a folder to another owner with chown needs root, so without it the test is skipped.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    std::string dir = scratch / "run/vellix";
    fs::create_directory(dir);
    ::chmod(dir.c_str(), 0700);
    // Mode 0700 is kept, so the owner is the only thing that differs from an accepted folder.
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    EXPECT_THROW(GetWinDir(), WindowsDirError);
}

// A stand-in translator: shows its arguments, writes simple HPGL to its
// output, and ends with the code in FAKE_EXIT.
const std::string FakeTranslator =
    "#!/bin/sh\n"
    "printf '[%s]' \"$@\"\n"
    "if [ -n \"$FAKE_FOREVER\" ]; then\n"
    "  sleep 1000 & echo $! > \"$FAKE_FOREVER\"; head -c 65536 /dev/zero > \"$3\"; exec sleep 1000\n"
    "fi\n"
    "printf 'IN;SP1;PU0,0;PD10,10;' > \"$3\"\n"
    "if [ -n \"$FAKE_SIGNAL\" ]; then kill -$FAKE_SIGNAL $$; fi\n"
    "exit ${FAKE_EXIT:-0}\n";

// Runs each translation against a program file made of 4096 filler bytes followed by an archive
// that holds FakeTranslator under TranslatorName.
class Translate : public PrivateDir {
  protected:
    void SetUp() override {
        PrivateDir::SetUp();
        WriteFixtures();
    }
    // Kept apart from SetUp so that a test can rebuild the program and input between cases.
    void WriteFixtures() {
        zip_builder::WriteFile(program, zip_builder::Program(std::string(4096, '\x7f'),
                                                             {{TranslatorName, FakeTranslator}}, Offsets::Displaced));
        fs::create_directory(scratch / "my plots");
        zip_builder::WriteFile(input, original);
    }
    std::string program = scratch / "vellix";
    // The names hold a space, a quote, a semicolon and "$(...)". The bracketed output expected
    // below shows that each reaches the translator as one unchanged argument.
    std::string input = scratch / "my plots/house $(rm -rf x);'.hpgl";
    std::string output = scratch / "my plots/house $(rm -rf x);'.zvk";
    // Does not begin with "IN;". Tests compare the input with it after each run to show that the
    // user's file was never written.
    std::string original = "SP1;PA100,100;PD200,200;";
};

// Because FakeTranslator prints each argument in brackets, Output pins down the exact argument
// list: "-a0", then the input, then the output. The translator is deployed as Plovex.exe in the
// private folder, and RemoveTranslator deletes it from there.
TEST_F(Translate, RunsTheDeployedTranslatorOnThePathsAsTheyAre) {
    TranslationResult r = TranslatePlotFile(Q(input), TranslatedName(Q(input)), Q(program));
    EXPECT_TRUE(r.Succeeded()) << r.Error.toStdString();
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Output.toStdString(), "[-a0][" + input + "][" + output + "]");
    EXPECT_EQ(r.WindowsDir.toStdString(), scratch / "run/vellix");
    EXPECT_EQ(zip_builder::ReadFile(output), "IN;SP1;PU0,0;PD10,10;");
    EXPECT_EQ(zip_builder::ReadFile(input), original);
    EXPECT_TRUE(fs::exists(scratch / "run/vellix/Plovex.exe"));

    RemoveTranslator();
    EXPECT_FALSE(fs::exists(scratch / "run/vellix/Plovex.exe"));
}

// A relative name beginning with "-" would read as the translator's options.
TEST_F(Translate, RelativeNamesArePassedFromTheRoot) {
    const fs::path before = fs::current_path();
    // A relative name is resolved against the current folder, so the test moves into "my plots".
    // The old folder is restored before the checks, so a failing check cannot leave later tests in
    // the wrong place.
    fs::current_path(scratch / "my plots");
    zip_builder::WriteFile("-a4c.hpgl", original);
    TranslationResult r = TranslatePlotFile("-a4c.hpgl", "-a4c.zvk", Q(program));
    fs::current_path(before);
    EXPECT_EQ(r.ExitCode, 0) << r.Error.toStdString();
    const std::string folder = scratch / "my plots";
    // Both names arrive made absolute with the folder in front, so neither argument begins with
    // "-".
    EXPECT_EQ(r.Output.toStdString(), "[-a0][" + folder + "/-a4c.hpgl][" + folder + "/-a4c.zvk]");
    EXPECT_EQ(zip_builder::ReadFile(folder + "/-a4c.zvk"), "IN;SP1;PU0,0;PD10,10;");
}

TEST_F(Translate, FailingTranslatorReportsItsCodeAndText) {
    env.Set("FAKE_EXIT", "5");
    // A non-zero exit is reported in ExitCode while Error stays empty; Error is kept for failures
    // outside the translator's own exit. The translator's printed text is still captured in
    // Output.
    TranslationResult r = TranslatePlotFile(Q(input), Q(output), Q(program));
    EXPECT_FALSE(r.Succeeded());
    EXPECT_EQ(r.ExitCode, 5);
    EXPECT_TRUE(r.Error.isEmpty());
    EXPECT_TRUE(r.Output.startsWith("[-a0]"));
    EXPECT_EQ(zip_builder::ReadFile(input), original);
}

// Beside the user's file when its folder can be written; otherwise the copy
// goes into the private cache folder, and the export and crop names into the
// home folder, under the user's file's own name.
TEST_F(Translate, ReadOnlyFolderSendsTheCopyToTheCacheFolder) {
    const std::string folder = scratch / "my plots";
    EXPECT_EQ(TranslatedName(Q(input)).toStdString(), output);
    EXPECT_EQ(DeriveNames(Q(input)).CropFile.toStdString(), folder + "/house $(rm -rf x);'.crp");
    // Left readable and enterable but not writable. WithoutRootRights is needed because root is
    // not stopped by folder permissions.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const WithoutRootRights asUser;
    const QString copy = TranslatedName(Q(input));
    const std::string cache = scratch / "home/.cache/vellix";
    // The cached copy keeps the user's file name, then a "-" and a part that differs for another
    // folder holding the same file name, as the next check shows.
    EXPECT_TRUE(copy.startsWith(Q(cache + "/house $(rm -rf x);'-"))) << copy.toStdString();
    EXPECT_TRUE(copy.endsWith(".zvk"));
    EXPECT_NE(copy, TranslatedName(Q(scratch / "elsewhere/house $(rm -rf x);'.hpgl")));
    const DerivedNames names = DeriveNames(Q(input));
    EXPECT_EQ(names.CropFile.toStdString(), scratch / "home/house $(rm -rf x);'.crp");
    EXPECT_EQ(names.OutputFile.toStdString(), scratch / "home/house $(rm -rf x);'.000");

    TranslationResult r = TranslatePlotFile(Q(input), copy, Q(program));
    EXPECT_TRUE(r.Succeeded()) << r.Error.toStdString();
    EXPECT_EQ(zip_builder::ReadFile(copy.toStdString()), "IN;SP1;PU0,0;PD10,10;");
    std::vector<fs::path> beside(fs::directory_iterator(folder), {});
    EXPECT_EQ(beside, std::vector<fs::path>{input});
    // TempFolder's destructor gives rights back only to its own top folder, so this subfolder must
    // be made writable here or it could not be removed.
    fs::permissions(folder, fs::perms::owner_all);
}

// Reads /proc/<pid>/stat; once the process has gone the file cannot be read and the answer is
// false. The state letter comes two characters after the last ")", searched from the end because
// the command name in parentheses may itself contain ")". For example, in "123 (sleep) S ..." it
// lands on "S".
bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string fields;
    if (!std::getline(stat, fields)) return false;
    return fields.substr(fields.rfind(')') + 2, 1) != "Z";  // a zombie has ended
}

// A translator that never ends (it writes, then hangs, so a failure here
// cannot fill the disk): the progress sees its output grow; cancelling
// ends it and all it started, and removes what it wrote.
TEST_F(Translate, CancelEndsTheWholeProcessGroupAndRemovesTheCopy) {
    // With FAKE_FOREVER set, the script starts a background sleep, writes its pid to this file,
    // writes 65536 zero bytes to the output and then sleeps itself.
    const std::string pidFile = scratch / "sleeper.pid";
    env.Set("FAKE_FOREVER", pidFile);
    qint64 seen = 0;
    // The progress callback returns false once 4096 bytes have been written, which ends in a
    // Cancelled result. "seen" keeps the largest size reported.
    const TranslationResult r = TranslatePlotFile(Q(input), Q(output), Q(program), [&](qint64 written) {
        seen = std::max(seen, written);
        return written < 4096;
    });
    EXPECT_TRUE(r.Cancelled);
    EXPECT_FALSE(r.Succeeded());
    EXPECT_GE(seen, 4096);
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(zip_builder::ReadFile(input), original);
    const pid_t sleeper = std::stoi(zip_builder::ReadFile(pidFile));
    // The background sleep is a grandchild that nobody waits for. It is polled every 10 ms, at
    // most 100 times, about one second, until it is gone or a zombie.
    for (int i = 0; i < 100 && Running(sleeper); ++i) ::usleep(10000);
    EXPECT_FALSE(Running(sleeper));
}

// A copy that cannot be whole is removed; the copy of a translator that
// failed otherwise stays, as it always did.
TEST_F(Translate, IncompleteCopyIsRemoved) {
    // By the table, exit code 9 and death by XFSZ or KILL remove the output, while exit code 12
    // leaves it. Each case unsets its variable and removes the output, so the next case starts
    // clean.
    const struct {
        const char* variable;
        const char* value;
        bool kept;
    } cases[] = {{"FAKE_EXIT", "9", false},
                 {"FAKE_SIGNAL", "XFSZ", false},
                 {"FAKE_SIGNAL", "KILL", false},
                 {"FAKE_EXIT", "12", true}};
    for (const auto& c : cases) {
        env.Set(c.variable, c.value);
        const TranslationResult r = TranslatePlotFile(Q(input), Q(output), Q(program));
        EXPECT_FALSE(r.Succeeded()) << c.value;
        EXPECT_EQ(fs::exists(output), c.kept) << c.value;
        env.Set(c.variable, std::nullopt);
        fs::remove(output);
    }
    // Never the user's own file, though it was named as the output.
    env.Set("FAKE_EXIT", "9");
    // The input is named as the output as well; even on a removing exit code the user's file must
    // still exist afterwards.
    TranslatePlotFile(Q(input), Q(input), Q(program));
    EXPECT_TRUE(fs::exists(input));
}

// The real translator under a file-size limit: nothing is left behind.
TEST_F(Translate, FileSizeLimitLeavesNothingBehind) {
    // Builds 200 long strokes. By the child's exit check below, the translation must fail under
    // the limit and leave no output.
    std::string strokes = "IN;SP1;LT2,0;";
    for (int i = 0; i < 200; ++i) strokes += "PA0,0;PD40000," + std::to_string(i * 100) + ";PU;";
    zip_builder::WriteFile(input, strokes);
    // Forking keeps setrlimit to the child, and the child's translator inherits the limit. The
    // child ends with _exit, so its copies of the fixtures never run their destructors and do not
    // remove the shared scratch folder.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The translator is put in place first: it is larger than the limit.
        const std::string small = scratch / "small.hpgl";
        zip_builder::WriteFile(small, original);
        TranslatePlotFile(Q(small), Q(scratch / "small.zvk"), VELLIX_PATH);
        // The soft limit is 64 * 1024 = 65536 bytes; the hard limit stays unlimited.
        const rlimit limit{64 * 1024, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const TranslationResult r = TranslatePlotFile(Q(input), Q(output), VELLIX_PATH);
        ::_exit(!r.Succeeded() && !fs::exists(output) ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(output));
}

// Each case rebuilds the fixtures and then spoils one thing. ExitCode -1 together with a missing
// output shows that the translator never ran. The private folder is removed after each case so the
// next one starts fresh.
TEST_F(Translate, NothingRunsWhenTheTranslatorCannotBePutInPlace) {
    struct Case {
        const char* label;
        std::function<void()> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"damaged archive",
         [&] {
             // Built with the two extra true flags on the entry and with Offsets::Absolute; the
             // resulting Error must mention "CRC-32".
             zip_builder::WriteFile(
                 program, zip_builder::Program("x", {{TranslatorName, FakeTranslator, true, true}}, Offsets::Absolute));
         },
         "CRC-32"},
        {"program without archive", [&] { zip_builder::WriteFile(program, "plain program"); }, "carries no"},
        {"private directory open to others",
         [&] {
             fs::create_directory(scratch / "run/vellix");
             ::chmod((scratch / "run/vellix").c_str(), 0777);
         },
         "writable by other users"},
    };
    for (const Case& c : cases) {
        WriteFixtures();
        c.spoil();
        TranslationResult r = TranslatePlotFile(Q(input), Q(output), Q(program));
        EXPECT_FALSE(r.Succeeded()) << c.label;
        EXPECT_EQ(r.ExitCode, -1) << c.label;
        EXPECT_TRUE(r.Error.contains(c.message)) << c.label << ": " << r.Error.toStdString();
        EXPECT_FALSE(fs::exists(output)) << c.label;
        EXPECT_EQ(zip_builder::ReadFile(input), original) << c.label;
        fs::remove_all(scratch / "run/vellix");
    }
}

TEST_F(Translate, TemporaryTranslationStaysAwayFromTheUsersFolder) {
    QString copy;
    {
        // The result owns its copy through File. Leaving this block destroys t, and the copy must
        // be gone afterwards.
        TemporaryTranslation t = TranslateToTemporary(Q(input), Q(program));
        ASSERT_TRUE(t.Result.Succeeded()) << t.Result.Error.toStdString();
        copy = t.File->fileName();
        EXPECT_NE(fs::path(copy.toStdString()).parent_path(), fs::path(input).parent_path());
        EXPECT_EQ(zip_builder::ReadFile(copy.toStdString()), "IN;SP1;PU0,0;PD10,10;");
    }
    EXPECT_FALSE(fs::exists(copy.toStdString()));
    std::vector<fs::path> beside(fs::directory_iterator(scratch / "my plots"), {});
    EXPECT_EQ(beside, std::vector<fs::path>{input});
}

// The real chain: the translator carried by the built vellix translates a
// file exactly as the plovex beside it does.
TEST_F(Translate, PackagedTranslatorMatchesThePlovexBuild) {
    // The input already begins with "IN;". It is translated through the program built at
    // VELLIX_PATH and also directly by PLOVEX_PATH with the same "-a0" argument that
    // FakeTranslator shows the viewer passing.
    zip_builder::WriteFile(input, "IN;SP1;PA100,100;PD200,200,300,100;PU;CI50;SP0;");
    std::string direct = scratch / "direct.zvk";
    TranslationResult viaViewer = TranslatePlotFile(Q(input), Q(output), VELLIX_PATH);
    int directCode = ExecCaptured({PLOVEX_PATH, "-a0", input, direct});
    ASSERT_TRUE(viaViewer.Error.isEmpty()) << viaViewer.Error.toStdString();
    EXPECT_EQ(viaViewer.ExitCode, 0);
    EXPECT_EQ(directCode, 0);
    EXPECT_EQ(zip_builder::ReadFile(output).substr(0, 3), "IN;");
    // The two translations must match byte for byte, not only in their opening "IN;".
    EXPECT_EQ(zip_builder::ReadFile(output), zip_builder::ReadFile(direct));
}

}  // namespace
