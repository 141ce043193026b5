// The raster canvas: its pixels against hand-worked lines and against
// QPainter's, exact clipping for any 32-bit coordinates, the end point left
// out, colour values, images it cannot draw into, and a whole pass.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <climits>
#include <random>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "PainterCanvas.h"
#include "Plott.h"
#include "RasterCanvas.h"
#include "core_fixture.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;  // (x, y) of the painted pixels

const QRgb White = qRgb(255, 255, 255);

QImage WhiteImage(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(Qt::white);
    return image;
}

// The pixels of `image` in the rectangle at (left, top) of size width x height,
// relative to that corner.
Pixels Painted(const QImage& image, int left, int top, int width, int height) {
    Pixels painted;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (image.pixel(left + x, top + y) != White) painted.insert({x, y});
        }
    }
    return painted;
}

Pixels RasterLine(QPoint from, QPoint to, int width, int height) {
    QImage image = WhiteImage(width, height);
    RasterCanvas canvas(&image);
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    return Painted(image, 0, 0, width, height);
}

// QPainter's pixels of the line inside a width x height image, drawn with the
// pen the QPainter canvas uses into an image `margin` larger on every side, so
// QPainter does not clip it (its own clipping moves some pixels next to the
// edge, which the raster canvas does not copy).
Pixels QPainterLine(QPoint from, QPoint to, int width, int height, int margin) {
    QImage image = WhiteImage(width + 2 * margin, height + 2 * margin);
    QPainter painter(&image);
    PainterCanvas canvas(&painter);
    const QPoint shift(margin, margin);
    canvas.MoveTo((from + shift).x(), (from + shift).y());
    canvas.LineTo((to + shift).x(), (to + shift).y());
    canvas.Attach(nullptr);
    painter.end();
    return Painted(image, margin, margin, width, height);
}

// What the raster canvas must paint, from QPainter's pixels: QPainter leaves
// out the right end of a line (the bottom end of a steep one) whichever way it
// runs; the raster canvas leaves out the end point and paints the start.
Pixels FromQPainter(QPoint from, QPoint to, int width, int height, int margin) {
    Pixels expected = QPainterLine(from, to, width, height, margin);
    const long long dx = static_cast<long long>(to.x()) - from.x(), dy = static_cast<long long>(to.y()) - from.y();
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    if (xMajor ? dx < 0 : dy < 0) {
        expected.erase({to.x(), to.y()});
        if (QRect(0, 0, width, height).contains(from)) expected.insert({from.x(), from.y()});
    }
    return expected;
}

Pixels Row(int y, int fromX, int toX) {
    Pixels row;
    for (int x = fromX; x <= toX; ++x) row.insert({x, y});
    return row;
}

Pixels Column(int x, int fromY, int toY) {
    Pixels column;
    for (int y = fromY; y <= toY; ++y) column.insert({x, y});
    return column;
}

Pixels Union(Pixels pixels, const Pixels& more) {
    pixels.insert(more.begin(), more.end());
    return pixels;
}

// ---- Hand-worked lines in a 16 x 12 image ----------------------------------

constexpr int W = 16, H = 12;
// The anti-diagonal x + y = 11 from far outside: ends near the 32-bit limits.
constexpr int Far = INT_MAX - 11;

