#pragma once
// Pen colours as the settings store them and as every canvas takes them.

#include <array>
#include <cstdint>

// Red in the lowest byte, then green, then blue.
using ColorValue = std::uint32_t;

constexpr ColorValue MakeColorValue(int red, int green, int blue) {
    return static_cast<ColorValue>(red) | (static_cast<ColorValue>(green) << 8) | (static_cast<ColorValue>(blue) << 16);
}

namespace Colors {
constexpr ColorValue Black = MakeColorValue(0, 0, 0);
constexpr ColorValue Blue = MakeColorValue(0, 0, 255);
constexpr ColorValue Green = MakeColorValue(0, 128, 0);
constexpr ColorValue Red = MakeColorValue(255, 0, 0);
constexpr ColorValue Fuchsia = MakeColorValue(255, 0, 255);
constexpr ColorValue Aqua = MakeColorValue(0, 255, 255);
}  // namespace Colors

// Colours of pens 1 to 6 (index 0 unused).
using PenPalette = std::array<ColorValue, 7>;

// Default colours of pens 1 to 6 (index 0 unused).
constexpr PenPalette DefaultPenColors = {Colors::Black, Colors::Black,   Colors::Blue, Colors::Green,
                                         Colors::Red,   Colors::Fuchsia, Colors::Aqua};

// The palette's colour cycle: black, blue, green, red, fuchsia, aqua, then
// black again. A colour outside the cycle is its own successor.
constexpr ColorValue NextCycleColor(ColorValue color) {
    constexpr std::array<ColorValue, 6> Cycle = {Colors::Black, Colors::Blue,    Colors::Green,
                                                 Colors::Red,   Colors::Fuchsia, Colors::Aqua};
    for (std::size_t i = 0; i < Cycle.size(); ++i) {
        if (Cycle[i] == color) return Cycle[(i + 1) % Cycle.size()];
    }
    return color;
}
