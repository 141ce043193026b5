// The settings store: the five operations, the file it keeps, its errors, and
// that neither a damaged file nor two writers at once lose a setting. Every
// test points XDG_CONFIG_HOME at a scratch folder, never at the user's settings.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "Reg.h"
#include "RegFType.h"
#include "RegFile.h"
#include "core_fixture.h"
#include "without_root_rights.h"

namespace {

constexpr const char* Options = "\\Software\\Tessmar\\vellix\\Options";

class Registry : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old != nullptr) savedConfig_ = old;
        ::setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
        SetRegistryReadOnly(false);
        SetRegistryProblemHandler([this](const std::string& message) { problems.push_back(message); });
    }
    void TearDown() override {
        SetRegistryReadOnly(false);
        SetRegistryProblemHandler({});
        if (savedConfig_) {
            ::setenv("XDG_CONFIG_HOME", savedConfig_->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }

    static void Put(const std::string& name, std::string text, const char* key = Options,
                    RegRoot root = RegRoot::HKEY_CURRENT_USER) {
        RegAccess(root, RegWriteText, key, name, text);
    }
    static std::string Get(const std::string& name, const char* key = Options, int op = RegReadText,
                           RegRoot root = RegRoot::HKEY_CURRENT_USER) {
        std::string value = "unchanged";
        RegAccess(root, op, key, name, value);
        return value;
    }
    std::string UserFile() const { return folder.File("vellix/registry/HKEY_CURRENT_USER.reg"); }

    // Runs an operation that must raise, and returns its message.
    template <typename Op>
    static std::string ErrorOf(Op op) {
        try {
            op();
        } catch (const RegistryError& error) {
            return error.what();
        }
        return "no error";
    }

    TempFolder folder;
    std::vector<std::string> problems;  // what the store reported, in order

  private:
    std::optional<std::string> savedConfig_;
};

TEST_F(Registry, TextRoundTripsAndMissingReadsEmpty) {
    Put("Pen1", "0");
    Put("Port", "LPT1");
    EXPECT_EQ(Get("Pen1"), "0");
    EXPECT_EQ(Get("PORT"), "LPT1");  // names compare without regard to case
    EXPECT_EQ(Get("Port", "\\software\\TESSMAR\\Vellix\\options"), "LPT1");
    EXPECT_EQ(Get("Color"), "");
    Put("Port", "COM2");
    EXPECT_EQ(Get("Port"), "COM2");
}

TEST_F(Registry, FileIsRegedit4WithOneSectionPerKey) {
    Put("Pen1", "0");
    std::string number = "-1";
    RegAccess(RegRoot::HKEY_CURRENT_USER, RegWriteNumber, Options, "Count", number);
    Put("", "default", "\\Software\\Tessmar");
    // A key with subkeys and no values is implied by its subkeys' headers.
    EXPECT_EQ(ReadFileBytes(UserFile()),
              "REGEDIT4\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Tessmar]\r\n@=\"default\"\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Tessmar\\vellix\\Options]\r\n"
              "\"Pen1\"=\"0\"\r\n\"Count\"=dword:ffffffff\r\n\r\n");
    EXPECT_EQ(Get("Count", Options, RegReadNumber), "-1");
}

TEST_F(Registry, ReadCreatesTheKeyButNoValue) {
    EXPECT_EQ(Get("Pen1"), "");
    const std::string file = ReadFileBytes(UserFile());
    EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Tessmar\\vellix\\Options]"), std::string::npos);
    EXPECT_EQ(file.find("Pen1"), std::string::npos);
}

TEST_F(Registry, ValuesTheFormatMustEscapeComeBackUnchanged) {
    const std::string texts[] = {"C:\\Plots\\", "say \"hi\"",         "/home/a b/line\nbreak/",
                                 "tab\there",   "Zeichnung \xC3\xBC", ""};
    for (const std::string& text : texts) {
        Put("Folder", text);
        EXPECT_EQ(Get("Folder"), text);
    }
}

