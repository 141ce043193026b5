#pragma once
// The settings store: registry-like keys with string and 32-bit number values,
// one REGEDIT4 text file per root under ${XDG_CONFIG_HOME:-~/.config}/vellix/registry/
// (HKEY_CURRENT_USER.reg, ...). Every change is a read-modify-write under a
// file lock and replaces the file atomically, so neither a crash nor a second
// running viewer loses a setting. Nothing is cached.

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

// Raised with the store's messages: "Failed to create key %s",
// "Failed to set data for '%s'", "Invalid data type for '%s'"; and with a
// message naming the file when a settings file cannot be read or is damaged
// (it is then left as it is), "Failed to delete key %s" when a deletion
// cannot be saved, and "'%s' is not a valid integer value" when a number to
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

// Read-only use (a batch render): reads create nothing, and writes and
// deletions are dropped, so the user's settings are never touched.
void SetRegistryReadOnly(bool readOnly);

// The folder of the root files, from the environment at the time of the call.
std::string RegistryDirectory();
