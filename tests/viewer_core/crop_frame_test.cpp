// The rubber band: the selection from a drag, the dot pattern, and the band
// repainted to erase a frame.

#include <gtest/gtest.h>

#include "CropFrame.h"

namespace {

TEST(CropFrame, DragUpAndLeftGivesTheOrderedSelection) {
    CropFrame frame;
    frame.FrameStart(300, 200);
    frame.FrameMove(200, 120);
    frame.FrameMove(100, 50);
    EXPECT_EQ(frame.SelectionRect, QRect(QPoint(100, 50), QPoint(300, 200)));
    EXPECT_EQ(frame.SelectionLeft, 100);
    EXPECT_EQ(frame.SelectionTop, 50);
    EXPECT_EQ(frame.SelectionWidth, 200);
    EXPECT_EQ(frame.SelectionHeight, 150);
    EXPECT_EQ(frame.SelectionBottom, 200);
}

TEST(CropFrame, ClickWithoutAMoveIsAnEmptySelectionAtThePoint) {
    CropFrame frame;
    frame.FrameStart(300, 200);
    frame.FrameMove(100, 50);
    frame.FrameStart(40, 30);
    EXPECT_EQ(frame.SelectionLeft, 40);
    EXPECT_EQ(frame.SelectionTop, 30);
    EXPECT_EQ(frame.SelectionBottom, 30);
    EXPECT_EQ(frame.SelectionWidth, 0);
    EXPECT_EQ(frame.SelectionHeight, 0);
    EXPECT_TRUE(frame.FrameDraw().empty());
}

// A selection dragged beyond the window's edge keeps the mouse's coordinates.
TEST(CropFrame, DragBeyondTheEdgeKeepsNegativeCorners) {
    CropFrame frame;
    frame.FrameStart(10, 10);
    frame.FrameMove(-20, -5);
    EXPECT_EQ(frame.SelectionRect, QRect(QPoint(-20, -5), QPoint(10, 10)));
    EXPECT_EQ(frame.SelectionWidth, 30);
}

TEST(CropFrame, FrameDrawnLeftToRightStartsWithFiveRedDots) {
    CropFrame frame;
    frame.FrameStart(10, 20);
    frame.FrameMove(30, 25);
    const std::vector<FrameDot> dots = frame.FrameDraw();
    // The perimeter, each corner once: 2 * (20 + 5) points.
    ASSERT_EQ(dots.size(), 50u);
    std::string pattern;
    for (const FrameDot& dot : dots) pattern += dot.Red ? 'R' : '.';
    EXPECT_EQ(pattern, "RRRRR...RRRRR...RRRRR...RRRRR...RRRRR...RRRRR...RR");
    EXPECT_EQ(dots[0].At, QPoint(10, 20));
    EXPECT_EQ(dots[19].At, QPoint(29, 20));
    // The pattern runs on round the corner: the right side starts at the far corner.
    EXPECT_EQ(dots[20].At, QPoint(30, 20));
    EXPECT_EQ(dots[25].At, QPoint(30, 25));
    EXPECT_EQ(dots[45].At, QPoint(10, 25));
    EXPECT_EQ(dots[49].At, QPoint(10, 21));
    // Drawn again, the pattern starts over.
    EXPECT_EQ(frame.FrameDraw(), dots);
}

TEST(CropFrame, EraseBandIsThreePixelsWideOverTheFrame) {
    CropFrame frame;
    frame.FrameStart(100, 100);
    frame.FrameMove(200, 150);
    const QRegion band = frame.EraseBand();
    for (const QPoint p :
         {QPoint(99, 99), QPoint(100, 100), QPoint(101, 101), QPoint(201, 151), QPoint(150, 99), QPoint(199, 149)}) {
        EXPECT_TRUE(band.contains(p)) << p.x() << "," << p.y();
    }
    for (const QPoint p : {QPoint(98, 100), QPoint(102, 102), QPoint(150, 125), QPoint(198, 148), QPoint(202, 150)}) {
        EXPECT_FALSE(band.contains(p)) << p.x() << "," << p.y();
    }
}

}  // namespace