TEST_F(Registry, WrongTypeRaisesWithTheValueName) {
    std::string number = "5";
    RegAccess(RegRoot::HKEY_CURRENT_USER, RegWriteNumber, Options, "Pen1", number);
    EXPECT_EQ(ErrorOf([] { Get("Pen1"); }), "Invalid data type for 'Pen1'");
    Put("Pen2", "5");
    EXPECT_EQ(ErrorOf([] { Get("Pen2", Options, RegReadNumber); }), "Invalid data type for 'Pen2'");
    std::string word = "five";
    EXPECT_EQ(ErrorOf([&] { RegAccess(RegRoot::HKEY_CURRENT_USER, RegWriteNumber, Options, "N", word); }),
              "'five' is not a valid integer value");
}

TEST_F(Registry, NamesTheFileCannotHoldAreRefused) {
    EXPECT_EQ(ErrorOf([] { Put("x", "1", "\\Software\\\\Tessmar"); }), "Failed to create key \\Software\\\\Tessmar");
    EXPECT_EQ(ErrorOf([] { Put("x", "1", "\\Software\\a\nb"); }), "Failed to create key \\Software\\a\nb");
    EXPECT_EQ(ErrorOf([] { Put("bad\nname", "1"); }), "Failed to set data for 'bad\nname'");
}

// A store that cannot be written goes on in memory: one report naming the
// file and what to do, and every change is there for the rest of the run.
TEST_F(Registry, StoreThatCannotBeMadeLivesInMemory) {
    const std::string blocker = folder.Write("not-a-folder", "x");
    ::setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
    EXPECT_EQ(Get("Pen1"), "");
    Put("Pen1", "255");
    Put("Pen2", "0");
    Put("", "PltFile", "\\.Plt", RegRoot::HKEY_CLASSES_ROOT);  // the same folder: not said again
    EXPECT_EQ(Get("Pen1"), "255");
    EXPECT_EQ(Get("Pen2"), "0");
    EXPECT_EQ(Get("", "\\.Plt", RegReadText, RegRoot::HKEY_CLASSES_ROOT), "PltFile");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(blocker + "/vellix/registry/HKEY_CURRENT_USER.reg"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("writable"), std::string::npos) << problems[0];
    EXPECT_EQ(ReadFileBytes(blocker), "x");
}

TEST_F(Registry, ReadOnlyFolderKeepsTheFileAndChangesInMemory) {
    Put("Pen1", "255");
    const std::string before = ReadFileBytes(UserFile());
    const std::string directory = folder.File("vellix/registry");
    std::filesystem::permissions(directory, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        const WithoutRootRights asUser;
        Put("Pen1", "0");
        Put("Port", "COM2");
        EXPECT_EQ(Get("Pen1"), "0");
        EXPECT_EQ(Get("Port"), "COM2");
    }
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("The settings cannot be stored in " + UserFile()), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("Make the folder " + directory + " writable"), std::string::npos) << problems[0];
    EXPECT_EQ(ReadFileBytes(UserFile()), before);
    EXPECT_EQ(Get("Pen1"), "0");  // still in memory, though the folder is writable again
}

