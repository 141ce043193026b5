// The views set from a rectangle: the zoom window and the fit view.

#include <gtest/gtest.h>

#include "ViewTransform.h"
#include "ViewWindow.h"

namespace {

const QSize Screen(1024, 768);

TEST(ZoomWindow, SelectionFillsTheScreen) {
    const auto view = ZoomWindow({100, 400, 200, 100}, 0.1L, 0, 0, Screen);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->PanX, 1000);
    EXPECT_EQ(view->PanY, 3680);
    EXPECT_EQ(view->ScaleFactor, 1.0L / (2000.0L / 1024));
    EXPECT_DOUBLE_EQ(static_cast<double>(view->ScaleFactor), 0.512);
}

TEST(ZoomWindow, TallSelectionFillsTheHeight) {
    const auto view = ZoomWindow({0, 768, 100, 300}, 0.1L, 50, -20, Screen);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->PanX, 50);
    EXPECT_EQ(view->PanY, 7680 - 20 - 7680);
    EXPECT_EQ(view->ScaleFactor, 1.0L / (3000.0L / 768));
}

// The same pixel rectangle of the zoomed view: the second zoom starts from the first.
TEST(ZoomWindow, TwoZoomsWithoutANewDrag) {
    const PixelSelection selection{100, 400, 200, 100};
    const auto first = ZoomWindow(selection, 0.1L, 0, 0, Screen);
    ASSERT_TRUE(first);
    const auto second = ZoomWindow(selection, first->ScaleFactor, first->PanX, first->PanY, Screen);
    ASSERT_TRUE(second);
    // W = 200 / 0.512 = 390.625 -> 391; L = 195.3125 -> 195; B = 781.25 -> 781; SH = 1500.
    EXPECT_EQ(second->PanX, 1000 + 195);
    EXPECT_EQ(second->PanY, 1500 + 3680 - 781);
    EXPECT_EQ(second->ScaleFactor, 1.0L / (391.0L / 1024));
}

struct NoZoomCase {
    const char* what;
    PixelSelection selection;
    long double scale;
};

class ZoomWindowNoChange : public ::testing::TestWithParam<NoZoomCase> {};

TEST_P(ZoomWindowNoChange, LeavesTheView) {
    EXPECT_FALSE(ZoomWindow(GetParam().selection, GetParam().scale, 7, 9, Screen)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomWindowNoChange,
                         ::testing::Values(NoZoomCase{"click without a move", {100, 400, 0, 0}, 0.1L},
                                           NoZoomCase{"50 units both ways", {100, 400, 5, 5}, 0.1L},
                                           // 5.05 / 0.1 = 50.5 rounds to the even 50.
                                           NoZoomCase{"50.5 units rounds to 50", {0, 0, 101, 101}, 2.0L},
                                           NoZoomCase{"no scale yet", {100, 400, 200, 100}, 0.0L}));

TEST(ZoomWindow, JustOverTheThresholdZooms) {
    EXPECT_TRUE(ZoomWindow({0, 0, 51, 0}, 1.0L, 0, 0, Screen));
    EXPECT_FALSE(ZoomWindow({0, 0, 50, 50}, 1.0L, 0, 0, Screen));
}

// Where a plot point lands under a view, as the pass puts it.
QPoint Device(const ViewPlacement& view, std::int32_t x, std::int32_t y, QSize window) {
    return *PlotToDevice(x, y, view.ScaleFactor, PixelPan(view.PanX, view.ScaleFactor),
                         PixelPan(view.PanY, view.ScaleFactor), window.height());
}

struct FitCase {
    const char* what;
    PlotBox box;
};

class FitViewCases : public ::testing::TestWithParam<FitCase> {};

// The box's corners land inside the window, and the box fills the window on
// one axis up to the margin.
TEST_P(FitViewCases, BoxFillsTheWindow) {
    const PlotBox box = GetParam().box;
    const auto view = FitView(box, Screen, 0.1L);
    ASSERT_TRUE(view) << GetParam().what;
    const QPoint lowerLeft = Device(*view, box.Left, box.Bottom, Screen);
    const QPoint upperRight = Device(*view, box.Right, box.Top, Screen);
    const QRect inside(QPoint(0, 0), Screen - QSize(1, 1));
    EXPECT_TRUE(inside.contains(lowerLeft)) << lowerLeft.x() << "," << lowerLeft.y();
    EXPECT_TRUE(inside.contains(upperRight)) << upperRight.x() << "," << upperRight.y();
    const int across = upperRight.x() - lowerLeft.x(), up = lowerLeft.y() - upperRight.y();
    EXPECT_TRUE(std::abs(across - 0.95 * Screen.width()) <= 2 || std::abs(up - 0.95 * Screen.height()) <= 2)
        << across << " x " << up;
    // Centred: equal margins left and right, top and bottom, up to the pan's
    // rounding to whole plot units.
    const double slack = 2 + 2 * static_cast<double>(view->ScaleFactor);
    EXPECT_LE(std::abs(lowerLeft.x() - (Screen.width() - 1 - upperRight.x())), slack);
    EXPECT_LE(std::abs(upperRight.y() - (Screen.height() - 1 - lowerLeft.y())), slack);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitViewCases,
                         ::testing::Values(FitCase{"negative coordinates", {-50000, -30000, -40000, -25000}},
                                           FitCase{"far from the origin", {900000, 700000, 905000, 701000}},
                                           FitCase{"tall and thin", {0, 0, 10, 20000}},
                                           FitCase{"a horizontal line", {-100, 5, 300, 5}}));

// A pan beyond 32 bits is held at the limit: the box stays in the window,
// only its margin on that side is lost (the pan's own point lands on the
// device's height, the row just below the last).
TEST(FitView, WholeCoordinateRangeStaysVisible) {
    const PlotBox box{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    const auto view = FitView(box, Screen, 0.1L);
    ASSERT_TRUE(view);
    const QRect inside(QPoint(0, 0), QPoint(Screen.width(), Screen.height()));
    const QPoint lowerLeft = Device(*view, box.Left, box.Bottom, Screen);
    const QPoint upperRight = Device(*view, box.Right, box.Top, Screen);
    EXPECT_TRUE(inside.contains(lowerLeft)) << lowerLeft.x() << "," << lowerLeft.y();
    EXPECT_TRUE(inside.contains(upperRight)) << upperRight.x() << "," << upperRight.y();
}

TEST(FitView, DotKeepsTheScaleAndIsCentred) {
    const auto view = FitView({1000, 2000, 1000, 2000}, Screen, 0.5L);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->ScaleFactor, 0.5L);
    EXPECT_EQ(Device(*view, 1000, 2000, Screen), QPoint(512, 384));
}

TEST(FitView, NothingToFitIn) {
    EXPECT_FALSE(FitView({0, 0, 10, 10}, QSize(0, 0), 0.1L));
    EXPECT_FALSE(FitView({5, 5, 5, 5}, Screen, 0.0L));  // a dot and no scale yet
}

}  // namespace
