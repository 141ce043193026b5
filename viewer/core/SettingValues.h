#pragma once
// Typed access to the viewer's two setting keys ("Options" and
// "Directories"): each call names its value and gets or gives the text, with
// RegAccess underneath. Failures raise RegistryError with the store's message.

#include <optional>
#include <string>

enum class SettingsKey { Options, Directories };

// The stored text; empty when the value is not stored or stored empty, which
// the viewer treats alike. A missing key is created, as RegAccess reads do.
std::optional<std::string> ReadText(SettingsKey key, const std::string& valueName);

void WriteText(SettingsKey key, const std::string& valueName, const std::string& text);
