#pragma once
// The viewer's two setting keys under HKEY_CURRENT_USER.

#include <string>

// The running program's file name without its extension.
std::string ExeBaseName();

void OptionsValue(int op, const std::string& valueName, std::string& value);
void DirectoriesValue(int op, const std::string& valueName, std::string& value);