// A damaged file is reported once, with its line, and left exactly as it is;
// what could be read is read, and changes live in memory.
TEST(RegistryDamage, DamagedFileIsReportedOnceAndNeverOverwritten) {
    const struct {
        const char* text;
        int line;
        const char* pen1;  // what reads back from the sound part
    } cases[] = {
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Tessmar\\vellix\\Options]\r\n\"Pen1\"=\"0\"\r\n\"Pen2\"=\"167", 4,
         "0"},
        {"REGEDIT4\r\n\"Pen1\"=\"0\"\r\n", 2, ""},                  // a value outside any key
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n", 2, ""},  // another root's key
        {"\x89PNG\r\n\x1a\n binary", 1, ""},                        // not a settings file at all
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Tessmar\\vellix\\Options]\r\n\"N\"=dword:123456789\r\n"
         "\"Pen1\"=\"7\"\r\n",
         3, "7"},  // the lines after the damage are read too
    };
    for (const auto& c : cases) {
        TempFolder folder;
        ::setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
        std::vector<std::string> problems;
        SetRegistryProblemHandler([&](const std::string& message) { problems.push_back(message); });
        std::filesystem::create_directories(folder.File("vellix/registry"));
        const std::string path = folder.Write("vellix/registry/HKEY_CURRENT_USER.reg", c.text);
        std::string value;
        RegAccess(RegRoot::HKEY_CURRENT_USER, RegReadText, Options, "Pen1", value);
        EXPECT_EQ(value, c.pen1) << c.text;
        value = "255";
        RegAccess(RegRoot::HKEY_CURRENT_USER, RegWriteText, Options, "Pen3", value);
        RegAccess(RegRoot::HKEY_CURRENT_USER, RegDeleteKey, "\\Software\\Other", "", value);
        value.clear();
        RegAccess(RegRoot::HKEY_CURRENT_USER, RegReadText, Options, "Pen3", value);
        EXPECT_EQ(value, "255");
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_NE(problems[0].find("The settings file " + path + " is damaged at line " + std::to_string(c.line) + "."),
                  std::string::npos)
            << problems[0];
        EXPECT_NE(problems[0].find("remove the file"), std::string::npos) << problems[0];
        EXPECT_EQ(ReadFileBytes(path), c.text);
        SetRegistryProblemHandler({});
    }
    ::unsetenv("XDG_CONFIG_HOME");
}

// A root file that cannot be read (here a folder in its place, which stops
// root as well) is reported once and left alone; the store goes on in memory.
TEST_F(Registry, UnreadableFileIsReportedAndKept) {
    std::filesystem::create_directories(UserFile() + "/kept");
    EXPECT_EQ(Get("Pen1"), "");
    Put("Pen1", "255");
    EXPECT_EQ(Get("Pen1"), "255");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("The settings file " + UserFile() + " cannot be read"), std::string::npos)
        << problems[0];
    EXPECT_TRUE(std::filesystem::exists(UserFile() + "/kept"));
}

// A registry string ends at its first 0 byte: one inside quotes reads as the
// text before it, so what is read is what a rewrite keeps; a text holding one
// is refused.
TEST_F(Registry, ZeroByteInAStringNeverChangesOnARewrite) {
    std::filesystem::create_directories(folder.File("vellix/registry"));
    folder.Write("vellix/registry/HKEY_CURRENT_USER.reg",
                 std::string("REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Tessmar\\vellix\\Options]\r\n"
                             "\"Quoted\"=\"ab") +
                     '\0' + "cd\"\r\n\"Hex\"=hex(1):61,00,62,00\r\n");
    EXPECT_EQ(Get("Quoted"), "ab");
    EXPECT_EQ(Get("Hex"), "a");
    Put("Other", "1");  // rewrites the file
    EXPECT_EQ(Get("Quoted"), "ab");
    EXPECT_EQ(Get("Hex"), "a");
    EXPECT_EQ(ErrorOf([] { Put("Zero", std::string("a\0b", 3)); }), "Failed to set data for 'Zero'");
    EXPECT_TRUE(problems.empty());
}

// The parsed file is kept while it is unchanged; a change by another program
// (or by hand) is seen at the next access.
TEST_F(Registry, FileChangedByAnotherProgramIsReadAgain) {
    Put("Pen1", "0");
    EXPECT_EQ(Get("Pen1"), "0");
    folder.Write("vellix/registry/HKEY_CURRENT_USER.reg",
                 "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Tessmar\\vellix\\Options]\r\n\"Pen1\"=\"1\"\r\n");
    EXPECT_EQ(Get("Pen1"), "1");
    std::filesystem::remove(UserFile());
    EXPECT_EQ(Get("Pen1"), "");
}

