/*
 * Finds and prepares the per-user private directory. An XDG variable is used only when it holds an
 * absolute path; otherwise a folder under the home directory is used. The vellix subfolder is then
 * created with mode 0700 and checked to be a directory owned by the effective user and not
 * writable by group or others. Each failure throws WindowsDirError, naming the path and, where a
 * system call failed, its error text.
 */
#include "Utill.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// An XDG variable counts only when it holds an absolute path.
std::string XdgDir(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

std::string HomeDir() {
    // HOME wins when it is absolute; otherwise the password entry of the effective user supplies
    // it.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) return pw->pw_dir;
    throw WindowsDirError("Cannot find the home directory for the private directory");
}

std::string Failure(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

// Creates path when missing; an existing one is left as it is.
void MakeDir(const std::string& path, mode_t mode) {
    // EEXIST is accepted without looking at what exists, and mkdir's mode applies only to a folder
    // it creates, so CheckPrivate has to inspect the result.
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
        throw WindowsDirError(Failure("Cannot create the private directory", path, errno));
}

void CheckPrivate(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) throw WindowsDirError(Failure("Cannot use the private directory", path, errno));
    if (!S_ISDIR(st.st_mode)) throw WindowsDirError("The private directory " + path + " is not a directory");
    if (st.st_uid != ::geteuid()) throw WindowsDirError("The private directory " + path + " belongs to another user");
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        throw WindowsDirError("The private directory " + path + " is writable by other users");
}

// `base`/vellix, made private and checked.
std::string PrivateDirIn(const std::string& base) {
    std::string dir = base + "/vellix";
    MakeDir(dir, 0700);
    CheckPrivate(dir);
    return dir;
}

std::string CacheBase() {
    std::string base = XdgDir("XDG_CACHE_HOME");
    if (base.empty()) base = HomeDir() + "/.cache";
    MakeDir(base, 0700);  // a fresh account may not have one yet
    return base;
}

}  // namespace

std::string GetWinDir() {
    const std::string runtime = XdgDir("XDG_RUNTIME_DIR");
    return PrivateDirIn(runtime.empty() ? CacheBase() : runtime);
}

std::string GetCacheDir() {
    return PrivateDirIn(CacheBase());
}
