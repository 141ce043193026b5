#pragma once
// The settings store: registry-like keys with string and 32-bit number values,
// one REGEDIT4 text file per root under ${XDG_CONFIG_HOME:-~/.config}/vellix/registry/.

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
// "Failed to set data for '%s'", "Invalid data type for '%s'".
class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Value is read for writes and replaced for reads.
void RegAccess(RegRoot root, int op, const std::string& keyPath, const std::string& valueName,
               std::string& value);
