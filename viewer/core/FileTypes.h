#pragma once
// File-type and uninstall registration in the settings store's per-user
// HKEY_CLASSES_ROOT and HKEY_LOCAL_MACHINE files, and the "UnInstall" command
// that removes it again. Every registration also joins the desktop's file
// types (DesktopIntegration.h). Store errors are raised as RegistryError.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "RegFType.h"

// Registered at every start, in this order.
inline constexpr std::array<const char*, 4> StartupExts = {"000", "Hpg", "Plt", "Crp"};

// The extension of the file-name part of `path` without its dot (from the last
// dot on, as derived names take it); empty when the name has no dot.
std::string ExtensionOf(const std::string& path);

// The first argument exactly "UnInstall"; in any other case the word is a file name.
bool IsUnInstallCommand(const std::vector<std::string>& arguments);

// Registers the program and the type of Ext (without its dot) and stores
// "ProgFolder"; uninstalling, removes the settings, the uninstall entry and
// the type instead. Called after the Open dialog and after an export with the
// chosen file's extension.
void RegisterExt(const std::string& Ext, bool uninstalling = false);

// The four start-up types, one after the other, as RegisterExt; the desktop's
// files are brought up to date once for all four.
void RegisterStartupTypes(bool uninstalling);

void RegisterProgram(const std::string& UninstallCommand, const std::string& Ext);

// Writes the type's keys below Root. Dots are removed from Ext; an empty Ext
// or Program writes nothing, and so does an Ext that cannot be one key name
// (a note goes to standard error).
void RegisterFileType(RegRoot Root, std::string Ext, std::string TypeName, const std::string& Description,
                      std::string Icon, const std::string& Program);

// Removes the settings and the type of Ext. With RunLog, then starts the
// uninstall-log tool; returns "Not able to open " + its command when it
// cannot be started.
std::optional<std::string> UnregisterExt(const std::string& Ext, bool RunLog);

// What the "UnInstall" command runs after the start-up types are removed:
// the fixed types ("Prn" included, though never registered), the log tool
// once, and the desktop's files. Returns the message for the user, if any.
std::optional<std::string> RunUnInstall();

// There are no short names here: the path unchanged.
std::string ShortPath(const std::string& Path);
