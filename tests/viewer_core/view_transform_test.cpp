// The view arithmetic: rounding, formats, zoom and pan steps, the device
// mapping, the cursor read-out and the paper classes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ViewTransform.h"

namespace {

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    const struct {
        long double value;
        std::int64_t rounded;
    } cases[] = {{0.5L, 0},
                 {1.5L, 2},
                 {2.5L, 2},
                 {3.5L, 4},
                 {-0.5L, 0},
                 {-1.5L, -2},
                 {-2.5L, -2},
                 {2.4999L, 2},
                 {2.5001L, 3},
                 {-7.6L, -8},
                 {4.5e15L, 4500000000000000}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << static_cast<double>(c.value);
}

TEST(Rounding, NotANumberOrTooLargeIsNoResult) {
    EXPECT_FALSE(RoundHalfEven(std::numeric_limits<long double>::quiet_NaN()));
    EXPECT_FALSE(RoundHalfEven(std::numeric_limits<long double>::infinity()));
    EXPECT_FALSE(RoundHalfEven(1e19L));
    EXPECT_FALSE(RoundHalfEven(-1e19L));
    EXPECT_EQ(RoundToInt32(1e12L), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(RoundToInt32(-1e12L), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(RoundToInt32(std::numeric_limits<long double>::quiet_NaN()), 0);
}

TEST(ScreenFormat, WidthsAndSteps) {
    const std::int32_t widths[] = {31744, 26624, 21504, 16384, 11264};
    for (int format = 0; format < 5; ++format) EXPECT_EQ(FormatViewWidth(format), widths[format]);
    EXPECT_FALSE(FormatViewWidth(5));
    EXPECT_FALSE(FormatViewWidth(-1));
    std::uint8_t format = 4;
    std::string cycle;
    for (int click = 0; click < 6; ++click) cycle += std::to_string(format = NextFormat(format));
    EXPECT_EQ(cycle, "012340");
    EXPECT_EQ(NextFormat(7), 0);  // a stored value out of range
}

TEST(ScreenFormat, A4OnA1024PixelScreen) {
    const long double scale = ScaleFor(11264, 1024);
    EXPECT_EQ(scale, 1024.0L / 11264.0L);
    EXPECT_EQ(PlotToDevice(11264, 0, scale, 0, 0, 768), QPoint(1024, 768));  // the right edge
}

TEST(Zoom, StepsAndTheNarrowestWidth) {
    // Two steps in from A3, one out: the A4 width.
    auto width = ZoomInWidth(16384);
    ASSERT_TRUE(width);
    width = ZoomInWidth(*width);
    ASSERT_TRUE(width);
    EXPECT_EQ(*width, 6144);
    EXPECT_EQ(ZoomOutWidth(*width), 11264);
    // Every format reaches 1024 and stops there.
    for (std::int32_t w : FormatWidths) {
        std::optional<std::int32_t> next = w;
        while (auto narrower = ZoomInWidth(*next)) next = narrower;
        EXPECT_EQ(*next, NarrowestViewWidth) << w;
    }
    EXPECT_FALSE(ZoomInWidth(0));  // before any format: no zero or negative width
}

TEST(Pan, StepIsTwiceTheScreen) {
    EXPECT_EQ(PanStep(768), 1536);
    EXPECT_EQ(PanStep(1024), 2048);
    EXPECT_EQ(PixelPan(1000, 0.125L), 125);
    EXPECT_EQ(PixelPan(-3, 0.5L), -2);  // -1.5 goes to the even -2
    EXPECT_EQ(PixelPan(5, 0.5L), 2);    // 2.5 goes to 2
}

TEST(DeviceMapping, RoundsEachCoordinateOnce) {
    const struct {
        std::int32_t x, y;
        long double scale;
        std::int32_t panX, panY;
        QPoint device;
    } cases[] = {
        {5, 1, 0.5L, 0, 0, {2, 768}},         // 2.5 -> 2, 767.5 -> 768
        {7, 3, 0.5L, 0, 0, {4, 766}},         // 3.5 -> 4, 766.5 -> 766
        {100, 100, 1.0L, 30, 20, {70, 688}},  // pan: X minus, Y plus
        {-50, -60, 1.0L, 0, 0, {-50, 828}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlotToDevice(c.x, c.y, c.scale, c.panX, c.panY, 768), c.device) << c.x << "," << c.y;
    }
    // A zero-width view gives an infinite scale: no point, rather than garbage.
    EXPECT_FALSE(PlotToDevice(0, 0, ScaleFor(0, 1024), 0, 0, 768));
    // Far beyond the pixel range the point is saturated, not wrapped around.
    EXPECT_EQ(PlotToDevice(2000000000, 0, 100.0L, 0, 0, 768)->x(), std::numeric_limits<std::int32_t>::max());
}

TEST(CursorReadout, PlotUnitsUnderTheMouse) {
    EXPECT_EQ(CursorPlotPoint({100, 758}, 768, 0.1L, 0, 0), QPoint(1000, 90));
    EXPECT_EQ(CursorPlotPoint({100, 758}, 768, 0.1L, 2048, -1536), QPoint(3048, -1446));
    // One rounding after the subtraction: (768 - 0) / 0.25 - 4 = 3068.
    EXPECT_EQ(CursorPlotPoint({0, 0}, 768, 0.25L, 0, 0), QPoint(0, 3068));
    EXPECT_FALSE(CursorPlotPoint({10, 10}, 768, 0.0L, 0, 0));  // no format applied yet
}

TEST(PlotFormat, ClassBoundsAreExclusive) {
    const struct {
        std::int32_t maxX, maxY;
        std::uint8_t format;
    } cases[] = {{0, 0, 4},     {11264, 8437, 4},  {11265, 0, 3},    {0, 8438, 3},  {16379, 12272, 3}, {16380, 0, 2},
                 {0, 12273, 2}, {21494, 16107, 2}, {21495, 0, 1},    {0, 16108, 1}, {26609, 19890, 1}, {26610, 0, 0},
                 {0, 19891, 0}, {12000, 17000, 1}, {15000, 8437, 3}, {-5, -5, 4}};
    for (const auto& c : cases) EXPECT_EQ(PlotFormatOf(c.maxX, c.maxY), c.format) << c.maxX << "," << c.maxY;
}

TEST(FormatRatio, LinearOnTheFormatNumbers) {
    EXPECT_EQ(FormatRatioFor(0, 4), 3.0L);
    EXPECT_EQ(FormatRatioFor(3, 4), 1.5L);
    EXPECT_EQ(FormatRatioFor(2, 4), 2.0L);
    EXPECT_NEAR(static_cast<double>(FormatRatioFor(4, 3)), 2.0 / 3.0, 1e-15);
}

}  // namespace
