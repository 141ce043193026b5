#pragma once
// The settings store: registry-like keys with string and 32-bit number values,
// one REGEDIT4 text file per root under ${XDG_CONFIG_HOME:-~/.config}/vellix/registry/
// (HKEY_CURRENT_USER.reg, ...). Every change is a read-modify-write under a
// file lock and replaces the file atomically, so neither a crash nor a second
// running viewer loses a setting. A file is parsed again only when it has
// changed on disk.
//
// A root file that cannot be read, is damaged, or cannot be written (its
// folder cannot be made, or is read-only) does not stop the caller: the
// problem is reported once through the problem handler, the file is left
// exactly as it is, and that root lives in memory for the rest of the run,
// starting from what could be read.

#include <functional>
#include <stdexcept>
#include <string>

enum class RegRoot { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT };

enum RegOp : int {
    RegWriteText = 1,
    RegReadText = 2,
    RegWriteNumber = 3,
    RegReadNumber = 4,
    RegDeleteKey = 5,
};

// Raised with the store's messages: "Failed to create key %s" for a key path
// the file cannot hold, "Failed to set data for '%s'" for a value name or text
// it cannot hold (a control character in a name, a 0 byte in a text),
// "Invalid data type for '%s'", "Failed to delete key %s" for a path that
// names no key, and "'%s' is not a valid integer value" when a number to
// write is no number.
class RegistryError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Value is read for writes and replaced for reads. KeyPath is absolute from the
// root, its names separated by "\" ("\Software\Tessmar\vellix\Options"); an
// empty ValueName is the key's default value. Reads create a missing key; a
// missing value reads as the empty text; deleting a missing key is silent.
void RegAccess(RegRoot root, int op, const std::string& keyPath, const std::string& valueName, std::string& value);

// Receives, once per root file, the message that says what went wrong with
// it (naming the file, and the line of a damaged one) and what the user can
// do. Called outside the store's lock, on the thread of the operation. Without
// a handler the message goes to standard error.
using RegistryProblemHandler = std::function<void(const std::string& message)>;
void SetRegistryProblemHandler(RegistryProblemHandler handler);

// Read-only use (a batch render): reads create nothing, and writes and
// deletions are dropped, so the user's settings are never touched.
void SetRegistryReadOnly(bool readOnly);

// The folder of the root files, from the environment at the time of the call.
std::string RegistryDirectory();
