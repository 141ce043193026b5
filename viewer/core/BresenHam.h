#pragma once
// The crop walker: cuts one pen move at the crop window, in screen pixels,
// and gives the crop file's line for it. Each move is walked pixel by pixel
// with Bresenham's algorithm from where the previous move ended; the points
// where it meets the window's border become the cut segment's ends. Points
// are written in plot units measured from the window's lower left corner plus
// the offsets, Y upwards.

#include <QRect>
#include <cstdint>
#include <optional>
#include <string>

#include "PlotRequest.h"

struct CropGeometry {
    QRect Window;  // device pixels, every edge inside
    std::int32_t OffsetX = 0, OffsetY = 0;
    int ScreenHeight = 0;  // of the whole screen, in pixels
};

// The line for `mnemonic` ("PU" or "PD") moving to device point (x, y); empty
// when the walk never enters the window. The walk starts at (ClipPrevX,
// ClipPrevY), converts with ClipScale and leaves all three fields of `walk`
// for the next move. Empty optional when the scale cannot convert (zero, or a
// point beyond 64 bits): the pass then fails as at a bad plot.
std::optional<std::string> BresenClip(const char* mnemonic, std::int32_t x, std::int32_t y,
                                      const CropGeometry& geometry, CropWalk& walk);
