#pragma once
// Reading the viewer's settings the way both the form and the headless
// renderer need them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "PlotColor.h"

// The plain integer conversion settings are read with: a decimal integer with
// an optional sign, the whole text and nothing else, within 32 bits; empty
// otherwise (an empty text included).
std::optional<std::int32_t> StrToInt(const std::string& text);

// "Pen1" … "Pen6" as stored (index 0 unused). Empty when any of them cannot
// be read or is not a whole number: then all six fall back to the defaults.
std::optional<PenPalette> ReadStoredPenColors();
// Stores "Pen1" … "Pen6" as signed decimal numbers.
void WriteStoredPenColors(const PenPalette& colors);

// The stored "ScreenFormaat" when it is one of the formats 0..4. Only those
// are ever stored; anything else counts as not stored.
std::optional<std::uint8_t> ReadStoredScreenFormat();
