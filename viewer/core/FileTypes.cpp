/*
 * Registers the program's file types and uninstall entry in the settings store and removes them
 * again. Every write goes through WriteText, which reads the value first and skips an equal one,
 * and IsOneKeyName rejects names that would leave their key. RegisterExt and RegisterStartupTypes
 * both pass through RegisterExtInStore, which calls RegisterProgram and then RegisterFileType
 * before the desktop files are updated. Uninstalling deletes the settings, uninstall and type keys
 * and may start the log tool.
 */
#include "FileTypes.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "DesktopIntegration.h"
#include "ExecFile.h"
#include "Reg.h"
#include "Utill.h"

namespace {

// A registry key name holds at most 255 characters.
constexpr std::size_t MaxKeyName = 255;

std::string UninstallKey() {
    return "\\Software\\MicroSoft\\Windows\\CurrentVersion\\Uninstall\\" + ExeBaseName();
}

std::string SettingsRootKey() {
    return "\\Software\\Tessmar\\" + ExeBaseName();
}

// The program's folder, ending with "/".
std::string ProgramFolder() {
    const std::string path = ProgramPath();
    // With no "/" in the path, rfind's npos plus one wraps to 0 and the result is empty.
    return path.substr(0, path.rfind('/') + 1);
}

// Every start writes the same values again; a value that is already stored
// is not written, so a start costs reads only and leaves the files as they are.
void WriteText(RegRoot root, const std::string& keyPath, const std::string& valueName, std::string text) {
    std::string stored;
    try {
        RegAccess(root, RegReadText, keyPath, valueName, stored);
        if (stored == text) return;
    } catch (const RegistryError&) {
        // A value of another type is replaced; any other fault shows in the write.
    }
    RegAccess(root, RegWriteText, keyPath, valueName, text);
}

void DeleteKey(RegRoot root, const std::string& keyPath) {
    std::string unused;
    RegAccess(root, RegDeleteKey, keyPath, "", unused);
}

// One name in a key path: a "\" would write below another key, and a control
// character has no place in the store's file.
bool IsOneKeyName(const std::string& name) {
    return name.size() <= MaxKeyName && name.find('\\') == std::string::npos &&
           std::none_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

void RegisterExtInStore(const std::string& Ext, bool uninstalling) {
    if (uninstalling) {
        DeleteKey(RegRoot::HKEY_CURRENT_USER, SettingsRootKey());
        DeleteKey(RegRoot::HKEY_LOCAL_MACHINE, UninstallKey());
        UnregisterExt(Ext, false);
        return;
    }
    // The uninstall string ends with the "UnInstall" argument that IsUnInstallCommand recognises
    // at a later start.
    RegisterProgram(ProgramPath() + " UnInstall", Ext);
    std::string stored;
    DirectoriesValue(RegReadText, "ProgFolder", stored);
    std::string folder = ProgramFolder();
    // As in WriteText, the folder is written only when it differs from the stored one.
    if (stored != folder) DirectoriesValue(RegWriteText, "ProgFolder", folder);
}

}  // namespace

std::string ExtensionOf(const std::string& path) {
    // Example: "dir.v/file" gives nameStart 6 and dot 5, so the dot lies in a folder name and the
    // result is empty; "a/b.plt" gives "plt".
    const auto nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    const auto dot = path.rfind('.');
    return dot == std::string::npos || dot < nameStart ? std::string() : path.substr(dot + 1);
}

bool IsUnInstallCommand(const std::vector<std::string>& arguments) {
    return !arguments.empty() && arguments.front() == "UnInstall";
}

void RegisterExt(const std::string& Ext, bool uninstalling) {
    RegisterExtInStore(Ext, uninstalling);
    if (!uninstalling) IntegrateWithDesktop({Ext});
}

void RegisterStartupTypes(bool uninstalling) {
    for (const char* ext : StartupExts) RegisterExtInStore(ext, uninstalling);
    if (!uninstalling) IntegrateWithDesktop({StartupExts.begin(), StartupExts.end()});
}

void RegisterProgram(const std::string& UninstallCommand, const std::string& Ext) {
    WriteText(RegRoot::HKEY_LOCAL_MACHINE, UninstallKey(), "DisplayName", ExeBaseName());
    WriteText(RegRoot::HKEY_LOCAL_MACHINE, UninstallKey(), "UnInstallString", UninstallCommand);
    const std::string program = ProgramPath();
    // For Ext "Plt" this writes ".Plt" as type "PltFile", described as "Plt-File", with the
    // program path plus ",0" as the icon.
    RegisterFileType(RegRoot::HKEY_CLASSES_ROOT, "." + Ext, Ext + "File", Ext + "-File", program + ",0", program);
}

void RegisterFileType(RegRoot Root, std::string Ext, std::string TypeName, const std::string& Description,
                      std::string Icon, const std::string& Program) {
    // Every dot is removed, not only a leading one: ".p.lt" becomes "plt".
    Ext.erase(std::remove(Ext.begin(), Ext.end(), '.'), Ext.end());
    if (Ext.empty() || Program.empty()) return;
    // TypeName is checked before its default is filled in, so an empty one passes here.
    if (!IsOneKeyName(Ext) || !IsOneKeyName(TypeName)) {
        std::cerr << "vellix: an extension of " << Ext.size()
                  << " characters holding a \"\\\" or a control character, or longer than " << MaxKeyName
                  << ", is not registered as a file type\n";
        return;
    }
    // Example: Ext "plt" with no type name gets "plt_Auto_File".
    if (TypeName.empty()) TypeName = Ext + "_Auto_File";
    Ext = "." + Ext;
    WriteText(Root, "\\" + Ext, "", TypeName);
    WriteText(Root, "\\" + TypeName, "", Description);
    std::string upper = Ext;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // Compared in upper case, so ".ico" and ".Ico" alike take "%1", the same placeholder the open
    // command passes the file by.
    if (upper == ".ICO") Icon = "%1";
    if (!Icon.empty()) WriteText(Root, "\\" + TypeName + "\\DefaultIcon", "", Icon);
    WriteText(Root, "\\" + TypeName + "\\Shell\\Open\\Command", "", Program + " %1");
}

std::optional<std::string> UnregisterExt(const std::string& Ext, bool RunLog) {
    DeleteKey(RegRoot::HKEY_CURRENT_USER, SettingsRootKey());
    if (!Ext.empty() && IsOneKeyName(Ext)) {
        DeleteKey(RegRoot::HKEY_CLASSES_ROOT, "\\." + Ext);
        // This type key name matches the one RegisterProgram builds as Ext + "File".
        DeleteKey(RegRoot::HKEY_CLASSES_ROOT, "\\" + Ext + "File");
    }
    if (!RunLog) return std::nullopt;
    const std::string base = ExeBaseName();
    // The tool is given the log file in the program's folder, named after the executable, and then
    // the executable's base name.
    std::vector<std::string> command = {"Cleavo.exe", ShortPath(ProgramFolder()) + base + ".log", base};
    try {
        command.front() = GetWinDir() + "/" + command.front();
    } catch (const WindowsDirError&) {
        // Without a trusted private folder there is no tool to start.
    }
    // When GetWinDir threw, the tool name has no leading "/" and is not started, so the message is
    // returned.
    if (command.front().front() == '/' && StartProgram(command)) return std::nullopt;
    std::string text = "Not able to open";
    for (const std::string& part : command) text += " " + part;
    return text;
}

std::optional<std::string> RunUnInstall() {
    // Crp goes last and alone with RunLog, so the log tool starts once and its message is the one
    // returned.
    for (const char* ext : {"000", "Hpg", "Plt", "Prn"}) UnregisterExt(ext, false);
    auto message = UnregisterExt("Crp", true);
    RemoveDesktopIntegration();
    return message;
}

std::string ShortPath(const std::string& Path) {
    return Path;
}
