// The viewer's desktop files in a private XDG_DATA_HOME: their texts, what the
// desktop's own tools make of them (desktop-file-validate, update-mime-database,
// xdg-mime), odd extensions that must stay inside one glob, a folder that
// cannot be written, and their removal.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QXmlStreamReader>

#include "DesktopFiles.h"
#include "DesktopIntegration.h"
#include "ExecFile.h"
#include "FileTypes.h"
#include "core_fixture.h"
#include "hosting_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string Which(const std::string& name) {
    for (const char* folder : {"/usr/local/bin/", "/usr/bin/", "/bin/"}) {
        if (::access((folder + name).c_str(), X_OK) == 0) return folder + name;
    }
    return {};
}

// The globs and element names of a package, read by a real XML parser.
struct ParsedPackage {
    std::vector<std::string> Elements, Globs;
    bool WellFormed = false;
};

ParsedPackage Parse(const std::string& text) {
    ParsedPackage parsed;
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (!xml.isStartElement()) continue;
        parsed.Elements.push_back(xml.name().toString().toStdString());
        if (xml.name() == QLatin1String("glob")) {
            parsed.Globs.push_back(xml.attributes().value("pattern").toString().toStdString());
        }
    }
    parsed.WellFormed = !xml.hasError();
    return parsed;
}

// The extensions hold a blank, a double quote, angle brackets, an ampersand and an apostrophe, so
// each one must be escaped inside the pattern attribute and still read back unchanged.
TEST(DesktopFiles, PackageEscapesAndReadsBackEveryExtension) {
    const std::vector<std::string> exts = {"plt", "a b", "q\"t", "<e>", "x&y", "it's"};
    const std::string text = MimePackageText(exts);
    const ParsedPackage parsed = Parse(text);
    ASSERT_TRUE(parsed.WellFormed) << text;
    // Each extension gives two globs, the lower case one first and then the upper case one: "a b"
    // becomes "*.a b" and "*.A B", so six extensions make twelve globs.
    EXPECT_EQ(parsed.Globs, (std::vector<std::string>{"*.plt", "*.PLT", "*.a b", "*.A B", "*.q\"t", "*.Q\"T", "*.<e>",
                                                      "*.<E>", "*.x&y", "*.X&Y", "*.it's", "*.IT'S"}));
    // The root, one mime-type, the twelve globs, then magic and match: an extension such as "<e>"
    // adds no element of its own.
    EXPECT_EQ(parsed.Elements,
              (std::vector<std::string>{"mime-info", "mime-type", "glob", "glob", "glob", "glob", "glob", "glob",
                                        "glob", "glob", "glob", "glob", "glob", "glob", "magic", "match"}));
    // Only the extensions as given are read back, in their order, without the upper case copies.
    EXPECT_EQ(ExtsInMimePackage(text), exts);
    // Worked case: "PLT" matches "plt" regardless of case and "000" is already there, so both are
    // dropped; ".hp2" loses its dot and is appended, giving plt, 000, hp2.
    EXPECT_EQ(MergeExts({"plt", "000"}, {"PLT", ".hp2", "000"}), (std::vector<std::string>{"plt", "000", "hp2"}));
}

TEST(DesktopFiles, GlobExtensions) {
    for (const std::string& ext : std::vector<std::string>{"plt", "000", "a b", "q\"t", "<e>", std::string(255, 'x')}) {
        EXPECT_TRUE(IsGlobExt(ext)) << ext;
    }
    // Rejected are the empty string, path separators, the glob characters *, ? and [ ], control
    // characters, and anything of 256 characters or more; 255 characters still pass.
    for (const std::string& ext :
         std::vector<std::string>{"", "a/b", "a\\b", "*", "p?t", "[pl]t", "x\ny", "t\tb", std::string(256, 'x')}) {
        EXPECT_FALSE(IsGlobExt(ext)) << ext;
    }
}

// Any program path stays one argument on one line.
TEST(DesktopFiles, EntryQuotesTheProgram) {
    const std::string entry = DesktopEntryText("/opt/my \"v\"$1 `x`\\50%/vel\nlix");
    // In the entry text each quote, dollar and backquote gets two backslashes in front, a
    // backslash becomes four, % becomes %%, and the newline becomes backslash and n, so the whole
    // path stays one quoted argument before %f.
    EXPECT_NE(entry.find("\nExec=\"/opt/my \\\\\"v\\\\\"\\\\$1 \\\\`x\\\\`\\\\\\\\50%%/vel\\nlix\" %f\n"),
              std::string::npos)
        << entry;
    // Each key is searched with a newline on both sides, so it must fill a whole line.
    EXPECT_NE(entry.find("\nMimeType=application/vnd.hp-hpgl;\n"), std::string::npos);
    EXPECT_NE(entry.find("\nCategories=Graphics;Viewer;\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=vellix\n"), std::string::npos);
}

