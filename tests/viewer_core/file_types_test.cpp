// File-type and uninstall registration in the store's HKEY_CLASSES_ROOT and
// HKEY_LOCAL_MACHINE files, the "UnInstall" steps with the log tool, and
// extensions that must not reach the store's files as keys of their own.
// Every test has its own settings, desktop-data and private folders.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "DesktopIntegration.h"
#include "FileTypes.h"
#include "Reg.h"
#include "core_fixture.h"
#include "hosting_fixture.h"

namespace {

// Keeps everything up to and including the last slash: "/p/v" gives "/p/". With no slash, rfind
// gives npos, npos + 1 wraps to 0, and the result is empty.
std::string Folder(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1);
}

class FileTypes : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store's root files live under config/vellix/registry, one .reg file per root, as
        // StoreFile reads them.
        env.Set("XDG_CONFIG_HOME", folder / "config");
        env.Set("XDG_DATA_HOME", folder / "data");
        env.Set("XDG_RUNTIME_DIR", folder.Path().string());
        // Every test starts with a store it can write.
        SetRegistryReadOnly(false);
    }
    void TearDown() override { WaitForDesktopRefresh(); }

    static std::string Get(RegRoot root, const std::string& key, const std::string& name = "") {
        // The value starts empty, and RegAccess fills it through the reference.
        std::string value;
        RegAccess(root, RegReadText, key, name, value);
        return value;
    }
    static std::string Type(const std::string& key) { return Get(RegRoot::HKEY_CLASSES_ROOT, key); }
    std::string StoreFile(const char* root) const {
        return ReadFileBytes(folder / ("config/vellix/registry/" + std::string(root) + ".reg"));
    }
    // The key headers of a root file, one per line.
    std::string Headers(const char* root) const {
        std::string headers;
        const std::string text = StoreFile(root);
        // Only lines that follow a "\r\n" and begin with "[" count, so a header on the file's very
        // first line is not listed. Worked case: "\r\n[HKEY_CLASSES_ROOT\\.hp2]\r\n" gives
        // "[HKEY_CLASSES_ROOT\\.hp2]" and a newline.
        for (std::size_t at = text.find("\r\n["); at != std::string::npos; at = text.find("\r\n[", at + 1)) {
            headers += text.substr(at + 2, text.find("\r\n", at + 2) - at - 2) + "\n";
        }
        return headers;
    }
    static std::string UninstallEntry() {
        return "\\Software\\MicroSoft\\Windows\\CurrentVersion\\Uninstall\\" + ExeBaseName();
    }

    TempFolder folder;
    EnvOverride env;
};

TEST_F(FileTypes, Hp2RegistersTheFourValuesTheEntryAndTheFolder) {
    RegisterExt("hp2");
    const std::string program = ProgramPath();
    // For "hp2": the extension key names the type "hp2File", whose value is "hp2-File"; its icon
    // is the program with ",0", and its open command is the program with " %1".
    EXPECT_EQ(Type("\\.hp2"), "hp2File");
    EXPECT_EQ(Type("\\hp2File"), "hp2-File");
    EXPECT_EQ(Type("\\hp2File\\DefaultIcon"), program + ",0");
    EXPECT_EQ(Type("\\hp2File\\Shell\\Open\\Command"), program + " %1");
    EXPECT_EQ(Get(RegRoot::HKEY_LOCAL_MACHINE, UninstallEntry(), "DisplayName"), ExeBaseName());
    EXPECT_EQ(Get(RegRoot::HKEY_LOCAL_MACHINE, UninstallEntry(), "UnInstallString"), program + " UnInstall");
    std::string folderText;
    DirectoriesValue(RegReadText, "ProgFolder", folderText);
    EXPECT_EQ(folderText, Folder(program));
}

TEST_F(FileTypes, NoExtensionRegistersNoTypeButTheEntryAndTheFolder) {
    // An empty extension writes no key in the classes root, but the uninstall entry and the
    // program folder are still recorded.
    RegisterExt("");
    EXPECT_EQ(Headers("HKEY_CLASSES_ROOT"), "");
    EXPECT_EQ(Get(RegRoot::HKEY_LOCAL_MACHINE, UninstallEntry(), "DisplayName"), ExeBaseName());
    std::string folderText;
    DirectoriesValue(RegReadText, "ProgFolder", folderText);
    EXPECT_EQ(folderText, Folder(ProgramPath()));
}

TEST_F(FileTypes, IconOfIcoInAnyCaseIsTheFileItself) {
    // In any case the icon value is "%1", so the file is its own icon, and the type key keeps the
    // case it was given, as in "ICOFile".
    for (const std::string ext : {"ico", "ICO", "Ico", "iCo"}) {
        RegisterExt(ext);
        EXPECT_EQ(Type("\\" + ext + "File\\DefaultIcon"), "%1") << ext;
    }
    // "icon" only begins like "ico", so it gets the program's icon.
    RegisterExt("icon");
    EXPECT_EQ(Type("\\iconFile\\DefaultIcon"), ProgramPath() + ",0");
}

