#include "ViewerSettings.h"

#include <charconv>

#include "Reg.h"
#include "RegFType.h"
#include "ViewTransform.h"

std::optional<std::int32_t> StrToInt(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes "-" but not "+".
    if (last - first > 1 && *first == '+' && first[1] != '-') ++first;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || end != last) return std::nullopt;
    return value;
}

std::optional<std::array<ColorValue, 7>> ReadStoredPenColors(std::string& settingText) {
    std::array<ColorValue, 7> colors = DefaultPenColors;
    try {
        for (int pen = 1; pen <= 6; ++pen) {
            OptionsValue(RegReadText, "Pen" + std::to_string(pen), settingText);
            const auto value = StrToInt(settingText);
            if (!value) return std::nullopt;
            colors[pen] = static_cast<ColorValue>(*value);
        }
    } catch (const RegistryError&) {
        return std::nullopt;
    }
    return colors;
}

std::optional<std::uint8_t> ReadStoredScreenFormat(std::string& settingText) {
    OptionsValue(RegReadText, "ScreenFormaat", settingText);
    const auto format = StrToInt(settingText);
    if (!format || !FormatViewWidth(*format)) return std::nullopt;
    return static_cast<std::uint8_t>(*format);
}
