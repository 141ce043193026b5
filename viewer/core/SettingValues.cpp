/*
 * Sends each typed read or write to the store routine of its key as one operation code and a text
 * buffer that carries the value in or out.
 */
#include "SettingValues.h"

#include "Reg.h"
#include "RegFType.h"

namespace {

void Access(SettingsKey key, int op, const std::string& valueName, std::string& text) {
    switch (key) {
        case SettingsKey::Options:
            OptionsValue(op, valueName, text);
            return;
        case SettingsKey::Directories:
            DirectoriesValue(op, valueName, text);
            return;
    }
}

}  // namespace

std::optional<std::string> ReadText(SettingsKey key, const std::string& valueName) {
    std::string text;
    Access(key, RegReadText, valueName, text);
    // A missing value and one stored empty both come back empty here, so both become nullopt.
    if (text.empty()) return std::nullopt;
    return text;
}

void WriteText(SettingsKey key, const std::string& valueName, const std::string& text) {
    std::string value = text;  // RegAccess takes the text by reference for every operation
    Access(key, RegWriteText, valueName, value);
}
