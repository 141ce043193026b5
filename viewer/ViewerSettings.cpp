/*
 * Reads and writes the viewer's stored settings as decimal text under SettingsKey::Options through
 * ReadText and WriteText. Every read goes through StrToInt, and a value that does not parse makes
 * the read give an empty optional.
 */
#include "ViewerSettings.h"

#include <charconv>

#include "RegFType.h"
#include "SettingValues.h"
#include "ViewTransform.h"

std::optional<std::int32_t> StrToInt(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes "-" but not "+".
    if (last - first > 1 && *first == '+' && first[1] != '-') ++first;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Empty text, a value past 32 bits (result_out_of_range) and trailing text such as "42x" (end
    // stops at "x") all give empty.
    if (first == last || error != std::errc() || end != last) return std::nullopt;
    return value;
}

std::optional<PenPalette> ReadStoredPenColors() {
    PenPalette colors = DefaultPenColors;
    try {
        for (int pen = 1; pen <= 6; ++pen) {
            const auto value = StrToInt(ReadText(SettingsKey::Options, "Pen" + std::to_string(pen)).value_or(""));
            // One unreadable pen discards the whole palette, so stored and default colors are
            // never mixed.
            if (!value) return std::nullopt;
            colors[pen] = static_cast<ColorValue>(*value);
        }
    } catch (const RegistryError&) {
        return std::nullopt;
    }
    return colors;
}

void WriteStoredPenColors(const PenPalette& colors) {
    for (int pen = 1; pen <= 6; ++pen) {
        WriteText(SettingsKey::Options, "Pen" + std::to_string(pen),
                  std::to_string(static_cast<std::int32_t>(colors[pen])));
    }
}

std::optional<std::uint8_t> ReadStoredScreenFormat() {
    const auto format = StrToInt(ReadText(SettingsKey::Options, "ScreenFormaat").value_or(""));
    if (!format || !FormatViewWidth(*format)) return std::nullopt;
    return static_cast<std::uint8_t>(*format);
}