// A key thousands of levels deep costs what its line costs, and a rewrite
// writes it once, not every level of it.
TEST_F(Registry, DeepKeyIsReadAndRewrittenInProportion) {
    std::string deep = "\\Software";
    for (int level = 0; level < 4000; ++level) deep += "\\k";
    std::filesystem::create_directories(folder.File("vellix/registry"));
    const std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER" + deep + "]\r\n\"V\"=\"deep\"\r\n\r\n";
    folder.Write("vellix/registry/HKEY_CURRENT_USER.reg", text);
    EXPECT_EQ(Get("V", deep.c_str()), "deep");
    Put("Pen1", "0");
    EXPECT_LT(ReadFileBytes(UserFile()).size(), text.size() + 200);
    EXPECT_EQ(Get("V", deep.c_str()), "deep");
}

TEST_F(Registry, DeleteRemovesTheKeyWithItsSubkeysOnly) {
    Put("Pen1", "0");
    Put("FileFolder", "/plots/", "\\Software\\Tessmar\\vellix\\Directories");
    Put("Pen1", "255", "\\Software\\Tessmar\\other\\Options");
    std::string unused;
    RegAccess(RegRoot::HKEY_CURRENT_USER, RegDeleteKey, "\\Software\\Tessmar\\vellix", "", unused);
    const std::string file = ReadFileBytes(UserFile());
    EXPECT_EQ(file.find("vellix"), std::string::npos);
    EXPECT_EQ(Get("Pen1", "\\Software\\Tessmar\\other\\Options"), "255");
    // Deleting what is not there is silent.
    RegAccess(RegRoot::HKEY_CURRENT_USER, RegDeleteKey, "\\Software\\Tessmar\\vellix", "", unused);
    RegAccess(RegRoot::HKEY_CLASSES_ROOT, RegDeleteKey, "\\.plt", "", unused);
}

TEST_F(Registry, EachRootHasItsOwnFile) {
    Put("", "pltFile", ".plt", RegRoot::HKEY_CLASSES_ROOT);
    Put("DisplayName", "vellix", "\\Software\\MicroSoft\\Windows\\CurrentVersion\\Uninstall\\vellix",
        RegRoot::HKEY_LOCAL_MACHINE);
    EXPECT_EQ(Get("", "\\.plt", RegReadText, RegRoot::HKEY_CLASSES_ROOT), "pltFile");
    EXPECT_TRUE(std::filesystem::exists(folder.File("vellix/registry/HKEY_CLASSES_ROOT.reg")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("vellix/registry/HKEY_LOCAL_MACHINE.reg")));
    EXPECT_FALSE(std::filesystem::exists(UserFile()));
}

// A file written by hand: comments, bare line feeds, types the viewer does not
// write, data continued over lines. All of it survives a rewrite.
TEST_F(Registry, HandWrittenFileIsReadAndKept) {
    std::filesystem::create_directories(folder.File("vellix/registry"));
    const std::string hexLine = "\"Blob\"=hex:01,02,\\\n  03,04\n";
    folder.Write("vellix/registry/HKEY_CURRENT_USER.reg",
                 "REGEDIT4\n; kept by hand\n[HKEY_CURRENT_USER\\Software\\Tessmar\\vellix\\Options]\n"
                 "\"Pen3\"=\"32768\"\n" +
                     hexLine + "\"Multi\"=hex(7):61,00,00,00\n\"Name\"=hex(1):41,42,00\n");
    EXPECT_EQ(Get("Pen3"), "32768");
    EXPECT_EQ(Get("Name"), "AB");
    EXPECT_EQ(ErrorOf([] { Get("Blob"); }), "Invalid data type for 'Blob'");
    Put("Pen4", "255");
    const std::string file = ReadFileBytes(UserFile());
    EXPECT_NE(file.find("\"Blob\"=hex:01,02,03,04\r\n"), std::string::npos);
    EXPECT_NE(file.find("\"Multi\"=hex(7):61,00,00,00\r\n"), std::string::npos);
    EXPECT_EQ(Get("Pen3"), "32768");
}