struct LineCase {
    const char* name;
    QPoint from, to;
    Pixels expected;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class RasterLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(RasterLineTest, PaintsTheExpectedPixels) {
    const LineCase& c = GetParam();
    EXPECT_EQ(RasterLine(c.from, c.to, W, H), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RasterLineTest,
    testing::Values(
        LineCase{"RightwardRow", {2, 3}, {7, 3}, Row(3, 2, 6)}, LineCase{"LeftwardRow", {7, 3}, {2, 3}, Row(3, 3, 7)},
        LineCase{"DownwardColumn", {4, 1}, {4, 5}, Column(4, 1, 4)},
        LineCase{"UpwardColumn", {4, 5}, {4, 1}, Column(4, 2, 5)},
        LineCase{"DiagonalDownRight", {1, 1}, {5, 5}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        LineCase{"DiagonalUpLeft", {5, 5}, {1, 1}, {{5, 5}, {4, 4}, {3, 3}, {2, 2}}},
        LineCase{"DiagonalUpRight", {0, 6}, {6, 0}, {{0, 6}, {1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}}},
        LineCase{"DiagonalDownLeft", {6, 0}, {0, 6}, {{6, 0}, {5, 1}, {4, 2}, {3, 3}, {2, 4}, {1, 5}}},
        // Exact halves (at x 1 and 4) round up the screen.
        LineCase{"ShallowDown", {0, 0}, {6, 4}, {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}}},
        // Up the screen the line steps as soon as it leaves its first pixel.
        LineCase{"ShallowUp", {0, 10}, {10, 9}, Union(Row(9, 1, 9), {{0, 10}})},
        LineCase{"SteepDown", {0, 0}, {2, 3}, {{0, 0}, {0, 1}, {1, 2}}},
        LineCase{"SteepUp", {2, 3}, {0, 0}, {{2, 3}, {1, 2}, {0, 1}}}, LineCase{"ZeroLength", {3, 3}, {3, 3}, {}},
        LineCase{"FarOutside", {-50, -50}, {-10, -20}, {}}, LineCase{"PastTheRightEdge", {100, 5}, {200, 5}, {}},
        LineCase{"MissesTheCorner", {-5, 3}, {3, -5}, {}},
        LineCase{"CrossesTheImage", {-5, 2}, {20, 2}, Row(2, 0, W - 1)},
        LineCase{"CrossesTheImageSteeply", {7, 30}, {7, -30}, Column(7, 0, H - 1)},
        LineCase{"WholeRangeRow", {INT_MIN, 5}, {INT_MAX, 5}, Row(5, 0, W - 1)},
        LineCase{"WholeRangeColumn", {3, INT_MAX}, {3, INT_MIN}, Column(3, 0, H - 1)},
        LineCase{"WholeRangeDiagonal",
                 {INT_MIN, INT_MIN},
                 {INT_MAX, INT_MAX},
                 {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11}}},
        LineCase{"FarAntiDiagonal",
                 {-Far, 11 + Far},
                 {Far, 11 - Far},
                 {{0, 11}, {1, 10}, {2, 9}, {3, 8}, {4, 7}, {5, 6}, {6, 5}, {7, 4}, {8, 3}, {9, 2}, {10, 1}, {11, 0}}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// ---- Against QPainter ----------------------------------------------------

// Every line between two points of a grid that reaches 3 pixels beyond a
// 10 x 8 image on every side: every octant, every length up to the grid's,
// lines inside, crossing an edge or a corner, and missing the image.
TEST(RasterCanvas, EveryShortLineIsQPaintersWithTheStartPaintedInsteadOfTheEnd) {
    constexpr int Width = 10, Height = 8, Reach = 3, Margin = 8;
    std::vector<QPoint> grid;
    for (int y = -Reach; y < Height + Reach; ++y) {
        for (int x = -Reach; x < Width + Reach; ++x) grid.emplace_back(x, y);
    }
    int lines = 0, differing = 0;
    for (const QPoint& from : grid) {
        for (const QPoint& to : grid) {
            ++lines;
            const Pixels expected = FromQPainter(from, to, Width, Height, Margin);
            const Pixels drawn = RasterLine(from, to, Width, Height);
            if (drawn != expected && ++differing <= 5) {
                ADD_FAILURE() << "(" << from.x() << "," << from.y() << ") to (" << to.x() << "," << to.y() << ")";
            }
        }
    }
    EXPECT_EQ(differing, 0) << "of " << lines << " lines";
}

// Random lines of up to about 150 pixels around a 64 x 48 image. (Longer
// lines can differ from QPainter's by a pixel here and there: QPainter walks
// them with a slope rounded to 1/65536 of a pixel, the raster canvas exactly.)
TEST(RasterCanvas, RandomLinesAroundTheImageAreQPaintersWithTheStartPaintedInsteadOfTheEnd) {
    constexpr int Width = 64, Height = 48, Margin = 60;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-50, 110);
    for (int line = 0; line < 3000; ++line) {
        const QPoint from(coordinate(random), coordinate(random)), to(coordinate(random), coordinate(random));
        ASSERT_EQ(RasterLine(from, to, Width, Height), FromQPainter(from, to, Width, Height, Margin))
            << "(" << from.x() << "," << from.y() << ") to (" << to.x() << "," << to.y() << ")";
    }
}

// A line through the image drawn from ends near the 32-bit limits (a view
// zoomed far in) paints the same pixels as the same line from ends just
// outside the image: the clipping is exact, and nothing overflows.
TEST(RasterCanvas, LinesFromFarAwayPaintWhatTheirVisiblePartWould) {
    constexpr int Width = 64, Height = 48, Margin = 60;
    const QRect image(0, 0, Width, Height);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coordinate(-40, 100);
    int crossing = 0;
    while (crossing < 300) {
        const QPoint a(coordinate(random), coordinate(random)), b(coordinate(random), coordinate(random));
        if (a == b || image.contains(a) || image.contains(b)) continue;
        const Pixels visible = FromQPainter(a, b, Width, Height, Margin);
        if (visible.empty()) continue;
        ++crossing;
        // The same line, k times as long on either side.
        const QPoint d = b - a;
        const int k = (INT_MAX - 200) / std::max(std::abs(d.x()), std::abs(d.y()));
        const QPoint farA(a.x() - k * d.x(), a.y() - k * d.y()), farB(b.x() + k * d.x(), b.y() + k * d.y());
        ASSERT_EQ(RasterLine(farA, farB, Width, Height), visible)
            << "(" << a.x() << "," << a.y() << ") to (" << b.x() << "," << b.y() << ") times " << k;
        ASSERT_EQ(RasterLine(farB, farA, Width, Height), visible);
    }
}

// ---- The pen ---------------------------------------------------------------

// A polyline leaves out only its last point, whichever way its strokes run.
TEST(RasterCanvas, PolylinePaintsEveryPointButTheLast) {
    QImage image = WhiteImage(W, H);
    RasterCanvas canvas(&image);
    canvas.MoveTo(10, 2);
    canvas.LineTo(2, 2);  // leftwards: (10,2) painted, (2,2) not yet
    EXPECT_EQ(Painted(image, 0, 0, W, H), Row(2, 3, 10));
    canvas.LineTo(2, 8);  // the next stroke starts on it
    canvas.LineTo(2, 8);  // a line to where the pen stands paints nothing
    EXPECT_EQ(Painted(image, 0, 0, W, H), Union(Row(2, 2, 10), Column(2, 3, 7)));
}

struct ColourCase {
    ColorValue color;
    QRgb pixel;
};

// Colour values have red in their lowest byte; the image wants 0xAARRGGBB.
TEST(RasterCanvas, DrawsColourValuesIntoEveryThirtyTwoBitRgbFormat) {
    const ColourCase cases[] = {
        {Colors::Black, qRgb(0, 0, 0)},        {Colors::Blue, qRgb(0, 0, 255)},      {Colors::Green, qRgb(0, 128, 0)},
        {Colors::Red, qRgb(255, 0, 0)},        {Colors::Fuchsia, qRgb(255, 0, 255)}, {Colors::Aqua, qRgb(0, 255, 255)},
        {0x00123456u, qRgb(0x56, 0x34, 0x12)}, {0xFF000000u, qRgb(0, 0, 0)},  // the top byte is no alpha
    };
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const ColourCase& c : cases) {
            QImage image = WhiteImage(4, 4, format);
            RasterCanvas canvas(&image);
            canvas.SetPenColor(c.color);
            EXPECT_EQ(canvas.PenColor(), c.color);
            canvas.MoveTo(0, 1);
            canvas.LineTo(3, 1);
            EXPECT_EQ(image.pixel(1, 1), c.pixel) << "format " << format << ", colour " << c.color;
        }
    }
}

QImage WhiteIndexedImage(int width, int height) {
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable({White});
    image.fill(0);
    return image;
}

// An 8-bit indexed image gets the same pixels as a 32-bit one, line for line
// and colour for colour, lines from far away included.
TEST(RasterCanvas, IndexedImageGetsTheSamePixelsAsThirtyTwoBitOne) {
    constexpr int Width = 64, Height = 48;
    const ColorValue pens[] = {Colors::Black, Colors::Red, Colors::Blue, Colors::Green, 0x00123456u};
    QImage wide = WhiteImage(Width, Height), indexed = WhiteIndexedImage(Width, Height);
    RasterCanvas wideCanvas(&wide), indexedCanvas(&indexed);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> coordinate(-50, 110), pen(0, std::size(pens) - 1);
    for (int line = 0; line < 2000; ++line) {
        const ColorValue color = pens[pen(random)];
        int x1 = coordinate(random), y1 = coordinate(random), x2 = coordinate(random), y2 = coordinate(random);
        if (line % 10 == 0) std::tie(x1, y1) = std::pair(x1 * 10000000, y1 * -10000000);  // far away, clipped
        for (RasterCanvas* canvas : {&wideCanvas, &indexedCanvas}) {
            canvas->SetPenColor(color);
            canvas->MoveTo(x1, y1);
            canvas->LineTo(x2, y2);
        }
    }
    EXPECT_EQ(indexed.colorCount(), 1 + static_cast<int>(std::size(pens)));
    EXPECT_EQ(indexed.convertToFormat(QImage::Format_RGB32), wide);
}

// The colour table gains each new pen colour once; when it is full, a colour
// it lacks is drawn in the nearest one it holds.
TEST(RasterCanvas, IndexedImageColourTableGrowsToItsLimit) {
    QImage image = WhiteIndexedImage(300, 2);
    RasterCanvas canvas(&image);
    for (int i = 0; i < 300; ++i) {
        canvas.SetPenColor(static_cast<ColorValue>(i < 254 ? i : 0x00FFFFF0u));  // reds 0..253, then near-white
        canvas.MoveTo(i, 0);
        canvas.LineTo(i, 2);
    }
    EXPECT_EQ(image.colorCount(), 256);
    EXPECT_EQ(image.pixel(7, 1), qRgb(7, 0, 0));
    EXPECT_EQ(image.pixel(253, 1), qRgb(253, 0, 0));
    EXPECT_EQ(image.pixel(254, 0), qRgb(240, 255, 255));  // the 256th colour, the last with room
    EXPECT_EQ(image.pixel(298, 0), qRgb(240, 255, 255));  // the same colour again, from the table
    canvas.SetPenColor(0x00FEFEFEu);                      // no room: nearest is white
    canvas.MoveTo(299, 0);
    canvas.LineTo(299, 2);
    EXPECT_EQ(image.pixel(299, 1), White);
    EXPECT_EQ(canvas.PenColor(), 0x00FEFEFEu);
}

// Any other image is left alone; the pen still moves and keeps its colour,
// also from one image to the next, as the form's canvas does between passes.
TEST(RasterCanvas, OtherImagesAreLeftAloneAndThePenOutlivesTheImage) {
    RasterCanvas canvas;
    for (QImage::Format format : {QImage::Format_RGB16, QImage::Format_Grayscale8, QImage::Format_RGB888}) {
        QImage image = WhiteImage(8, 8, format);
        const QImage before = image.copy();
        EXPECT_FALSE(canvas.Attach(&image)) << format;
        canvas.MoveTo(0, 0);
        canvas.LineTo(7, 7);
        EXPECT_EQ(image, before) << format;
    }
    QImage null;
    EXPECT_FALSE(canvas.Attach(&null));
    canvas.SetPenColor(Colors::Green);
    canvas.MoveTo(3, 4);
    canvas.LineTo(6, 4);
    QImage image = WhiteImage(W, H);
    ASSERT_TRUE(canvas.Attach(&image));
    canvas.LineTo(6, 9);
    canvas.Attach(nullptr);
    canvas.LineTo(1, 9);
    EXPECT_EQ(canvas.PenColor(), Colors::Green);
    EXPECT_EQ(canvas.PenPosition(), QPoint(1, 9));
    EXPECT_EQ(Painted(image, 0, 0, W, H), Column(6, 4, 8));
    EXPECT_EQ(image.pixel(6, 5), qRgb(0, 128, 0));
}

// A screen pass through the raster canvas, as the form runs it.
TEST(RasterCanvas, PassDrawsThePlotInItsPenColours) {
    TempFolder folder;
    const std::string file = folder.Write("pens.plt", "IN;SP4;PU0,0;PD30,0;SP2;PD30,30;PU5,5;PD5,5;");
    QImage image = WhiteImage(40, 40);
    RasterCanvas canvas(&image);
    EXPECT_EQ(DoPlot(ScreenRequest(file, QSize(40, 39)), canvas, {}).End, PlotEnd::Finished);
    EXPECT_EQ(Painted(image, 0, 0, 40, 40), Union(Row(39, 0, 29), Column(30, 10, 39)));
    EXPECT_EQ(image.pixel(15, 39), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(30, 20), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.PenPosition(), QPoint(5, 34));
}

}  // namespace
