#pragma once
// Views set from a rectangle: the zoom window, which enlarges the rubber
// band's selection to fill the screen, and the fit view, which makes the box
// of everything a plot draws fill the window. Pure arithmetic, tested without
// a window.

#include <QSize>
#include <cstdint>
#include <optional>

#include "PlotRequest.h"

struct ViewPlacement {
    std::int32_t PanX = 0, PanY = 0;
    long double ScaleFactor = 0;
    friend bool operator==(const ViewPlacement&, const ViewPlacement&) = default;
};

// The selection in device pixels, as the rubber band leaves it.
struct PixelSelection {
    std::int32_t Left = 0, Bottom = 0, Width = 0, Height = 0;
};

// Selections of this many plot units or less, across and up, change nothing.
constexpr std::int64_t ZoomWindowThreshold = 50;

// The selection converted to plot units at `scale` (halves to even) puts its
// lower left corner at the screen's lower left corner, its longer side filling
// the screen. Empty when the selection is too small or the arithmetic fails
// (no scale yet, or a pan beyond 32 bits): the view then stays as it was.
std::optional<ViewPlacement> ZoomWindow(const PixelSelection& selection, long double scale, std::int32_t panX,
                                        std::int32_t panY, QSize screen);

// The share of the window's width and height the fitted box fills.
constexpr long double FitFill = 0.95L;

// Pan and scale that centre `box` (plot units) in a window of `window` pixels,
// filling FitFill of it on the tighter axis with the aspect ratio kept. A box
// of no width and no height (a dot) keeps `currentScale` and is centred.
// Empty when no view can show it (an empty window, or a dot and no scale).
std::optional<ViewPlacement> FitView(const PlotBox& box, QSize window, long double currentScale);
