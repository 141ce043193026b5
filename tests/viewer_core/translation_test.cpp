// The widget-free half of opening a plot: derived names, the "IN;" test, the
// private directory, and the translation run from the archive to the copy.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AppendedZip.h"
#include "ExecFile.h"
#include "Translation.h"
#include "Utill.h"
#include "hosting_fixture.h"

namespace {

namespace fs = std::filesystem;
using zip_builder::Offsets;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

struct NameCase {
    const char* path;
    const char* crop;
    const char* zvk;
};

TEST(DerivedNames, ReplaceTheExtensionOfTheFileNameOnly) {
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
        DerivedNames names = DeriveNames(c.path);
        EXPECT_EQ(names.CropFile, c.crop) << c.path;
        EXPECT_EQ(names.OutputFile, ReplaceExtension(c.path, ".000")) << c.path;
        EXPECT_EQ(TranslatedName(c.path), c.zvk) << c.path;
    }
    EXPECT_EQ(DeriveNames("/plots/house.hpgl").OutputFile, "/plots/house.000");
}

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
        zip_builder::WriteFile(dir / "plot", c.bytes);
        EXPECT_EQ(TestPlotFileStart(Q(dir / "plot")), c.kind) << '"' << c.bytes << '"';
    }
    QString error;
    EXPECT_EQ(TestPlotFileStart(Q(dir / "missing"), &error), PlotFileStart::Unreadable);
    EXPECT_TRUE(error.startsWith("Cannot read ")) << error.toStdString();
    fs::create_directory(dir / "folder.plt");
    EXPECT_EQ(TestPlotFileStart(Q(dir / "folder.plt")), PlotFileStart::Unreadable);
}

// Each test gets its own XDG folders and home.
class PrivateDir : public ::testing::Test {
  protected:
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
    for (const Case& c : cases) {
        env.Set("XDG_RUNTIME_DIR", c.runtime);
        env.Set("XDG_CACHE_HOME", c.cache);
        EXPECT_EQ(GetWinDir(), c.expected);
        struct stat st;
        ASSERT_EQ(::stat(c.expected.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << c.expected;
    }
}

TEST_F(PrivateDir, RefusedWhenOthersCouldWriteIt) {
    std::string dir = scratch / "run/vellix";
    for (mode_t mode : {0777, 0770, 0702, 0720}) {
        fs::create_directory(dir);
        ::chmod(dir.c_str(), mode);
        EXPECT_THROW(GetWinDir(), WindowsDirError) << std::oct << mode;
        fs::remove(dir);
    }
    fs::create_directory(dir);
    ::chmod(dir.c_str(), 0755);  // readable by others is no risk
    EXPECT_EQ(GetWinDir(), dir);
    fs::remove(dir);
    zip_builder::WriteFile(dir, "not a folder");
    EXPECT_THROW(GetWinDir(), WindowsDirError);
}

TEST_F(PrivateDir, RefusedWhenOwnedBySomeoneElse) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    std::string dir = scratch / "run/vellix";
    fs::create_directory(dir);
    ::chmod(dir.c_str(), 0700);
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    EXPECT_THROW(GetWinDir(), WindowsDirError);
}

// A stand-in translator: shows its arguments, writes simple HPGL to its
// output, and ends with the code in FAKE_EXIT.
const std::string FakeTranslator =
    "#!/bin/sh\n"
    "printf '[%s]' \"$@\"\n"
    "printf 'IN;SP1;PU0,0;PD10,10;' > \"$3\"\n"
    "exit ${FAKE_EXIT:-0}\n";

class Translate : public PrivateDir {
  protected:
    void SetUp() override {
        PrivateDir::SetUp();
        WriteFixtures();
    }
    void WriteFixtures() {
        zip_builder::WriteFile(program, zip_builder::Program(std::string(4096, '\x7f'),
                                                             {{TranslatorName, FakeTranslator}}, Offsets::Displaced));
        fs::create_directory(scratch / "my plots");
        zip_builder::WriteFile(input, original);
    }
    std::string program = scratch / "vellix";
    std::string input = scratch / "my plots/house $(rm -rf x);'.hpgl";
    std::string output = scratch / "my plots/house $(rm -rf x);'.zvk";
    std::string original = "SP1;PA100,100;PD200,200;";
};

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
    fs::current_path(scratch / "my plots");
    zip_builder::WriteFile("-a4c.hpgl", original);
    TranslationResult r = TranslatePlotFile("-a4c.hpgl", "-a4c.zvk", Q(program));
    fs::current_path(before);
    EXPECT_EQ(r.ExitCode, 0) << r.Error.toStdString();
    const std::string folder = scratch / "my plots";
    EXPECT_EQ(r.Output.toStdString(), "[-a0][" + folder + "/-a4c.hpgl][" + folder + "/-a4c.zvk]");
    EXPECT_EQ(zip_builder::ReadFile(folder + "/-a4c.zvk"), "IN;SP1;PU0,0;PD10,10;");
}

TEST_F(Translate, FailingTranslatorReportsItsCodeAndText) {
    env.Set("FAKE_EXIT", "5");
    TranslationResult r = TranslatePlotFile(Q(input), Q(output), Q(program));
    EXPECT_FALSE(r.Succeeded());
    EXPECT_EQ(r.ExitCode, 5);
    EXPECT_TRUE(r.Error.isEmpty());
    EXPECT_TRUE(r.Output.startsWith("[-a0]"));
    EXPECT_EQ(zip_builder::ReadFile(input), original);
}

TEST_F(Translate, NothingRunsWhenTheTranslatorCannotBePutInPlace) {
    struct Case {
        const char* label;
        std::function<void()> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"damaged archive",
         [&] {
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
    zip_builder::WriteFile(input, "IN;SP1;PA100,100;PD200,200,300,100;PU;CI50;SP0;");
    std::string direct = scratch / "direct.zvk";
    TranslationResult viaViewer = TranslatePlotFile(Q(input), Q(output), VELLIX_PATH);
    int directCode = ExecCaptured({PLOVEX_PATH, "-a0", input, direct});
    ASSERT_TRUE(viaViewer.Error.isEmpty()) << viaViewer.Error.toStdString();
    EXPECT_EQ(viaViewer.ExitCode, 0);
    EXPECT_EQ(directCode, 0);
    EXPECT_EQ(zip_builder::ReadFile(output).substr(0, 3), "IN;");
    EXPECT_EQ(zip_builder::ReadFile(output), zip_builder::ReadFile(direct));
}

}  // namespace