class Desktop : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tools run by these tests and the code under test write under this private folder,
        // and EnvOverride puts the old values back when the test ends.
        env.Set("XDG_DATA_HOME", Data());
        env.Set("XDG_CONFIG_HOME", folder / "config");
        env.Set("XDG_CURRENT_DESKTOP", std::nullopt);  // xdg-mime's own way, whatever desktop runs the tests
    }
    // TearDown runs before the members are destroyed, so the folder and the overridden variables
    // are still in place while it waits.
    void TearDown() override { WaitForDesktopRefresh(); }

    std::string Data() const { return folder / "data"; }
    std::string Entry() const { return Data() + "/applications/vellix.desktop"; }
    std::string Package() const { return Data() + "/mime/packages/vellix.xml"; }
    std::string Icon() const { return Data() + "/icons/hicolor/scalable/apps/vellix.svg"; }

    // What a tool prints, run with the test's environment; empty when it is missing.
    static std::string Run(const std::vector<std::string>& command, int* exitCode = nullptr) {
        std::string text;
        // The callback keeps the captured text. A missing tool leaves Which empty, so no program
        // starts and the answer stays empty.
        const int code = ExecCaptured(command, [&](const std::string& t) { text = t; });
        if (exitCode) *exitCode = code;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }
    // Full HPGL does not begin with "IN;", so only the name can tell its type.
    std::string FileType(const std::string& name, const std::string& content = "SP1;PA0,0;PD100,100;") const {
        // The default content does not begin with "IN;", so a match can only come from the file
        // name's glob and not from the content rule.
        const std::string path = folder.Write(name, content);
        return Run({Which("xdg-mime"), "query", "filetype", path});
    }
    static std::string DefaultApp() { return Run({Which("xdg-mime"), "query", "default", HpglMimeType}); }
    static void SkipWithoutTools() {
        for (const char* tool : {"xdg-mime", "update-mime-database", "update-desktop-database", "mimetype"}) {
            if (Which(tool).empty()) GTEST_SKIP() << tool << " is not installed (scripts/test.sh installs it)";
        }
    }
    // Files under the data folder whose names hold "vellix".
    std::vector<std::string> OursLeft() const {
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(Data())) {
            if (entry.path().filename().string().find("vellix") != std::string::npos) left.push_back(entry.path());
        }
        return left;
    }

    TempFolder folder;
    // Declared after the folder, so it is destroyed first: the variables are restored before the
    // folder is removed.
    EnvOverride env;
};

TEST_F(Desktop, StartInstallsValidFilesThatTheDesktopAnswersWith) {
    SkipWithoutTools();
    // The start-up registration writes the entry, the icon and the package for the four fixed
    // extensions, in the order checked below.
    RegisterStartupTypes(false);
    WaitForDesktopRefresh();
    ASSERT_TRUE(fs::is_regular_file(Entry()));
    EXPECT_NE(ReadFileBytes(Icon()).find("<svg"), std::string::npos);
    EXPECT_EQ(ExtsInMimePackage(ReadFileBytes(Package())), (std::vector<std::string>{"000", "hpg", "plt", "crp"}));
    // The validator is optional and is not among the tools that skip the test; when present, it
    // must exit with 0 and print nothing.
    if (!Which("desktop-file-validate").empty()) {
        int code = -1;
        const std::string said = Run({Which("desktop-file-validate"), Entry()}, &code);
        EXPECT_EQ(code, 0) << said;
        EXPECT_EQ(said, "");
    }
    // "HOUSE.PLT" matches through the upper case glob.
    for (const char* name : {"house.plt", "HOUSE.PLT", "a.hpg", "b.000", "c.crp"}) {
        EXPECT_EQ(FileType(name), HpglMimeType) << name;
    }
    // With no extension, only the content rule can match, and this content begins with "IN;".
    EXPECT_EQ(FileType("noname", "IN;SP1;PU0,0;"), HpglMimeType);  // by its content
    EXPECT_EQ(DefaultApp(), "vellix.desktop");

    // An opened file's extension joins them.
    EXPECT_NE(FileType("plan.hp2"), HpglMimeType);
    RegisterExt("hp2");
    WaitForDesktopRefresh();
    EXPECT_EQ(FileType("plan.hp2"), HpglMimeType);
}

