// The crop walker: the cases worked through by hand (scale 0.125, a 768-pixel
// screen, window 100..200 x 100..300, offsets 50 and 30, so the origin is
// 750, 3714), and the quick walk against a plain pixel-by-pixel walk.

#include <gtest/gtest.h>

#include <random>

#include "BresenHam.h"

namespace {

// At scale 0.125 the origin is 100 / 0.125 - 50 = 750 across and (768 - 300) / 0.125 - 30 = 3714
// up, since the window's bottom is 300.
const CropGeometry Geometry{QRect(QPoint(100, 100), QPoint(200, 300)), 50, 30, 768};

struct ClipCase {
    const char* cmd;
    QPoint previous;
    QPoint point;
    const char* result;
    friend void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.cmd << " to " << c.result; }
};

class BresenClipTable : public ::testing::TestWithParam<ClipCase> {};

// Each case must give its text, and the walk's previous point must become the case's end point
// whatever was drawn.
TEST_P(BresenClipTable, GivesTheLine) {
    const ClipCase& c = GetParam();
    CropWalk walk{0.125L, c.previous.x(), c.previous.y(), false};
    EXPECT_EQ(BresenClip(c.cmd, c.point.x(), c.point.y(), Geometry, walk), std::optional<std::string>(c.result));
    EXPECT_EQ(walk.ClipPrevX, c.point.x());
    EXPECT_EQ(walk.ClipPrevY, c.point.y());
}

// The point 150,200 is written as 150 / 0.125 - 750 = 450 and (768 - 200) / 0.125 - 3714 = 830.
// The edge x 100 gives 50, the edge x 200 gives 850, and the top edge y 100 gives 1630.
INSTANTIATE_TEST_SUITE_P(
    Cases, BresenClipTable,
    ::testing::Values(ClipCase{"PD", {120, 150}, {150, 200}, "PD450,830;"},                      // wholly inside
                      ClipCase{"PD", {50, 200}, {150, 200}, "PU50,830;PD450,830;"},              // enters
                      ClipCase{"PD", {150, 200}, {250, 200}, "PD850,830;PD450,830;PD850,830;"},  // leaves
                      ClipCase{"PD", {50, 200}, {250, 200}, "PU50,830;PD850,830;PD850,830;"},    // crosses
                      ClipCase{"PD", {120, 100}, {180, 100}, "PU210,1630;PD690,1630;"},          // along the top
                      ClipCase{"PD", {120, 200}, {200, 200}, "PD850,830;PU850,830;"},            // ends on the edge
                      ClipCase{"PU", {50, 200}, {150, 200}, "PU50,830;PU450,830;"},              // a PU enters
                      ClipCase{"PD", {0, 0}, {50, 700}, ""},                                     // wholly outside
                      ClipCase{"PD", {-5000000, 200}, {2000000000, 200}, "PU50,830;PD850,830;PD850,830;"}));

// LastOutside follows the end of the latest walk. It is true after 150 to 250, which passes the
// right edge, and false after the walk back to 150.
TEST(BresenClip, LastOutsideFollowsTheWalksEnd) {
    CropWalk walk{0.125L, 150, 200, false};
    BresenClip("PD", 250, 200, Geometry, walk);
    EXPECT_TRUE(walk.LastOutside);
    BresenClip("PD", 150, 200, Geometry, walk);  // from (250, 200) back in
    EXPECT_FALSE(walk.LastOutside);
}

// A scale of 0 gives no result rather than text.
TEST(BresenClip, NoScaleFails) {
    CropWalk walk{0.0L, 150, 200, false};
    EXPECT_FALSE(BresenClip("PD", 160, 200, Geometry, walk));
}

