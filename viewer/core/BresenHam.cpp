#include "BresenHam.h"

#include <algorithm>
#include <cmath>

#include "ViewTransform.h"

namespace {

class Converter {
  public:
    Converter(const CropGeometry& geometry, long double scale) : geometry_(geometry), scale_(scale) {}

    bool SetOrigin() {
        const auto x = RoundHalfEven(geometry_.Window.left() / scale_ - geometry_.OffsetX);
        const auto y = RoundHalfEven((geometry_.ScreenHeight - geometry_.Window.bottom()) / scale_ - geometry_.OffsetY);
        if (!x || !y) return false;
        originX_ = *x;
        originY_ = *y;
        return true;
    }

    // "ox,oy;" of a device point.
    std::optional<std::string> Point(std::int64_t px, std::int64_t py) const {
        const auto x = RoundHalfEven(px / scale_ - originX_);
        const auto y = RoundHalfEven((geometry_.ScreenHeight - py) / scale_ - originY_);
        if (!x || !y) return std::nullopt;
        return Text(*x, *y);
    }

    // The walk's start written back: each part rounded before the origin is taken off.
    std::optional<std::string> Start(std::int64_t px, std::int64_t py) const {
        const auto x = RoundHalfEven(px / scale_);
        const auto y = RoundHalfEven((geometry_.ScreenHeight - py) / scale_);
        if (!x || !y) return std::nullopt;
        return Text(*x - originX_, *y - originY_);
    }

  private:
    static std::string Text(std::int64_t x, std::int64_t y) {
        return std::to_string(x) + "," + std::to_string(y) + ";";
    }

    const CropGeometry& geometry_;
    const long double scale_;
    std::int64_t originX_ = 0, originY_ = 0;
};

// floor((2·minor·k + n) / (2·n)), that is minor·k / n rounded with halves up.
// Device points are 32-bit, so minor, k and n are below 2^32 and minor·k fits
// in 64 unsigned bits.
std::int64_t Diagonals(std::int64_t minor, std::int64_t k, std::int64_t n) {
    if (n == 0) return 0;
    const std::uint64_t product = static_cast<std::uint64_t>(minor) * static_cast<std::uint64_t>(k);
    const std::uint64_t whole = product / static_cast<std::uint64_t>(n);
    const std::uint64_t rest = product % static_cast<std::uint64_t>(n);
    return static_cast<std::int64_t>(whole + (2 * rest >= static_cast<std::uint64_t>(n) ? 1 : 0));
}

struct DevicePoint {
    std::int64_t X = 0, Y = 0;
};

// What the walk met, before any text is formed.
struct WalkFindings {
    std::optional<DevicePoint> Entry;  // the first edge point
    std::optional<DevicePoint> Exit;   // the second edge point, while there are only two
    std::optional<DevicePoint> LastInside;
    int EdgeCount = 0;
    std::int64_t InsideCount = 0;
    bool LastOutside = true;
};

// Point k of a walk of n steps along the major axis moves k on it and, on the
// minor axis, as many diagonal steps as Bresenham's error term takes in k
// steps: floor((2·minor·k + n) / (2·n)). Only the steps whose major
// coordinate lies within the window can be inside, so only those are visited:
// a long move far outside costs nothing, and the result is that of walking
// every point.
WalkFindings Walk(DevicePoint from, DevicePoint to, const QRect& window) {
    const std::int64_t dx = std::llabs(to.X - from.X), dy = std::llabs(to.Y - from.Y);
    const bool xMajor = dy <= dx;
    const std::int64_t n = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int stepX = from.X > to.X ? -1 : 1, stepY = from.Y > to.Y ? -1 : 1;
    const std::int64_t majorStart = xMajor ? from.X : from.Y;
    const int majorStep = xMajor ? stepX : stepY;
    const std::int64_t low = xMajor ? window.left() : window.top();
    const std::int64_t high = xMajor ? window.right() : window.bottom();
    // The steps k at which the major coordinate majorStart + majorStep·k lies in [low, high].
    std::int64_t first = majorStep > 0 ? low - majorStart : majorStart - high;
    std::int64_t last = majorStep > 0 ? high - majorStart : majorStart - low;
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, n);

    WalkFindings found;
    for (std::int64_t k = first; k <= last; ++k) {
        const std::int64_t diagonals = Diagonals(minor, k, n);
        const DevicePoint p = xMajor ? DevicePoint{from.X + stepX * k, from.Y + stepY * diagonals}
                                     : DevicePoint{from.X + stepX * diagonals, from.Y + stepY * k};
        found.LastOutside = true;
        if (p.X < window.left() || p.X > window.right() || p.Y < window.top() || p.Y > window.bottom()) continue;
        found.LastInside = p;
        ++found.InsideCount;
        if (p.X == window.left() || p.X == window.right() || p.Y == window.top() || p.Y == window.bottom()) {
            if (!found.Entry) {
                found.InsideCount = 0;
                found.Entry = p;
            } else {
                ++found.EdgeCount;
                found.Exit = p;
                if (found.EdgeCount > 1) found.Exit.reset();
            }
        }
        found.LastOutside = false;
    }
    // Points after the last visited one are outside, and the walk ends on them.
    if (last < n) found.LastOutside = true;
    return found;
}

}  // namespace

std::optional<std::string> BresenClip(const char* mnemonic, std::int32_t x, std::int32_t y,
                                      const CropGeometry& geometry, CropWalk& walk) {
    const long double scale = walk.ClipScale;
    if (!std::isfinite(scale) || scale == 0) return std::nullopt;
    Converter convert(geometry, scale);
    if (!convert.SetOrigin()) return std::nullopt;

    const DevicePoint from{walk.ClipPrevX, walk.ClipPrevY};
    const WalkFindings found = Walk(from, {x, y}, geometry.Window);
    walk.LastOutside = found.LastOutside;
    walk.ClipPrevX = x;
    walk.ClipPrevY = y;

    const std::string cmd = mnemonic;
    if (!found.LastInside) return std::string();
    const auto line = convert.Point(found.LastInside->X, found.LastInside->Y);
    if (!line) return std::nullopt;
    if (!found.Entry) return cmd + *line;

    const auto entryPoint = convert.Point(found.Entry->X, found.Entry->Y);
    if (!entryPoint) return std::nullopt;
    const std::string entry = "PU" + *entryPoint;
    if (found.Exit) {  // exactly two edge points
        const auto exitPoint = convert.Point(found.Exit->X, found.Exit->Y);
        if (!exitPoint) return std::nullopt;
        return entry + cmd + *exitPoint + cmd + *line;
    }
    if (found.EdgeCount >= 2) return entry + cmd + *line;
    if (found.LastOutside) {
        // Started inside and left: to the border, back to the start, to the border again.
        const auto start = convert.Start(from.X, from.Y);
        if (!start) return std::nullopt;
        return cmd + *entryPoint + cmd + *start + cmd + *entryPoint;
    }
    return found.InsideCount >= 1 ? entry + cmd + *line : cmd + *line + entry;
}
