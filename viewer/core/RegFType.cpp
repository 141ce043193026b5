#include "RegFType.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileDescriptor.h"
#include "RegFile.h"

namespace {

std::atomic<bool> readOnlyStore{false};

const char* RootName(RegRoot root) {
    switch (root) {
        case RegRoot::HKEY_CURRENT_USER:
            return "HKEY_CURRENT_USER";
        case RegRoot::HKEY_LOCAL_MACHINE:
            return "HKEY_LOCAL_MACHINE";
        case RegRoot::HKEY_CLASSES_ROOT:
            return "HKEY_CLASSES_ROOT";
    }
    return "HKEY_CURRENT_USER";
}

bool MakeDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string level = path.substr(0, slash);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

enum class Load { Missing, Loaded, Unreadable };

Load ReadWhole(const std::string& path, std::string& text) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return errno == ENOENT || errno == ENOTDIR ? Load::Missing : Load::Unreadable;
    text.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0) return Load::Loaded;
        if (got < 0 && errno != EINTR) return Load::Unreadable;
        if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
    }
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// One root file, opened for one operation.
class RootStore {
  public:
    explicit RootStore(RegRoot root)
        : directory_(RegistryDirectory()), path_(directory_ + "/" + RootName(root) + ".reg"), file_(RootName(root)) {}

    // Loads the file as it stands; raises when it cannot be read or parsed.
    void Load() {
        std::string text;
        int badLine = 0;
        switch (ReadWhole(path_, text)) {
            case Load::Missing:
                return;
            case Load::Unreadable:
                throw RegistryError("Cannot read the settings file " + path_);
            case Load::Loaded:
                break;
        }
        if (!file_.Parse(text, badLine)) {
            throw RegistryError("The settings file " + path_ + " is damaged at line " + std::to_string(badLine) +
                                "; it was left as it is");
        }
    }

    // Takes the root's lock for a read-modify-write, then loads the file afresh.
    // False when the folder or the lock cannot be made.
    bool LockAndLoad() {
        if (!MakeDirectories(directory_)) return false;
        lock_ = std::make_unique<FileDescriptor>(::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (lock_->get() < 0) return false;
        while (::flock(lock_->get(), LOCK_EX) != 0) {
            if (errno != EINTR) return false;
        }
        Load();
        return true;
    }

    // Replaces the file by a complete new one: a crash leaves the old or the new, never half.
    bool Save() {
        std::string temp = path_ + ".XXXXXX";
        const FileDescriptor fd(::mkstemp(temp.data()));
        if (fd.get() < 0) return false;
        const bool written = WriteAll(fd.get(), file_.Serialize()) && ::fsync(fd.get()) == 0;
        if (!written || ::rename(temp.c_str(), path_.c_str()) != 0) {
            ::unlink(temp.c_str());
            return false;
        }
        const FileDescriptor dir(::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() >= 0) ::fsync(dir.get());
        return true;
    }

    RegFile& File() { return file_; }

  private:
    std::string directory_;
    std::string path_;
    RegFile file_;
    std::unique_ptr<FileDescriptor> lock_;  // released, and the lock with it, when the operation ends
};

std::vector<std::string> KeyNames(const std::string& keyPath) {
    auto names = SplitKeyPath(keyPath);
    if (!names) throw RegistryError("Failed to create key " + keyPath);
    return *names;
}

// Plain integer conversion, as for every number the viewer reads from text.
std::int32_t ToInteger(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    const bool digitsOnly = !text.empty() && text.find_first_of(" \t\n\r\f\v") == std::string::npos;
    if (!digitsOnly || *end != '\0' || errno != 0 || number < INT32_MIN || number > INT32_MAX) {
        throw RegistryError("'" + text + "' is not a valid integer value");
    }
    return static_cast<std::int32_t>(number);
}

void Write(RegRoot root, const std::string& keyPath, RegValue value) {
    const auto names = KeyNames(keyPath);
    if (!RepresentableName(value.Name)) throw RegistryError("Failed to set data for '" + value.Name + "'");
    if (readOnlyStore) return;
    RootStore store(root);
    if (!store.LockAndLoad()) throw RegistryError("Failed to create key " + keyPath);
    store.File().CreateKey(names);
    const std::string name = value.Name;
    RegFile::SetValue(*store.File().FindKey(names), std::move(value));
    if (!store.Save()) throw RegistryError("Failed to set data for '" + name + "'");
}

// Reads a value; a missing key is created (unless read-only), a missing value is null.
const RegValue* Read(const std::string& keyPath, const std::string& valueName, RootStore& store) {
    const auto names = KeyNames(keyPath);
    store.Load();
    RegKey* key = store.File().FindKey(names);
    if (key == nullptr && !readOnlyStore) {
        if (!store.LockAndLoad()) throw RegistryError("Failed to create key " + keyPath);
        if (store.File().CreateKey(names) && !store.Save()) throw RegistryError("Failed to create key " + keyPath);
        key = store.File().FindKey(names);
    }
    return key == nullptr ? nullptr : RegFile::FindValue(*key, valueName);
}

void DeleteKey(RegRoot root, const std::string& keyPath) {
    const auto names = SplitKeyPath(keyPath);
    if (!names || names->empty()) throw RegistryError("Failed to delete key " + keyPath);
    if (readOnlyStore) return;
    RootStore store(root);
    store.Load();
    if (store.File().FindKey(*names) == nullptr) return;
    if (!store.LockAndLoad()) throw RegistryError("Failed to delete key " + keyPath);
    if (store.File().DeleteKey(*names) && !store.Save()) throw RegistryError("Failed to delete key " + keyPath);
}

}  // namespace

std::string RegistryDirectory() {
    // A relative XDG_CONFIG_HOME is to be ignored, as the base-directory rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            const passwd* user = ::getpwuid(::getuid());
            home = user != nullptr ? user->pw_dir : "/tmp";
        }
        base = std::string(home) + "/.config";
    }
    return base + "/vellix/registry";
}

void SetRegistryReadOnly(bool readOnly) {
    readOnlyStore = readOnly;
}

void RegAccess(RegRoot root, int op, const std::string& keyPath, const std::string& valueName, std::string& value) {
    switch (op) {
        case RegWriteText:
            Write(root, keyPath, {valueName, RegValue::Kind::Text, value, 0});
            return;
        case RegWriteNumber:
            Write(root, keyPath, {valueName, RegValue::Kind::Number, {}, static_cast<std::uint32_t>(ToInteger(value))});
            return;
        case RegReadText:
        case RegReadNumber: {
            RootStore store(root);
            const RegValue* stored = Read(keyPath, valueName, store);
            const auto wanted = op == RegReadText ? RegValue::Kind::Text : RegValue::Kind::Number;
            if (stored != nullptr && stored->Type != wanted) {
                throw RegistryError("Invalid data type for '" + valueName + "'");
            }
            if (stored == nullptr) {
                value.clear();
            } else {
                value = op == RegReadText ? stored->Text : std::to_string(static_cast<std::int32_t>(stored->Number));
            }
            return;
        }
        case RegDeleteKey:
            DeleteKey(root, keyPath);
            return;
        default:
            return;
    }
}
