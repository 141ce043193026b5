// The crop as the form asks for it: the offsets from the panel's boxes, and a
// crop pass with the real walker writing the crop file.

#include <gtest/gtest.h>

#include "CropOffsets.h"
#include "PassFlow.h"
#include "Plott.h"
#include "core_fixture.h"
#include "temp_folder.h"

namespace {

struct TypedCase {
    const char* x;
    const char* y;
    long double scale;
    std::optional<QPoint> offsets;
};

class TypedOffsets : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedOffsets, AreMultipliedByTheScale) {
    const TypedCase& c = GetParam();
    EXPECT_EQ(TypedCropOffsets(c.x, c.y, c.scale), c.offsets) << c.x << " " << c.y;
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedOffsets,
                         ::testing::Values(TypedCase{"400", "240", 0.125L, QPoint(50, 30)},
                                           TypedCase{"7480", "3025", 0.125L, QPoint(935, 378)},  // 378.125
                                           TypedCase{"20", "-12", 0.125L, QPoint(2, -2)},        // 2.5 and -1.5 to even
                                           TypedCase{"12.5", "3025", 0.125L, std::nullopt},
                                           TypedCase{"7480", "", 0.125L, std::nullopt},
                                           TypedCase{"1e3", "0", 0.125L, std::nullopt},
                                           TypedCase{"99999999999", "0", 0.125L, std::nullopt}));

TEST(CentredOffsets, PaperCentre) {
    EXPECT_EQ(CentredCropOffsets(QSize(1024, 768), 100, 200, 0.125L), QPoint(3696, 2272));
    EXPECT_FALSE(CentredCropOffsets(QSize(1024, 768), 100, 200, 0.0L));
}

class CropPassTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state.CropMode = true;
        state.ScaleFactor = 0.125L;
        state.OutputFile = QString::fromStdString(folder.File("out.crp"));
        state.CropWindow = QRect(QPoint(100, 100), QPoint(200, 300));
        state.CropOffsetX = 50;
        state.CropOffsetY = 30;
        state.CropScreenHeight = 768;
    }
    PlotResult Run(const std::string& plot) {
        const QString file = QString::fromStdString(folder.Write("plot.plt", plot));
        const PlotResult result = DoPlot(RequestFromState(state, file, QSize(1024, 768)), canvas, PlotHooks{});
        ApplyPassResult(state, result);
        return result;
    }

    TempFolder folder;
    ViewerState state;
    RecordingCanvas canvas;
};

// At 1/8 a device pixel is 8 plot units: device (150, 200) is plot (1200, 4544).
TEST_F(CropPassTest, WritesTheClippedMovesAndKeepsTheWalker) {
    state.ClipPrevX = 120;  // where an earlier crop left the walker
    state.ClipPrevY = 150;
    const PlotResult result = Run("IN;SP1;PU960,4544;PD1200,4544;PD2000,4544;PU0,0;");
    EXPECT_EQ(result.End, PlotEnd::Finished);
    EXPECT_EQ(ReadFileBytes(state.OutputFile.toStdString()),
              "IN;\r\nSP1;\r\n"
              "PU210,830;\r\n"                      // from the earlier crop's end, inside
              "PD450,830;\r\n"                      // wholly inside
              "PD850,830;PD450,830;PD850,830;\r\n"  // leaves at the right edge
              "PU0,0;SP0;PG;\r\n");
    EXPECT_EQ(canvas.Drawn(), "C0");  // nothing drawn
    // The walker stands where the pass left it; the next crop starts there.
    EXPECT_EQ(state.ClipPrevX, 0);
    EXPECT_EQ(state.ClipPrevY, 768);
}

}  // namespace
