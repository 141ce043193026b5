/*
 * Turns a rectangle into a pan and scale. ZoomWindow converts a pixel selection back to plot units
 * and enlarges it to fill the screen. FitView centres a plot's box in the window. Neither keeps
 * state; the caller applies the returned placement.
 */
#include "ViewWindow.h"

#include <cmath>
#include <limits>

#include "ViewTransform.h"

namespace {

// Lets the pans be summed in 64 bits and checked before they are narrowed.
bool FitsInt32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

std::optional<ViewPlacement> ZoomWindow(const PixelSelection& selection, long double scale, std::int32_t panX,
                                        std::int32_t panY, QSize screen) {
    // Any conversion that comes back empty abandons the zoom.
    const auto w = RoundHalfEven(selection.Width / scale);
    const auto h = RoundHalfEven(selection.Height / scale);
    const auto l = RoundHalfEven(selection.Left / scale);
    const auto b = RoundHalfEven(selection.Bottom / scale);
    const auto sh = RoundHalfEven(screen.height() / scale);
    if (!w || !h || !l || !b || !sh) return std::nullopt;
    if (*w <= ZoomWindowThreshold && *h <= ZoomWindowThreshold) return std::nullopt;

    const std::int64_t newPanX = std::int64_t{panX} + *l;
    // Screen height 600 units, panY 0 and selection bottom 400 give a new panY of 200.
    const std::int64_t newPanY = *sh + panY - *b;
    if (!FitsInt32(newPanX) || !FitsInt32(newPanY)) return std::nullopt;
    // The longer side sets the scale: w 200, h 100 on an 800-pixel-wide screen gives 4 pixels per
    // unit.
    const long double newScale = *w > *h ? 1.0L / (static_cast<long double>(*w) / screen.width())
                                         : 1.0L / (static_cast<long double>(*h) / screen.height());
    if (!std::isfinite(newScale) || newScale <= 0) return std::nullopt;
    return ViewPlacement{static_cast<std::int32_t>(newPanX), static_cast<std::int32_t>(newPanY), newScale};
}

std::optional<ViewPlacement> FitView(const PlotBox& box, QSize window, long double currentScale) {
    // The window size is a divisor below, so a zero-sized window yields no view.
    if (window.width() < 1 || window.height() < 1) return std::nullopt;
    const long double boxWidth = static_cast<long double>(box.Right) - box.Left;
    const long double boxHeight = static_cast<long double>(box.Top) - box.Bottom;
    long double scale = currentScale;
    if (boxWidth > 0 || boxHeight > 0) {
        // An axis with no extent gives infinity, so min picks the other axis. A window 1000 pixels
        // wide and a box 950 units wide give a scale of 1.0.
        const long double across = boxWidth > 0 ? window.width() * FitFill / boxWidth : HUGE_VALL;
        const long double up = boxHeight > 0 ? window.height() * FitFill / boxHeight : HUGE_VALL;
        scale = std::min(across, up);
    }
    if (!std::isfinite(scale) || scale <= 0) return std::nullopt;
    // The pan is the plot point at the window's lower left corner.
    const long double centreX = (static_cast<long double>(box.Left) + box.Right) / 2;
    const long double centreY = (static_cast<long double>(box.Bottom) + box.Top) / 2;
    // A box near the ends of the 32-bit range may need a pan beyond them: held
    // at the limit, the box still shows, with less margin on that side.
    return ViewPlacement{RoundToInt32(centreX - window.width() / 2.0L / scale),
                         RoundToInt32(centreY - window.height() / 2.0L / scale), scale};
}
