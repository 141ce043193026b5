#pragma once
// The private per-user directory that stands where the viewer once used the
// Windows directory: the extracted translator lives here.

#include <stdexcept>
#include <string>

// A private directory that cannot be made or cannot be trusted.
class WindowsDirError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Returns $XDG_RUNTIME_DIR/vellix when XDG_RUNTIME_DIR is set, else
// ${XDG_CACHE_HOME:-~/.cache}/vellix (no trailing slash), creating it with mode
// 0700. Throws WindowsDirError when it cannot be created, is not a directory,
// is owned by someone else, or is writable by group or others: a program
// placed there by another user would run as this one.
std::string GetWinDir();

// The private cache folder ${XDG_CACHE_HOME:-~/.cache}/vellix (no trailing
// slash), made and checked as GetWinDir's: where a plot in a folder the user
// cannot write is translated.
std::string GetCacheDir();
