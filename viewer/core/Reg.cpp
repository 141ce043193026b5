#include "Reg.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

#include "RegFType.h"

// The kernel's answer, not argv[0], which a caller may set to anything.
std::string ProgramPath() {
    std::string path(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0) return program_invocation_name;
    path.resize(static_cast<std::size_t>(length));
    // A program file replaced while running (an update) keeps its settings.
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
        path.resize(path.size() - deleted.size());
    }
    return path;
}

namespace {

std::string SettingsKey(const char* subkey) {
    return "\\Software\\Tessmar\\" + ExeBaseName() + "\\" + subkey;
}

}  // namespace

std::string BaseNameWithoutExtension(const std::string& fileName) {
    const auto slash = fileName.rfind('/');
    std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // A leading dot marks a hidden file, not an extension.
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

std::string ExeBaseName() {
    return BaseNameWithoutExtension(ProgramPath());
}

void OptionsValue(int op, const std::string& valueName, std::string& value) {
    RegAccess(RegRoot::HKEY_CURRENT_USER, op, SettingsKey("Options"), valueName, value);
}

void DirectoriesValue(int op, const std::string& valueName, std::string& value) {
    RegAccess(RegRoot::HKEY_CURRENT_USER, op, SettingsKey("Directories"), valueName, value);
}