// The walk as written out: every point from the start to the end, stepping
// on the error term.
std::string PlainWalk(const char* cmd, QPoint p0, QPoint p1, const CropGeometry& g, long double s) {
    const QRect w = g.Window;
    // nearbyintl rounds in the current rounding mode, which is to nearest by default.
    const auto origin = [&](long double v) { return static_cast<long long>(std::nearbyintl(v)); };
    const long long originX = origin(w.left() / s - g.OffsetX);
    const long long originY = origin((g.ScreenHeight - w.bottom()) / s - g.OffsetY);
    // Screen y grows downwards, so each y is subtracted from ScreenHeight before scaling.
    const auto text = [&](QPoint p) {
        return std::to_string(origin(p.x() / s - originX)) + "," +
               std::to_string(origin((g.ScreenHeight - p.y()) / s - originY)) + ";";
    };
    // Bresenham setup: the longer axis is the major one, with ties going to x. The n steps visit n
    // + 1 points, and the sign of the error chooses a straight step along the major axis or a
    // diagonal one.
    const int dx = std::abs(p1.x() - p0.x()), dy = std::abs(p1.y() - p0.y());
    const bool xMajor = dy <= dx;
    const int n = xMajor ? dx : dy;
    int error = xMajor ? 2 * dy - dx : 2 * dx - dy;
    const int straightInc = xMajor ? 2 * dy : 2 * dx, diagonalInc = xMajor ? 2 * (dy - dx) : 2 * (dx - dy);
    QPoint straight = xMajor ? QPoint(1, 0) : QPoint(0, 1), diagonal(1, 1);
    if (p0.x() > p1.x()) straight.rx() = -straight.x(), diagonal.rx() = -1;
    if (p0.y() > p1.y()) straight.ry() = -straight.y(), diagonal.ry() = -1;
    std::string line, entry, exit;
    int edges = 0, inside = 0;
    bool lastOutside = false;
    QPoint p = p0;
    for (int i = 0; i <= n; ++i) {
        // This is set at every point and cleared only when the point is inside, so after the loop
        // it tells whether the last point was outside.
        lastOutside = true;
        if (w.contains(p)) {
            line = cmd + text(p);
            ++inside;
            // The first edge point becomes the PU entry and restarts the inside count. Later edge
            // points are counted in `edges`, and `exit` is kept only while just one of them has
            // been seen.
            if (p.x() == w.left() || p.x() == w.right() || p.y() == w.top() || p.y() == w.bottom()) {
                if (entry.empty()) {
                    inside = 0;
                    entry = "PU" + text(p);
                } else {
                    ++edges;
                    exit = cmd + text(p);
                    if (edges > 1) exit.clear();
                }
            }
            lastOutside = false;
        }
        if (error < 0) {
            p += straight;
            error += straightInc;
        } else {
            p += diagonal;
            error += diagonalInc;
        }
    }
    // No edge point was met: the result is the last inside point, or an empty string when no point
    // was inside.
    if (entry.empty()) return line;
    if (!exit.empty()) return entry + exit + line;
    if (edges >= 2) return entry + line;
    // The walk ended outside. For 150,200 to 250,200 the entry is the edge point 850,830 and the
    // start is 450,830, giving PD850,830;PD450,830;PD850,830;.
    if (lastOutside) {
        const std::string e = entry.substr(2);
        const std::string start = std::to_string(origin(p0.x() / s) - originX) + "," +
                                  std::to_string(origin((g.ScreenHeight - p0.y()) / s) - originY) + ";";
        return cmd + e + cmd + start + cmd + e;
    }
    // With no inside point after the entry, the entry comes last. For example, 120,200 to 200,200
    // ends on the edge and gives PD850,830;PU850,830;.
    return inside >= 1 ? entry + line : line + entry;
}

// Runs 20000 segments from a fixed seed, with ends in -40..340 around the window and one in three
// using PU. The quick walk must always give text and must match PlainWalk exactly.
TEST(BresenClip, MatchesThePlainWalkOnRandomMoves) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coordinate(-40, 340);
    for (int i = 0; i < 20000; ++i) {
        const QPoint p0(coordinate(random), coordinate(random)), p1(coordinate(random), coordinate(random));
        const char* cmd = i % 3 ? "PD" : "PU";
        CropWalk walk{0.125L, p0.x(), p0.y(), false};
        const auto quick = BresenClip(cmd, p1.x(), p1.y(), Geometry, walk);
        ASSERT_TRUE(quick);
        ASSERT_EQ(*quick, PlainWalk(cmd, p0, p1, Geometry, 0.125L))
            << p0.x() << "," << p0.y() << " -> " << p1.x() << "," << p1.y();
    }
}

}  // namespace
