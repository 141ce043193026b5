#pragma once
// The viewer's two setting keys under HKEY_CURRENT_USER:
// "\Software\Tessmar\" + ExeBaseName() + "\Options" and "...\Directories".

#include <string>

// The running program's full path.
std::string ProgramPath();

// The running program's file name without its folder and without its
// extension, when it has one ("vellix" stays "vellix", "Vellix.exe" gives "Vellix").
std::string ExeBaseName();

// The same rule for any file name, for testing and for derived names.
std::string BaseNameWithoutExtension(const std::string& fileName);

// RegAccess on the options or directories key, its path built afresh on every
// call. Raise RegistryError as RegAccess does.
void OptionsValue(int op, const std::string& valueName, std::string& value);
void DirectoriesValue(int op, const std::string& valueName, std::string& value);
