/*
 * Holds the out-of-line view arithmetic. Conversions round halves to even and saturate to 32 bits.
 * Zoom and pan results are formed in 64 bits and then narrowed, so extreme widths or pans clamp
 * instead of wrapping.
 */
#include "ViewTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::int32_t Saturate32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The larger-paper class of a coordinate against the bounds of A0..A3: every
// bound is exclusive, the class changes only above it.
std::uint8_t PaperClass(std::int32_t value, const std::array<std::int32_t, 4>& bounds) {
    // Bounds fall from A0 to A3, so the first bound a value exceeds gives its class. Example: X
    // 21494 is not above 21494 but is above 16379, so it is class 2.
    for (std::uint8_t format = 0; format < bounds.size(); ++format) {
        if (value > bounds[format]) return format;
    }
    return 4;
}

}  // namespace

std::int32_t RoundToInt32(long double v) {
    // NaN gives 0 before clamping; infinities clamp to the 32-bit ends, well inside RoundInRange's
    // range.
    if (std::isnan(v)) return 0;
    constexpr long double Min = std::numeric_limits<std::int32_t>::min();
    constexpr long double Max = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(RoundInRange(std::clamp(v, Min, Max)));  // halves to even
}

std::optional<std::int32_t> FormatViewWidth(int format) {
    if (format < 0 || format >= static_cast<int>(FormatWidths.size())) return std::nullopt;
    return FormatWidths[static_cast<std::size_t>(format)];
}

long double ScaleFor(std::int32_t viewWidth, int screenWidth) {
    // A zero screenWidth makes the quotient infinite and the scale 0, which CursorPlotPoint
    // rejects.
    return 1.0L / (static_cast<long double>(viewWidth) / static_cast<long double>(screenWidth));
}

std::uint8_t NextFormat(std::uint8_t format) {
    return format > 3 ? 0 : static_cast<std::uint8_t>(format + 1);
}

std::optional<std::int32_t> ZoomInWidth(std::int32_t viewWidth) {
    const std::int64_t narrower = static_cast<std::int64_t>(viewWidth) - ZoomStep;
    // Example: 11264 (A4) steps to 6144, then 1024; the next step would give -4096 and is refused.
    if (narrower < NarrowestViewWidth) return std::nullopt;
    return static_cast<std::int32_t>(narrower);
}

std::int32_t ZoomOutWidth(std::int32_t viewWidth) {
    return Saturate32(static_cast<std::int64_t>(viewWidth) + ZoomStep);
}

std::int32_t PanStep(int screenExtent) {
    return Saturate32(2 * static_cast<std::int64_t>(screenExtent));
}

std::int32_t PixelPan(std::int32_t pan, long double scale) {
    return RoundToInt32(static_cast<long double>(pan) * scale);
}

std::optional<QPoint> CursorPlotPoint(QPoint client, int screenHeight, long double scale, std::int32_t panX,
                                      std::int32_t panY) {
    if (scale == 0 || !std::isfinite(scale)) return std::nullopt;
    const long double x = static_cast<long double>(client.x()) / scale;
    // Example: scale 0.5, screenHeight 600 and client (100, 100) give x 200 and y 1000 - 2 = 998,
    // before the pans are added.
    const long double y = (static_cast<long double>(screenHeight) - client.y()) / scale - 1.0L / scale;
    return QPoint(Saturate32(static_cast<std::int64_t>(RoundToInt32(x)) + panX),
                  Saturate32(static_cast<std::int64_t>(RoundToInt32(y)) + panY));
}

std::uint8_t PlotFormatOf(std::int32_t maxX, std::int32_t maxY) {
    const std::uint8_t xClass = PaperClass(maxX, {26609, 21494, 16379, 11264});
    const std::uint8_t yClass = PaperClass(maxY, {19890, 16107, 12272, 8437});
    // The smaller class is the larger paper: X 20000 (class 2) and Y 20000 (class 0) give 0.
    return std::min(xClass, yClass);
}

long double FormatRatioFor(std::uint8_t targetFormat, std::uint8_t plotFormat) {
    // Example: a plot of format 4 with target 0 gives 3 / 1 = 3; the 0.5 factors cancel.
    return (6 - static_cast<long double>(targetFormat)) * 0.5L / ((6 - static_cast<long double>(plotFormat)) * 0.5L);
}