TEST_F(Registry, ReadOnlyStoreTouchesNothing) {
    Put("Pen1", "255");
    const std::string before = ReadFileBytes(UserFile());
    SetRegistryReadOnly(true);
    EXPECT_EQ(Get("Pen1"), "255");
    EXPECT_EQ(Get("Pen9", "\\Software\\New"), "");
    Put("Pen1", "0");
    std::string unused;
    RegAccess(RegRoot::HKEY_CURRENT_USER, RegDeleteKey, "\\Software", "", unused);
    EXPECT_EQ(ReadFileBytes(UserFile()), before);
    EXPECT_FALSE(std::filesystem::exists(folder.File("vellix/registry/HKEY_CLASSES_ROOT.reg")));
}

// Writers that each change their own values, at the same time: every value
// must be there at the end, and no temporary file left behind.
void WriteMany(const std::string& prefix, int count) {
    for (int i = 0; i < count; ++i) {
        std::string value = std::to_string(i);
        RegAccess(RegRoot::HKEY_CURRENT_USER, RegWriteText, Options, prefix + std::to_string(i), value);
    }
}

void ExpectAllThere(const std::vector<std::string>& prefixes, int count) {
    for (const std::string& prefix : prefixes) {
        for (int i = 0; i < count; ++i) {
            std::string value;
            RegAccess(RegRoot::HKEY_CURRENT_USER, RegReadText, Options, prefix + std::to_string(i), value);
            EXPECT_EQ(value, std::to_string(i)) << prefix << i;
        }
    }
}

TEST_F(Registry, ConcurrentThreadsLoseNothing) {
    constexpr int Count = 40;
    const std::vector<std::string> prefixes = {"A", "B", "C", "D"};
    std::vector<std::thread> writers;
    for (const std::string& prefix : prefixes) writers.emplace_back(WriteMany, prefix, Count);
    for (std::thread& writer : writers) writer.join();
    ExpectAllThere(prefixes, Count);
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("vellix/registry"))) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "HKEY_CURRENT_USER.reg" || name == "HKEY_CURRENT_USER.reg.lock") << name;
    }
}

TEST_F(Registry, ConcurrentProgramsLoseNothing) {
    constexpr int Count = 40;
    const std::vector<std::string> prefixes = {"P", "Q", "R"};
    std::vector<pid_t> children;
    for (const std::string& prefix : prefixes) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int status = 0;
            try {
                WriteMany(prefix, Count);
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ExpectAllThere(prefixes, Count);
}

TEST(ExeBaseName, DropsOnlyARealExtension) {
    const struct {
        const char* path;
        const char* base;
    } cases[] = {{"/usr/bin/vellix", "vellix"},     {"C/Vellix.exe", "Vellix"}, {"/opt/v1.2/vellix", "vellix"},
                 {"/x/my.viewer.bin", "my.viewer"}, {"/x/.vellix", ".vellix"},  {"vellix", "vellix"}};
    for (const auto& c : cases) EXPECT_EQ(BaseNameWithoutExtension(c.path), c.base) << c.path;
    EXPECT_EQ(ExeBaseName(), "viewer_core_tests");
}

TEST_F(Registry, OptionsAndDirectoriesLiveUnderTheProgramsName) {
    std::string text = "4";
    OptionsValue(RegWriteText, "ScreenFormaat", text);
    text = "/plots/";
    DirectoriesValue(RegWriteText, "FileFolder", text);
    EXPECT_EQ(Get("ScreenFormaat", "\\Software\\Tessmar\\viewer_core_tests\\Options"), "4");
    EXPECT_EQ(Get("FileFolder", "\\Software\\Tessmar\\viewer_core_tests\\Directories"), "/plots/");
}

}  // namespace
