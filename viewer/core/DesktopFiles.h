#pragma once
// The texts of the viewer's desktop files: the application entry and the
// shared-mime-info package that maps the registered extensions to the HPGL
// type. Only text here; DesktopIntegration.h puts them in place.

#include <string>
#include <vector>

inline constexpr const char* HpglMimeType = "application/vnd.hp-hpgl";

// The application entry for `programPath`, which is quoted and escaped so
// that any path stays one argument and one line.
std::string DesktopEntryText(const std::string& programPath);

// An extension (dots removed) that can stand in a glob: not empty, at most
// 255 bytes, and no control character, "/", "\" or glob character, which
// would make the pattern match other names.
bool IsGlobExt(const std::string& ext);

// The package mapping each extension, in lower and in upper case, to the HPGL
// type, and files beginning with "IN;" by their content. Extensions are
// expected to pass IsGlobExt; XML characters in them are escaped.
std::string MimePackageText(const std::vector<std::string>& exts);

// The extensions (lower case) of a package written by MimePackageText, in order.
std::vector<std::string> ExtsInMimePackage(const std::string& text);

// The extensions of `known` followed by those of `added` that are not in it
// yet (compared in lower case), dots removed, all in lower case.
std::vector<std::string> MergeExts(std::vector<std::string> known, const std::vector<std::string>& added);
