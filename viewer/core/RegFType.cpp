#include "RegFType.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "FileDescriptor.h"
#include "RegFile.h"
#include "RetryIo.h"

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

// Sets errno when it fails.
bool MakeDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string level = path.substr(0, slash);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) errno = ENOTDIR;
    return S_ISDIR(info.st_mode);
}

bool ReadAll(int fd, std::string& text) {
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ReadRetrying(fd, buffer, sizeof buffer);
        if (got <= 0) return got == 0;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// Which file a parsed copy came from: a rewrite (a new file renamed into
// place) or any change in place gives another identity.
struct FileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{}, Changed{};

    static FileIdentity Of(const struct stat& info) {
        return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    }
    bool operator==(const FileIdentity& o) const {
        return Device == o.Device && Inode == o.Inode && Size == o.Size && Modified.tv_sec == o.Modified.tv_sec &&
               Modified.tv_nsec == o.Modified.tv_nsec && Changed.tv_sec == o.Changed.tv_sec &&
               Changed.tv_nsec == o.Changed.tv_nsec;
    }
};

std::string Reason(int error) {
    return std::strerror(error);
}

// One root file: its parsed contents, kept while the file stays the same, or
// for the rest of the run once the file cannot be used.
class RootStore {
  public:
    RootStore(const std::string& directory, RegRoot root)
        : directory_(directory),
          path_(directory + "/" + RootName(root) + ".reg"),
          rootName_(RootName(root)),
          file_(rootName_) {}

    // Brings the parsed copy up to date with the file.
    void Refresh() {
        if (inMemory_) return;
        const FileDescriptor fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat info {};
        if (fd.get() < 0) {
            if (errno == ENOENT || errno == ENOTDIR) {
                if (loaded_) file_ = RegFile(rootName_);
                loaded_.reset();
                return;
            }
            return CannotRead(Reason(errno));
        }
        if (::fstat(fd.get(), &info) != 0) return CannotRead(Reason(errno));
        if (loaded_ && *loaded_ == FileIdentity::Of(info)) return;
        std::string text;
        if (!S_ISREG(info.st_mode)) return CannotRead("it is not a file");
        if (!ReadAll(fd.get(), text)) return CannotRead(Reason(errno));
        int badLine = 0;
        file_ = RegFile(rootName_);
        if (!file_.Parse(text, badLine)) {
            return GoToMemory("The settings file " + path_ + " is damaged at line " + std::to_string(badLine) +
                              ". It was left as it is. The viewer goes on with the settings it could read and "
                              "keeps changes until it closes. Correct or remove that line, or remove the file, "
                              "to store settings again.");
        }
        loaded_ = FileIdentity::Of(info);
    }

    // Runs `change` on the contents under the root's file lock and saves the
    // result; in memory when the file cannot be locked or written.
    template <typename Change>
    void Modify(Change change) {
        Refresh();
        const FileDescriptor lock(inMemory_ ? -1 : Lock());
        if (!inMemory_) Refresh();  // another program may have written it meanwhile
        if (!change(file_) || inMemory_) return;
        if (!Save()) CannotWrite(Reason(errno));
    }

    RegFile& File() { return file_; }

    // The report waiting to be handed to the user, once.
    std::optional<std::string> TakeProblem() { return std::exchange(problem_, std::nullopt); }

  private:
    void GoToMemory(std::string problem) {
        inMemory_ = true;
        problem_ = std::move(problem);
    }
    void CannotRead(const std::string& reason) {
        GoToMemory("The settings file " + path_ + " cannot be read: " + reason +
                   ". It was left as it is. The viewer goes on with its default settings and keeps changes until "
                   "it closes. Give yourself the right to read and write it, or remove it, to store settings again.");
    }
    void CannotWrite(const std::string& reason) {
        // The root files share their folder: what stops one stops them all,
        // and is said once.
        static std::set<std::string> reportedFolders;
        if (!reportedFolders.insert(directory_).second) {
            inMemory_ = true;
            return;
        }
        GoToMemory("The settings cannot be stored in " + path_ + ": " + reason +
                   ". The viewer keeps changes until it closes. Make the folder " + directory_ +
                   " writable, or free space on its disk, to store settings again.");
    }

    bool WriteSerialized(int fd) const {
        const std::string text = file_.Serialize();
        return WriteAllRetrying(fd, text.data(), text.size());
    }

