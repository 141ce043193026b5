#pragma once
// The viewer's program-wide state: one instance, owned by the form and passed
// to whatever needs it, so every reader and writer of it is visible.

#include <QRect>
#include <QString>
#include <array>
#include <cstdint>

// A colour as the settings store it: red in the lowest byte, then green, then blue.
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

// Default colours of pens 1 to 6 (index 0 unused).
constexpr std::array<ColorValue, 7> DefaultPenColors = {Colors::Black, Colors::Black,   Colors::Blue, Colors::Green,
                                                        Colors::Red,   Colors::Fuchsia, Colors::Aqua};

struct ViewerState {
    // Files
    QString CurrentFile;  // what the next pass reads; empty means no plot
    QString OpenedFile;   // what Redraw goes back to
    QString OutputFile;   // target of export, plot or crop
    QString CropFile;     // default crop file name

    // View
    std::uint8_t ScreenFormat = 4;  // 0..4 = A0..A4
    std::int32_t ViewWidth = 0;     // plot units across the screen's width
    long double ScaleFactor = 0;    // device pixels per plot unit
    std::int32_t PanX = 0, PanY = 0;
    std::int32_t PixelPanX = 0, PixelPanY = 0;

    // Redraw cycle
    std::int32_t RedrawCountdown = 0;
    bool AbortDraw = false;
    bool StartupPending = false;
    bool Started = false;

    // Translation
    bool TranslateFailed = false;
    QString WindowsDir;  // the private directory the translator is extracted to

    // Pass modes, each consumed by the next pass
    bool ExportMode = false;
    bool CropMode = false;
    bool PrintMode = false;
    bool BlackPens = false;

    // Pass results
    std::int32_t MaxX = 0, MaxY = 0;
    std::uint8_t PlotFormat = 4;

    // Export
    std::uint8_t TargetFormat = 0;
    long double FormatRatio = 1.0L;
    long double ExportScale = 1.0L;

    // Pens 1..6 (index 0 unused)
    std::array<ColorValue, 7> PenColors = DefaultPenColors;

    // Crop walker
    long double ClipScale = 0;
    bool LastOutside = false;

    // Selection (rubber band)
    QRect SelectionRect;
};
