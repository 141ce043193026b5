#pragma once
// The arithmetic of the view: screen formats, scale, zoom and pan steps, the
// mapping of plot units to device pixels and back, and a plot's paper class.
// Pure functions, so the form's handlers stay thin and the numbers are tested
// without a window. Rounding is to the nearest integer, halves to even; products
// are formed in long double in the order the formulas are written.

#include <QPoint>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// v rounded to the nearest integer, halves to even, for |v| < 2^63 (the
// caller checks). Where long double is the x87 format its own rounding store
// does this in one instruction; llrintl is the same store behind a call,
// and a cast would switch the FPU's rounding mode twice per number. (The
// program never changes the rounding mode from the default.)
inline std::int64_t RoundInRange(long double v) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    std::int64_t rounded;
    asm("fistpll %0" : "=m"(rounded) : "t"(v) : "st");
    return rounded;
#else
    return static_cast<std::int64_t>(std::llrintl(v));
#endif
}

// Empty when v is not finite or does not fit in 64 bits: the caller treats that
// as the failed conversion it is. Inline: the interpreter rounds up to four
// times per command.
inline std::optional<std::int64_t> RoundHalfEven(long double v) {
    constexpr long double Bound = 9223372036854774784.0L;  // 2^63 - 1024: the result surely fits
    if (!(v > -Bound && v < Bound)) return std::nullopt;   // also NaN and infinities
    return RoundInRange(v);
}

// Rounds and saturates to 32 bits (NaN gives 0): for pixel and label values
// that an extreme zoom could push out of range.
std::int32_t RoundToInt32(long double v);

// ViewWidth of the A-formats 0..4 (A0..A4).
constexpr std::array<std::int32_t, 5> FormatWidths = {31744, 26624, 21504, 16384, 11264};

// Empty for a format outside 0..4: the view width then stays as it was.
std::optional<std::int32_t> FormatViewWidth(int format);

// ScaleFactor := 1 / (viewWidth / screenWidth), in that form.
long double ScaleFor(std::int32_t viewWidth, int screenWidth);

// The screen-format button's step: A0, A1, A2, A3, A4, then A0 again.
std::uint8_t NextFormat(std::uint8_t format);

constexpr std::int32_t ZoomStep = 5120;
// Every format reaches this width in whole zoom steps; one step more would
// make the width, and with it the scale, zero or negative.
constexpr std::int32_t NarrowestViewWidth = 1024;

// The width after one zoom-in step; empty when that would be narrower than
// NarrowestViewWidth (zoom in then does nothing).
std::optional<std::int32_t> ZoomInWidth(std::int32_t viewWidth);
std::int32_t ZoomOutWidth(std::int32_t viewWidth);

// A pan step in plot units: twice the screen's width (or height) in pixels.
std::int32_t PanStep(int screenExtent);

// PanX or PanY in device pixels: Round(pan * scale).
std::int32_t PixelPan(std::int32_t pan, long double scale);

// Device point of plot point (x, y) on a device `height` pixels high:
// DX = Round(x * scale) - pixelPanX, DY = Round(height - y * scale + pixelPanY).
// Empty when a product is not a number (a zero-width view); a point beyond the
// 32-bit pixel range is saturated. Inline: the interpreter maps every command.
inline std::optional<QPoint> PlotToDevice(std::int32_t x, std::int32_t y, long double scale, std::int32_t pixelPanX,
                                          std::int32_t pixelPanY, int height) {
    const auto dx = RoundHalfEven(static_cast<long double>(x) * scale);
    const auto dy = RoundHalfEven(static_cast<long double>(height) - static_cast<long double>(y) * scale +
                                  static_cast<long double>(pixelPanY));
    if (!dx || !dy) [[unlikely]]
        return std::nullopt;
    // Halving the range first keeps the subtraction of a 32-bit pan from overflowing.
    constexpr std::int64_t Half = std::numeric_limits<std::int64_t>::max() / 2;
    constexpr std::int64_t Min32 = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t Max32 = std::numeric_limits<std::int32_t>::max();
    const std::int64_t px = std::clamp<std::int64_t>(*dx, -Half, Half) - pixelPanX;
    return QPoint(static_cast<int>(std::clamp(px, Min32, Max32)), static_cast<int>(std::clamp(*dy, Min32, Max32)));
}

// The cursor read-out for client point `client`: X = Round(x / scale) + panX,
// Y = Round((screenHeight - y) / scale - 1 / scale) + panY. Empty while the
// scale is 0 (no format applied yet).
std::optional<QPoint> CursorPlotPoint(QPoint client, int screenHeight, long double scale, std::int32_t panX,
                                      std::int32_t panY);

// The paper class 0..4 (A0..A4) of a plot with these largest coordinates: the
// larger paper of the X and Y classes.
std::uint8_t PlotFormatOf(std::int32_t maxX, std::int32_t maxY);

// Export/plot rescaling from the plot's A-format to the target A-format:
// (6 - target) * 0.5 / ((6 - plot) * 0.5), a linear rule on the format numbers.
long double FormatRatioFor(std::uint8_t targetFormat, std::uint8_t plotFormat);
