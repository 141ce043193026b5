#include "DesktopIntegration.h"

#include <QFile>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <pwd.h>
#include <unistd.h>

#include "DesktopFiles.h"
#include "ExecFile.h"
#include "Reg.h"

// The icon lives in this library's resources, which the linker would
// otherwise leave out of a program that links it statically.
static void InitDesktopIcon() {
    Q_INIT_RESOURCE(DesktopIcon);
}

namespace {

namespace fs = std::filesystem;

constexpr const char* EntryFile = "applications/vellix.desktop";
constexpr const char* IconFile = "icons/hicolor/scalable/apps/vellix.svg";
constexpr const char* PackageFile = "mime/packages/vellix.xml";

std::mutex refreshLock;
std::shared_future<void> lastRefresh;  // guarded by refreshLock

void Note(const std::string& text) {
    std::cerr << "vellix: " << text << '\n';
}

// The whole file; empty when it is missing or cannot be read.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool SameContent(const fs::path& path, const std::string& text) {
    std::error_code error;
    return fs::file_size(path, error) == text.size() && !error && ReadText(path) == text;
}

// Replaces the file whole when its content differs; true when it was written.
bool WriteWhenChanged(const fs::path& path, const std::string& text) {
    if (SameContent(path, text)) return false;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    const fs::path temp = path.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            fs::remove(temp, error);
            throw std::runtime_error("cannot write " + temp.string());
        }
    }
    fs::rename(temp, path);
    return true;
}

std::string IconText() {
    InitDesktopIcon();
    QFile icon(QStringLiteral(":/vellix-desktop/vellix.svg"));
    if (!icon.open(QIODevice::ReadOnly)) return {};
    return icon.readAll().toStdString();
}

// A program in PATH (absolute folders only); empty when there is none.
std::string FindProgram(const std::string& name) {
    const char* variable = std::getenv("PATH");
    const std::string path = variable != nullptr && variable[0] != '\0' ? variable : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string folder = path.substr(start, end - start);
        const std::string candidate = folder + "/" + name;
        if (!folder.empty() && folder[0] == '/' && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// Both tools rebuild their caches from the folder as it stands, so one run
// after any change is enough. What they print is dropped.
void RefreshNow(const std::string& dataHome) {
    const std::pair<const char*, std::vector<std::string>> tools[] = {
        {"update-mime-database", {dataHome + "/mime"}},
        {"update-desktop-database", {"-q", dataHome + "/applications"}},
    };
    for (const auto& [name, arguments] : tools) {
        if (!fs::is_directory(arguments.back())) continue;
        std::vector<std::string> command = {FindProgram(name)};
        if (command.front().empty()) continue;
        command.insert(command.end(), arguments.begin(), arguments.end());
        ExecCaptured(command);
    }
}

// One refresh after another, never two at once on the same folders.
void RefreshInBackground(const std::string& dataHome) {
    std::lock_guard<std::mutex> guard(refreshLock);
    std::shared_future<void> previous = lastRefresh;
    lastRefresh = std::async(std::launch::async, [previous, dataHome] {
                      if (previous.valid()) previous.wait();
                      RefreshNow(dataHome);
                  }).share();
}

// The registered extensions that can stand in a glob; the others are noted.
std::vector<std::string> GlobExts(const std::vector<std::string>& exts) {
    std::vector<std::string> usable;
    for (const std::string& ext : MergeExts({}, exts)) {
        if (IsGlobExt(ext)) {
            usable.push_back(ext);
        } else if (!ext.empty()) {
            Note("an extension of " + std::to_string(ext.size()) +
                 " characters that a file-name pattern cannot hold is not given to the desktop");
        }
    }
    return usable;
}

}  // namespace

std::string DesktopDataHome() {
    // A relative XDG_DATA_HOME is to be ignored, as the base-directory rules say.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') return data;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : "/tmp";
    }
    return std::string(home) + "/.local/share";
}

void IntegrateWithDesktop(const std::vector<std::string>& exts) {
    const fs::path dataHome = DesktopDataHome();
    try {
        const std::vector<std::string> added = GlobExts(exts);
        const std::vector<std::string> known = ExtsInMimePackage(ReadText(dataHome / PackageFile));
        const std::vector<std::string> all = MergeExts(known, added);
        bool changed = WriteWhenChanged(dataHome / IconFile, IconText());
        changed = WriteWhenChanged(dataHome / PackageFile, MimePackageText(all)) || changed;
        changed = WriteWhenChanged(dataHome / EntryFile, DesktopEntryText(ProgramPath())) || changed;
        // A cache someone deleted is made again, though our files are as they were.
        const bool cacheMissing =
            !fs::exists(dataHome / "mime/mime.cache") || !fs::exists(dataHome / "applications/mimeinfo.cache");
        if (changed || cacheMissing) RefreshInBackground(dataHome);
    } catch (const std::exception& error) {
        Note("the desktop does not know the viewer's file types: " + std::string(error.what()));
    }
}

void RemoveDesktopIntegration() {
    const fs::path dataHome = DesktopDataHome();
    bool removed = false;
    for (const char* file : {EntryFile, IconFile, PackageFile}) {
        std::error_code error;
        removed = fs::remove(dataHome / file, error) || removed;
        if (error) Note("cannot remove " + (dataHome / file).string() + ": " + error.message());
    }
    WaitForDesktopRefresh();
    if (removed) RefreshNow(dataHome);
}

void WaitForDesktopRefresh() {
    std::shared_future<void> pending;
    {
        std::lock_guard<std::mutex> guard(refreshLock);
        pending = lastRefresh;
    }
    if (pending.valid()) pending.wait();
}