TEST_F(FileTypes, FileTypeRemovesDotsAndNamesAnUnnamedType) {
    // ".h.p" loses every dot and becomes "hp". An empty type name gives the extension followed by
    // "_Auto_File", and with no icon given no DefaultIcon key is written.
    RegisterFileType(RegRoot::HKEY_CLASSES_ROOT, ".h.p", "", "Plot", "", "/opt/v");
    EXPECT_EQ(Type("\\.hp"), "hp_Auto_File");
    EXPECT_EQ(Type("\\hp_Auto_File"), "Plot");
    EXPECT_EQ(Type("\\hp_Auto_File\\Shell\\Open\\Command"), "/opt/v %1");
    EXPECT_EQ(Headers("HKEY_CLASSES_ROOT").find("DefaultIcon"), std::string::npos);  // no icon given
    // An empty program registers nothing, and "..." is empty once its dots are removed, so neither
    // call leaves a header.
    RegisterFileType(RegRoot::HKEY_CLASSES_ROOT, "xyz", "", "Plot", "", "");
    RegisterFileType(RegRoot::HKEY_CLASSES_ROOT, "...", "", "Plot", "", "/opt/v");
    EXPECT_EQ(Headers("HKEY_CLASSES_ROOT").find("xyz"), std::string::npos);
    EXPECT_EQ(Headers("HKEY_CLASSES_ROOT").find("[HKEY_CLASSES_ROOT\\.]"), std::string::npos);
}

// Characters a file name may hold: the keys are named exactly after them, or,
// where a name could not hold them, nothing is registered; never a key of its own.
TEST_F(FileTypes, ExtensionsFromOddFileNamesStayOneKey) {
    struct Case {
        std::string ext;
        bool registered;
    };
    const Case cases[] = {{"a b", true},
                          {"[x]", true},
                          {"a/b", true},
                          {"q\"t", true},
                          {"x\ny", false},
                          {"zz\\Shell\\Open", false},
                          {std::string(300, 'p'), false}};
    for (const Case& c : cases) {
        RegisterExt(c.ext);
        std::string expected;
        if (c.registered) {
            // The extension key comes first, then the type key and the two keys below it, each
            // named exactly after the extension.
            expected = "[HKEY_CLASSES_ROOT\\." + c.ext + "]\n";
            // Shell and Shell\Open have no values: the header below implies them.
            for (const char* below : {"", "\\DefaultIcon", "\\Shell\\Open\\Command"}) {
                expected += "[HKEY_CLASSES_ROOT\\" + c.ext + "File" + below + "]\n";
            }
        }
        EXPECT_EQ(Headers("HKEY_CLASSES_ROOT"), expected) << c.ext;
        if (c.registered) {
            EXPECT_EQ(Type("\\." + c.ext), c.ext + "File");
            std::string unused;
            // Deleting both keys empties the classes root again, so the next case's expected
            // headers hold only its own keys.
            RegAccess(RegRoot::HKEY_CLASSES_ROOT, RegDeleteKey, "\\." + c.ext, "", unused);
            RegAccess(RegRoot::HKEY_CLASSES_ROOT, RegDeleteKey, "\\" + c.ext + "File", "", unused);
        }
    }
}