TEST_F(Desktop, NothingNewWritesNothing) {
    IntegrateWithDesktop({"plt", "hp2"});
    WaitForDesktopRefresh();
    struct stat before[3], after[3];
    const std::string files[] = {Entry(), Package(), Icon()};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(::stat(files[i].c_str(), &before[i]), 0) << files[i];
    // "PLT" and "Plt" equal "plt" regardless of case and "hp2" is already present, so neither call
    // has anything new.
    IntegrateWithDesktop({"PLT"});
    IntegrateWithDesktop({"Plt", "hp2"});
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(::stat(files[i].c_str(), &after[i]), 0);
        // The same inode and the same nanoseconds of the change time show the file was neither
        // replaced nor rewritten.
        EXPECT_EQ(before[i].st_ino, after[i].st_ino) << files[i];
        EXPECT_EQ(before[i].st_mtim.tv_nsec, after[i].st_mtim.tv_nsec) << files[i];
    }
}

// Extensions from odd file names: escaped, or left out; never an element or
// a pattern of their own, and the desktop's tool still reads the package.
TEST_F(Desktop, OddExtensionsStayInsideOneGlob) {
    // "a/b", "x\ny", "*", "p[l]t" and the 300-character name fail IsGlobExt and are left out,
    // while the others are escaped.
    IntegrateWithDesktop({"plt", "a b", "q\"t", "\"><y z=\"", "a/b", "x\ny", "*", "p[l]t", std::string(300, 'p')});
    WaitForDesktopRefresh();
    const ParsedPackage parsed = Parse(ReadFileBytes(Package()));
    ASSERT_TRUE(parsed.WellFormed);
    // The extension shaped like a closing quote and a new attribute stays the text of a single
    // pattern.
    EXPECT_EQ(parsed.Globs, (std::vector<std::string>{"*.plt", "*.PLT", "*.a b", "*.A B", "*.q\"t", "*.Q\"T",
                                                      "*.\"><y z=\"", "*.\"><Y Z=\""}));
    const std::string entry = ReadFileBytes(Entry());
    // Ten lines is the entry's fixed length, whatever extensions were given.
    EXPECT_EQ(std::count(entry.begin(), entry.end(), '\n'), 10);  // the entry never holds an extension
    if (!Which("update-mime-database").empty()) {
        // These files exist only if update-mime-database ran on the package, and globs2 shows that
        // it read the blank inside "*.a b".
        EXPECT_TRUE(fs::is_regular_file(Data() + "/mime/mime.cache"));
        EXPECT_NE(ReadFileBytes(Data() + "/mime/globs2").find("*.a b"), std::string::npos);
    }
}

// A data folder that cannot be written: nothing is raised and nothing made.
TEST_F(Desktop, UnwritableDataFolderIsNoError) {
    // A regular file stands where the data folder should be, so no folder can be created under it.
    folder.Write("data", "a file where the folder should be");
    EXPECT_NO_THROW(IntegrateWithDesktop({"plt"}));
    EXPECT_NO_THROW(RemoveDesktopIntegration());
    EXPECT_EQ(ReadFileBytes(Data()), "a file where the folder should be");
}

TEST_F(Desktop, RemovalLeavesNothingOfOursAndTheDesktopForgetsUs) {
    SkipWithoutTools();
    fs::create_directories(Data() + "/applications");
    const std::string other = Data() + "/applications/other.desktop";
    // An entry that is not the viewer's; it must survive the removal.
    folder.Write("data/applications/other.desktop", "[Desktop Entry]\nType=Application\nName=Other\nExec=other\n");
    IntegrateWithDesktop({"plt", "hp2"});
    WaitForDesktopRefresh();
    ASSERT_EQ(DefaultApp(), "vellix.desktop");

    RemoveDesktopIntegration();
    EXPECT_EQ(OursLeft(), std::vector<std::string>{});
    EXPECT_EQ(DefaultApp(), "");
    EXPECT_NE(FileType("house.hp2"), HpglMimeType);
    EXPECT_NE(FileType("noname", "IN;SP1;PU0,0;"), HpglMimeType);
    // The caches rebuilt after removal no longer name the viewer or the extra extension.
    EXPECT_EQ(ReadFileBytes(Data() + "/applications/mimeinfo.cache").find("vellix"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(Data() + "/mime/globs2").find("hp2"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(other));
}

}  // namespace
