// The QPainter canvas: the platform's line ends, its colour values, and the
// pen it keeps between passes; and a whole pass drawn into an image.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "PainterCanvas.h"
#include "Plott.h"
#include "core_fixture.h"

namespace {

QImage WhiteImage() {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool Painted(const QImage& image, int x, int y) {
    return image.pixel(x, y) != qRgb(255, 255, 255);
}

TEST(PainterCanvas, LineLeavesItsEndPointForTheNextStroke) {
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        PainterCanvas canvas(&painter);
        canvas.MoveTo(2, 2);
        canvas.LineTo(10, 2);
        canvas.Flush();
        EXPECT_TRUE(Painted(image, 2, 2));
        EXPECT_TRUE(Painted(image, 9, 2));
        EXPECT_FALSE(Painted(image, 10, 2));
        canvas.LineTo(10, 8);  // the next stroke of the polyline starts on it
        canvas.LineTo(10, 8);  // a line to where the pen stands paints nothing
        canvas.Flush();
        EXPECT_TRUE(Painted(image, 10, 2));
        EXPECT_FALSE(Painted(image, 10, 8));
    }
}

TEST(PainterCanvas, ColourValuesHaveRedInTheLowestByte) {
    EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(16711680), QColor(0, 0, 255));  // the stored default of pen 2, blue
    EXPECT_EQ(ToQColor(32768), QColor(0, 128, 0));
    EXPECT_EQ(FromQColor(QColor(255, 0, 255)), 16711935u);
    QImage image = WhiteImage();
    QPainter painter(&image);
    PainterCanvas canvas(&painter);
    canvas.SetPenColor(Colors::Red);
    canvas.MoveTo(1, 1);
    canvas.LineTo(5, 1);
    canvas.SetPenColor(Colors::Aqua);  // held-back red strokes go out first, in red
    canvas.LineTo(5, 5);
    canvas.Flush();
    EXPECT_EQ(image.pixel(2, 1), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 3), qRgb(0, 255, 255));
}

TEST(PainterCanvas, PenOutlivesThePainter) {
    PainterCanvas canvas;
    canvas.SetPenColor(Colors::Green);
    canvas.MoveTo(3, 4);
    canvas.LineTo(6, 4);  // no painter: nothing drawn, but the pen moves
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        canvas.Attach(&painter);
        canvas.LineTo(6, 9);
        canvas.Attach(nullptr);
    }
    EXPECT_EQ(canvas.PenColor(), Colors::Green);
    EXPECT_EQ(canvas.PenPosition(), QPoint(6, 9));
    EXPECT_EQ(image.pixel(6, 5), qRgb(0, 128, 0));
    EXPECT_FALSE(Painted(image, 4, 4));
}

// A screen pass through the painter canvas, as the form and the batch render run it.
TEST(PainterCanvas, PassDrawsThePlotInItsPenColours) {
    TempFolder folder;
    const std::string file = folder.Write("pens.plt", "IN;SP4;PU0,0;PD30,0;SP2;PD30,30;");
    QImage image = WhiteImage();
    QPainter painter(&image);
    PainterCanvas canvas(&painter);
    EXPECT_EQ(DoPlot(ScreenRequest(file, QSize(40, 39)), canvas, {}).End, PlotEnd::Finished);
    EXPECT_EQ(image.pixel(15, 39), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(30, 20), qRgb(0, 0, 255));
}

}  // namespace