// A start with nothing new leaves the store's files as they are.
TEST_F(FileTypes, RepeatedRegistrationWritesNothing) {
    RegisterStartupTypes(false);
    struct stat before[3], after[3];
    const char* roots[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT"};
    for (int i = 0; i < 3; ++i) {
        // Each root file must exist after the first start; the second start must leave its inode
        // unchanged.
        ASSERT_EQ(::stat((folder / ("config/vellix/registry/" + std::string(roots[i]) + ".reg")).c_str(), &before[i]),
                  0);
    }
    RegisterStartupTypes(false);
    for (int i = 0; i < 3; ++i) {
        ::stat((folder / ("config/vellix/registry/" + std::string(roots[i]) + ".reg")).c_str(), &after[i]);
        EXPECT_EQ(before[i].st_ino, after[i].st_ino) << roots[i];
    }
    EXPECT_EQ(Type("\\.000"), "000File");
    // The fixed extensions keep the case they are registered in: ".Crp" and "CrpFile".
    EXPECT_EQ(Type("\\.Crp"), "CrpFile");
}

TEST_F(FileTypes, UnInstallCommandOnlyInItsOwnCase) {
    // Only a first argument equal to "UnInstall" in exactly this case counts; further arguments do
    // not matter.
    EXPECT_TRUE(IsUnInstallCommand({"UnInstall"}));
    EXPECT_TRUE(IsUnInstallCommand({"UnInstall", "more"}));
    for (const std::vector<std::string>& other :
         std::vector<std::vector<std::string>>{{}, {"uninstall"}, {"UNINSTALL"}, {"Uninstall"}, {"x", "UnInstall"}}) {
        EXPECT_FALSE(IsUnInstallCommand(other)) << (other.empty() ? "" : other.front());
    }
}

TEST_F(FileTypes, ExtensionOfTheFileNamePart) {
    const std::pair<const char*, const char*> cases[] = {
        {"/p/house.plt", "plt"}, {"/p/a.b.HPGL", "HPGL"}, {"/p.d/noext", ""}, {"name.", ""}, {"x.hp2", "hp2"}};
    for (const auto& [path, ext] : cases) EXPECT_EQ(ExtensionOf(path), ext) << path;
}

// What others keep in the same files survives registering and uninstalling.
class UnInstall : public FileTypes {
  protected:
    void SetUp() override {
        FileTypes::SetUp();
        // Values of others are put in all three roots before the viewer registers its types, the
        // "hp2" type and an option of its own.
        Put(RegRoot::HKEY_CLASSES_ROOT, "\\.txt", "", "txtfile");
        Put(RegRoot::HKEY_LOCAL_MACHINE, "\\Software\\MicroSoft\\Windows\\CurrentVersion\\Uninstall\\Other",
            "DisplayName", "Other");
        Put(RegRoot::HKEY_CURRENT_USER, "\\Software\\Other\\Options", "Color", "1");
        RegisterStartupTypes(false);
        RegisterExt("hp2");
        std::string pen = "255";
        OptionsValue(RegWriteText, "Pen1", pen);
    }
    // RegAccess takes the value as a modifiable string, so the value is passed by copy.
    static void Put(RegRoot root, const std::string& key, const std::string& name, std::string value) {
        RegAccess(root, RegWriteText, key, name, value);
    }
    // Uninstalls as the command does: the start-up types, then the steps.
    std::optional<std::string> Run() {
        // The true argument makes the start-up registration take the types back out before the
        // uninstall steps run.
        RegisterStartupTypes(true);
        return RunUnInstall();
    }
    void ExpectOthersKept() {
        EXPECT_EQ(Type("\\.txt"), "txtfile");
        EXPECT_EQ(Get(RegRoot::HKEY_LOCAL_MACHINE, "\\Software\\MicroSoft\\Windows\\CurrentVersion\\Uninstall\\Other",
                      "DisplayName"),
                  "Other");
        EXPECT_EQ(Get(RegRoot::HKEY_CURRENT_USER, "\\Software\\Other\\Options", "Color"), "1");
    }
    std::string Tool() const { return folder / "vellix/Cleavo.exe"; }
    std::string Record() const { return folder / "cleavo-runs"; }
};

TEST_F(UnInstall, RemovesSettingsEntryAndFixedTypesAndRunsTheLogToolOnce) {
    ASSERT_EQ(::mkdir((folder / "vellix").c_str(), 0700), 0);
    folder.Write("vellix/Cleavo.exe", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> '" + Record() +
                                          "'\necho >> '" + Record() + "'\n");
    ASSERT_EQ(::chmod(Tool().c_str(), 0700), 0);

    // No message means every step succeeded.
    EXPECT_EQ(Run(), std::nullopt);

    for (const char* root : {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT"}) {
        const std::string headers = Headers(root);
        // None of the three roots keeps the program's settings key or its uninstall entry.
        EXPECT_EQ(headers.find("Tessmar\\" + ExeBaseName()), std::string::npos) << headers;
        EXPECT_EQ(headers.find("Uninstall\\" + ExeBaseName() + "]"), std::string::npos) << headers;
        for (const char* ext : {"000", "Hpg", "Plt", "Crp"}) {
            EXPECT_EQ(headers.find(std::string("\\.") + ext + "]"), std::string::npos) << ext;
            EXPECT_EQ(headers.find(std::string("\\") + ext + "File"), std::string::npos) << ext;
        }
    }
    // Types added by opening or exporting are not recorded, so they stay.
    EXPECT_EQ(Type("\\.hp2"), "hp2File");
    ExpectOthersKept();

    // The tool runs apart from the test, so the record is polled for up to 250 × 20 ms, five
    // seconds, until it holds text.
    for (int wait = 0; wait < 250 && ReadFileBytes(Record()).empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a second start would show by now
    // One line only: the log file in the program's folder, named after ExeBaseName with ".log",
    // then ExeBaseName itself.
    EXPECT_EQ(ReadFileBytes(Record()), "[" + Folder(ProgramPath()) + ExeBaseName() + ".log][" + ExeBaseName() + "]\n");
}

TEST_F(UnInstall, MissingLogToolIsReportedWithItsCommand) {
    const auto message = Run();
    ASSERT_TRUE(message.has_value());
    // The message gives the tool's path and then its two arguments, joined by blanks.
    EXPECT_EQ(*message,
              "Not able to open " + Tool() + " " + Folder(ProgramPath()) + ExeBaseName() + ".log " + ExeBaseName());
    // The fixed types are removed even though the tool could not be started.
    EXPECT_EQ(Headers("HKEY_CLASSES_ROOT").find("PltFile"), std::string::npos);
    ExpectOthersKept();
}

}  // namespace