    // Takes the root's file lock, held until the descriptor is closed; in
    // memory from now on when it cannot be had.
    int Lock() {
        if (!MakeDirectories(directory_)) {
            CannotWrite("the folder " + directory_ + " cannot be made (" + Reason(errno) + ")");
            return -1;
        }
        const int fd = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            CannotWrite(Reason(errno));
            return -1;
        }
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            CannotWrite(Reason(errno));
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // Replaces the file by a complete new one: a crash leaves the old or the
    // new, never half. Sets errno when it fails.
    bool Save() {
        std::string temp = path_ + ".XXXXXX";
        const FileDescriptor fd(::mkstemp(temp.data()));
        if (fd.get() < 0) return false;
        struct stat info {};
        const bool written = WriteSerialized(fd.get()) && ::fsync(fd.get()) == 0 && ::fstat(fd.get(), &info) == 0 &&
                             ::rename(temp.c_str(), path_.c_str()) == 0;
        if (!written) {
            const int error = errno;
            ::unlink(temp.c_str());
            errno = error;
            return false;
        }
        loaded_ = FileIdentity::Of(info);
        const FileDescriptor dir(::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() >= 0) ::fsync(dir.get());
        return true;
    }

    std::string directory_;
    std::string path_;
    std::string rootName_;
    RegFile file_;
    std::optional<FileIdentity> loaded_;  // the file file_ was parsed from; none when there was no file
    bool inMemory_ = false;
    std::optional<std::string> problem_;
};

std::mutex storeMutex;
RegistryProblemHandler problemHandler;

// The roots by folder: a store moved elsewhere (XDG_CONFIG_HOME changed) is
// another store.
RootStore& StoreOf(RegRoot root) {
    static std::map<std::pair<std::string, RegRoot>, RootStore> stores;
    const std::string directory = RegistryDirectory();
    return stores.try_emplace({directory, root}, directory, root).first->second;
}

// Runs `operation` on the root's store under the store's lock, then hands a
// new problem to the handler outside it.
template <typename Operation>
auto WithStore(RegRoot root, Operation operation) {
    std::optional<std::string> problem;
    struct Report {
        std::optional<std::string>& problem;
        ~Report() {
            if (!problem) return;
            RegistryProblemHandler handler;
            {
                const std::lock_guard lock(storeMutex);
                handler = problemHandler;
            }
            if (handler) {
                handler(*problem);
            } else {
                std::fprintf(stderr, "vellix: %s\n", problem->c_str());
            }
        }
    } report{problem};
    const std::lock_guard lock(storeMutex);
    RootStore& store = StoreOf(root);
    struct Take {
        RootStore& store;
        std::optional<std::string>& problem;
        ~Take() { problem = store.TakeProblem(); }
    } take{store, problem};
    return operation(store);
}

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
    if (!RepresentableName(value.Name) || !RepresentableText(value.Text)) {
        throw RegistryError("Failed to set data for '" + value.Name + "'");
    }
    if (readOnlyStore) return;
    WithStore(root, [&](RootStore& store) {
        store.Modify([&](RegFile& file) {
            file.CreateKey(names);
            RegFile::SetValue(*file.FindKey(names), std::move(value));
            return true;
        });
    });
}

// The value as the caller wants it; a missing key is created (unless
// read-only), a missing value reads as the empty text.
void Read(RegRoot root, int op, const std::string& keyPath, const std::string& valueName, std::string& text) {
    const auto names = KeyNames(keyPath);
    WithStore(root, [&](RootStore& store) {
        store.Refresh();
        if (store.File().FindKey(names) == nullptr && !readOnlyStore) {
            store.Modify([&](RegFile& file) { return file.CreateKey(names); });
        }
        RegKey* key = store.File().FindKey(names);
        const RegValue* stored = key == nullptr ? nullptr : RegFile::FindValue(*key, valueName);
        const auto wanted = op == RegReadText ? RegValue::Kind::Text : RegValue::Kind::Number;
        if (stored != nullptr && stored->Type != wanted) {
            throw RegistryError("Invalid data type for '" + valueName + "'");
        }
        if (stored == nullptr) {
            text.clear();
        } else {
            text = op == RegReadText ? stored->Text : std::to_string(static_cast<std::int32_t>(stored->Number));
        }
    });
}

void DeleteKey(RegRoot root, const std::string& keyPath) {
    const auto names = SplitKeyPath(keyPath);
    if (!names || names->empty()) throw RegistryError("Failed to delete key " + keyPath);
    if (readOnlyStore) return;
    WithStore(root, [&](RootStore& store) {
        store.Refresh();
        if (store.File().FindKey(*names) == nullptr) return;
        store.Modify([&](RegFile& file) { return file.DeleteKey(*names); });
    });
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

void SetRegistryProblemHandler(RegistryProblemHandler handler) {
    const std::lock_guard lock(storeMutex);
    problemHandler = std::move(handler);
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
        case RegReadNumber:
            Read(root, op, keyPath, valueName, value);
            return;
        case RegDeleteKey:
            DeleteKey(root, keyPath);
            return;
        default:
            return;
    }
}
