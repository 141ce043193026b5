// The modes of a pass: export lines, the crop call site, print scaling,
// letting messages through and stopping, the end steps and the failure rules.

#include <gtest/gtest.h>

#include <stdexcept>

#include "PassFlow.h"
#include "Plott.h"
#include "core_fixture.h"

namespace {

constexpr int Height = 1000;

class PlotPass : public ::testing::Test {
  protected:
    void SetUp() override {
        state.ScaleFactor = 1.0L;
        state.OutputFile = QString::fromStdString(folder.File("out.000"));
    }

    PlotResult Run(const std::string& file, const PlotHooks& hooks = {}) {
        return RunFile(folder.Write("plot.plt", file), hooks);
    }
    // As the form runs a pass: the request built from the state, the result put
    // back into it; a key sets AbortDraw.
    PlotResult RunFile(const std::string& path, PlotHooks hooks = {}, QSize device = QSize(1000, Height)) {
        if (!hooks.StopRequested) hooks.StopRequested = [this] { return state.AbortDraw; };
        const PlotResult result = DoPlot(RequestFromState(state, QString::fromStdString(path), device), canvas, hooks);
        ApplyPassResult(state, result);
        return result;
    }
    std::string Output() const { return ReadFileBytes(state.OutputFile.toStdString()); }

    TempFolder folder;
    ViewerState state;
    RecordingCanvas canvas;
};

// ---- Export ----------------------------------------------------------------

TEST_F(PlotPass, ExportWritesTheSimpleForm) {
    state.ExportMode = true;
    const PlotResult result = Run("IN;SP2;PU10,20;");
    EXPECT_EQ(result.End, PlotEnd::Finished);
    EXPECT_EQ(Output(), "IN;\r\nSP2;\r\nPU10,20;\r\n");
    EXPECT_EQ(canvas.Drawn(), "C16711680 M10,980");  // an export pass draws as well
    EXPECT_FALSE(state.ExportMode);
}

struct ScaleCase {
    long double formatRatio;
    long double exportScale;
    const char* file;
    const char* written;
    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.file; }
};

class ExportScaling : public PlotPass, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ExportScaling, CoordinatesAreScaledAndRoundedHalfToEven) {
    const ScaleCase& c = GetParam();
    state.ExportMode = true;
    state.FormatRatio = c.formatRatio;
    state.ExportScale = c.exportScale;
    Run(c.file);
    EXPECT_EQ(Output(), std::string("IN;\r\n") + c.written);
    EXPECT_EQ(state.ExportScale, 1.0L);
    EXPECT_EQ(state.FormatRatio, c.formatRatio);  // kept for the next export
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportScaling,
                         ::testing::Values(ScaleCase{1.5L, 1.0L, "IN;PU3,5;PD-3,-5;", "PU4,8;\r\nPD-4,-8;\r\n"},
                                           ScaleCase{3.0L, 1.0L, "IN;PD1000,0;", "PD3000,0;\r\n"},
                                           ScaleCase{3.0L, 0.5L, "IN;PD1000,0;", "PD1500,0;\r\n"},
                                           ScaleCase{1.0L, 2.0L, "IN;PD1000,-35;", "PD2000,-70;\r\n"},
                                           // Beyond 32 bits the written number is still exact.
                                           ScaleCase{3.0L, 1.0L, "IN;PD2147483647,0;", "PD6442450941,0;\r\n"}));

struct PenLineCase {
    const char* name;
    bool blackPens;
    ColorValue pen2;  // the palette colour of pen 2
    const char* file;
    const char* written;
    friend void PrintTo(const PenLineCase& c, std::ostream* os) { *os << c.name; }
};

class ExportPenLines : public PlotPass, public ::testing::WithParamInterface<PenLineCase> {};

TEST_P(ExportPenLines, PenSelectsAreWrittenByColour) {
    const PenLineCase& c = GetParam();
    state.ExportMode = true;
    state.BlackPens = c.blackPens;
    state.PenColors[2] = c.pen2;
    Run(c.file);
    EXPECT_EQ(Output(), std::string("IN;\r\n") + c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportPenLines,
    ::testing::Values(PenLineCase{"DefaultColours", false, Colors::Blue, "IN;SP1;SP2;SP3;SP4;SP5;SP6;",
                                  "SP1;\r\nSP2;\r\nSP3;\r\nSP4;\r\nSP5;\r\nSP6;\r\n"},
                      PenLineCase{"UnknownPensRepeatTheCurrentPen", false, Colors::Blue, "IN;SP4;SP7;SP9;SP0;",
                                  "SP4;\r\nSP4;\r\nSP4;\r\n"},
                      PenLineCase{"BlackPens", true, Colors::Blue, "IN;SP4;SP2;", "SP1;\r\nSP1;\r\n"},
                      // A palette colour of the user's own names the pen that holds it.
                      PenLineCase{"OwnColourNamesItsPen", false, MakeColorValue(255, 128, 0), "IN;SP2;SP3;",
                                  "SP2;\r\nSP3;\r\n"},
                      // A palette that gives pen 2 the default red writes what the colour is.
                      PenLineCase{"DefaultColourOnAnotherPen", false, Colors::Red, "IN;SP2;", "SP4;\r\n"},
                      PenLineCase{"SP10EndsAfterNothing", false, Colors::Blue, "IN;SP3;SP10;SP4;", "SP3;\r\n"}),
    [](const ::testing::TestParamInfo<PenLineCase>& info) { return std::string(info.param.name); });

TEST_F(PlotPass, BlackPensDrawBlack) {
    state.BlackPens = true;
    Run("IN;SP4;PD1,1;");
    EXPECT_EQ(canvas.Drawn(), "C0 C0 C0 L1,999");
}

// A colour no pen holds any more (left from an earlier palette) writes no pen line.
TEST_F(PlotPass, StaleColourWritesNoPenLine) {
    state.ExportMode = true;
    canvas.SetPenColor(MakeColorValue(1, 2, 3));
    Run("IN;SP8;PD1,1;");
    EXPECT_EQ(Output(), "IN;\r\nPD1,1;\r\n");
}

// ---- Crop ------------------------------------------------------------------

TEST_F(PlotPass, CropHandsDevicePointsToTheWalkerAndDrawsNothing) {
    state.CropMode = true;
    state.ScaleFactor = 0.5L;
    std::vector<long double> scales;
    PlotHooks hooks;
    hooks.BresenClip = [&](const char* mnemonic, int dx, int dy, CropWalk& walk) -> std::string {
        scales.push_back(walk.ClipScale);
        if (dx > 100) return {};  // outside: no line
        return std::string(mnemonic) + std::to_string(dx) + "," + std::to_string(dy) + ";";
    };
    state.LastOutside = true;
    const PlotResult result = Run("IN;SP3;PU10,20;PD400,20;PD30,40;", hooks);
    EXPECT_EQ(result.End, PlotEnd::Finished);
    EXPECT_EQ(Output(), "IN;\r\nSP3;\r\nPU5,990;\r\nPD15,980;\r\nPU0,0;SP0;PG;\r\n");
    EXPECT_EQ(canvas.Drawn(), "C32768");
    EXPECT_EQ(scales, std::vector<long double>(3, 0.5L));
    EXPECT_FALSE(state.LastOutside);
    EXPECT_TRUE(state.CropMode);  // the caller clears it
}

TEST_F(PlotPass, FailedCropKeepsItsLinesWithoutTheClosingLine) {
    state.CropMode = true;
    PlotHooks hooks;
    hooks.BresenClip = [](const char* mnemonic, int, int, CropWalk&) { return std::string(mnemonic) + "0,0;"; };
    const PlotResult result = Run("IN;PU1,1;PX2,2;PD3,3;", hooks);
    EXPECT_EQ(result.End, PlotEnd::Failed);
    EXPECT_FALSE(result.OutputFailed);
    EXPECT_EQ(Output(), "IN;\r\nPU0,0;\r\n");
}

// ---- Print -----------------------------------------------------------------

TEST_F(PlotPass, PrintMapsTheViewWidthOntoThePage) {
    state.PrintMode = true;
    state.ScaleFactor = 0.1L;  // the screen's, put back afterwards
    state.ViewWidth = 11264;
    state.PanX = 1000;
    state.PanY = -400;
    int messages = 0;
    PlotHooks hooks;
    hooks.MessageInterval = {};
    hooks.LetMessagesThrough = [&] { ++messages; };
    // 2816 pixels across the page: a quarter pixel per plot unit, whatever the
    // screen's scale, and the page starts at plot X 1000.
    const std::string file = folder.Write("plot.plt", "IN;PU1000,0;PD1400,400;");
    const PlotResult result = RunFile(file, hooks, QSize(2816, 4000));
    EXPECT_EQ(result.End, PlotEnd::Finished);
    EXPECT_EQ(canvas.Drawn(), "M0,3900 L100,3800");
    EXPECT_TRUE(canvas.InsideFrame());
    EXPECT_EQ(messages, 1);  // once at set-up, never between commands
    EXPECT_EQ(state.ScaleFactor, 0.1L);
    EXPECT_TRUE(state.PrintMode);  // the print flow clears it
}

TEST_F(PlotPass, ScreenScaleIsRestoredAfterAFailedOrMissingPrint) {
    for (const std::string& file : {folder.Write("bad.plt", "IN;PX1,1;"), folder.File("absent.plt")}) {
        state.PrintMode = true;
        state.ScaleFactor = 0.1L;
        state.ViewWidth = 11264;
        RunFile(file, {}, QSize(2816, 4000));
        EXPECT_EQ(state.ScaleFactor, 0.1L) << file;
    }
}

// ---- Messages and stopping ---------------------------------------------------

TEST_F(PlotPass, ScreenPassLetsMessagesThroughAfterEachPenCommand) {
    std::vector<std::string> seen;
    PlotHooks hooks;
    hooks.MessageInterval = {};
    hooks.LetMessagesThrough = [&] { seen.push_back(canvas.Drawn()); };
    Run("IN;SP1;PU1,1;PD2,2;", hooks);
    // At set-up, then after each pen command is converted and before it is drawn.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "C0", "C0 M1,999"}));
}

TEST_F(PlotPass, ExportLetsMessagesThroughOnlyAtSetUp) {
    state.ExportMode = true;
    int messages = 0;
    PlotHooks hooks;
    hooks.MessageInterval = {};
    hooks.LetMessagesThrough = [&] { ++messages; };
    Run("IN;PU1,1;PD2,2;PD3,3;", hooks);
    EXPECT_EQ(messages, 1);
}

// By default the messages are let through at most every few milliseconds.
TEST_F(PlotPass, MessagesAreThrottledByDefault) {
    std::string file = "IN;";
    for (int i = 0; i < 2000; ++i) file += "PD1,1;";
    int messages = 0;
    PlotHooks hooks;
    hooks.MessageInterval = std::chrono::hours(1);
    hooks.LetMessagesThrough = [&] { ++messages; };
    Run(file, hooks);
    EXPECT_EQ(messages, 1);
}

TEST_F(PlotPass, KeyPressStopsAfterTheCurrentCommand) {
    int messages = 0;
    PlotHooks hooks;
    hooks.MessageInterval = {};
    hooks.LetMessagesThrough = [&] {
        if (++messages == 3) state.AbortDraw = true;  // during the second pen command
    };
    state.PlotFormat = 0;
    const PlotResult result = Run("IN;PU12000,0;PD12000,9000;PD30000,30000;", hooks);
    EXPECT_EQ(result.End, PlotEnd::Finished);
    EXPECT_EQ(canvas.Drawn(), "M12000,1000 L12000,-8000");
    EXPECT_EQ(state.MaxX, 12000);
    EXPECT_EQ(state.MaxY, 9000);
    EXPECT_EQ(state.PlotFormat, 3);  // from what was read
}

TEST_F(PlotPass, PassStartingAbortedRunsOnlyItsEndSteps) {
    state.AbortDraw = true;
    state.ExportMode = true;
    state.ExportScale = 2.0L;
    state.PlotFormat = 0;
    const PlotResult result = Run("IN;SP1;PD30000,30000;");
    EXPECT_EQ(result.End, PlotEnd::Finished);
    EXPECT_EQ(Output(), "IN;\r\n");
    EXPECT_EQ(canvas.Drawn(), "");
    EXPECT_EQ(state.PlotFormat, 4);
    EXPECT_EQ(state.ExportScale, 1.0L);
}

// ---- Results and failure rules -----------------------------------------------

TEST_F(PlotPass, PlotFormatFromTheLargestCoordinates) {
    Run("IN;PU12000,100;PD100,17000;PD-5,-5;");
    EXPECT_EQ(state.MaxX, 12000);
    EXPECT_EQ(state.MaxY, 17000);
    EXPECT_EQ(state.PlotFormat, 1);
}

// The box holds every line drawn, ends included, and no point only moved to.
TEST_F(PlotPass, ResultCarriesTheBoxOfWhatWasDrawn) {
    const PlotResult result = Run("IN;PU100,200;PD300,50;PU-5,900;PU7000,7000;PD7000,7100;PU9000,9000;");
    ASSERT_TRUE(result.Extent);
    EXPECT_EQ(result.Extent->Drawn, (PlotBox{100, 50, 7000, 7100}));
    EXPECT_EQ(result.Extent->MaxX, 9000);
    EXPECT_EQ(Run("IN;PU5,5;").Extent->Drawn, std::nullopt);
}

TEST_F(PlotPass, MalformedPlotEndsSilentlyKeepingWhatWasDone) {
    state.ExportMode = true;
    state.ExportScale = 2.0L;
    state.PlotFormat = 2;
    const PlotResult result = Run("IN;PU1,1;PD2,2;PZ3,3;PD4,4;");
    EXPECT_EQ(result.End, PlotEnd::Failed);
    EXPECT_FALSE(result.OutputFailed);
    EXPECT_EQ(canvas.Drawn(), "M1,999 L2,998");
    EXPECT_EQ(Output(), "IN;\r\nPU2,2;\r\nPD4,4;\r\n");
    EXPECT_FALSE(state.ExportMode);
    EXPECT_EQ(state.ExportScale, 2.0L);  // not reset by a failed pass
    EXPECT_EQ(state.PlotFormat, 2);      // not recomputed
}

TEST_F(PlotPass, HookThatRaisesEndsThePassLikeAnError) {
    state.ExportMode = true;
    PlotHooks raisingMessages;
    raisingMessages.LetMessagesThrough = [] { throw std::runtime_error("event handler"); };
    EXPECT_EQ(Run("IN;PU1,1;", raisingMessages).End, PlotEnd::Failed);
    EXPECT_FALSE(state.ExportMode);
    EXPECT_EQ(Output(), "IN;\r\n");

    state.CropMode = true;
    PlotHooks raisingWalker;
    raisingWalker.BresenClip = [](const char*, int, int, CropWalk&) -> std::string {
        throw std::runtime_error("walker");
    };
    EXPECT_EQ(Run("IN;SP2;PU1,1;", raisingWalker).End, PlotEnd::Failed);
    EXPECT_EQ(Output(), "IN;\r\nSP2;\r\n");
}

// A plot that is gone must not leave its export pending for a later plot.
TEST_F(PlotPass, MissingFileWritesNothingAndSpendsTheExport) {
    state.ExportMode = true;
    const PlotResult result = RunFile(folder.File("gone.plt"));
    EXPECT_EQ(result.End, PlotEnd::NoFile);
    EXPECT_FALSE(result.OutputFailed);
    EXPECT_FALSE(std::filesystem::exists(state.OutputFile.toStdString()));
    EXPECT_FALSE(state.ExportMode);
}

// A file that exists but cannot be read fails the pass (it is not "no file").
// /proc/self/mem is a regular file whose first bytes cannot be read, even by root.
TEST_F(PlotPass, UnreadablePlotFails) {
    if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    state.ExportMode = true;
    const PlotResult result = RunFile("/proc/self/mem");
    EXPECT_EQ(result.End, PlotEnd::Failed);
    EXPECT_FALSE(result.OutputFailed);
    EXPECT_EQ(canvas.Drawn(), "");
    EXPECT_FALSE(std::filesystem::exists(state.OutputFile.toStdString()));
}

// ---- Output targets that cannot be written: reported, naming the target -------

TEST_F(PlotPass, OutputThatCannotBeCreatedIsReported) {
    state.ExportMode = true;
    state.OutputFile = QString::fromStdString(folder.File("no/such/folder/out.000"));
    const PlotResult result = Run("IN;PD1,1;");
    EXPECT_EQ(result.End, PlotEnd::Failed);
    EXPECT_TRUE(result.OutputFailed);
    EXPECT_EQ(result.Target, state.OutputFile);
    EXPECT_EQ(canvas.Drawn(), "");
    EXPECT_FALSE(state.ExportMode);
}

TEST_F(PlotPass, OutputThatCannotBeWrittenIsReported) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    state.CropMode = true;
    state.OutputFile = "/dev/full";
    state.PlotFormat = 1;
    const PlotResult result = Run("IN;SP1;PD1,1;");
    EXPECT_EQ(result.End, PlotEnd::Failed);
    EXPECT_TRUE(result.OutputFailed);
    EXPECT_EQ(result.Target, "/dev/full");
    EXPECT_EQ(state.PlotFormat, 1);
}

TEST_F(PlotPass, ExportWithoutTargetStopsAtTheFirstPenCommand) {
    state.ExportMode = true;
    state.OutputFile.clear();
    const PlotResult result = Run("IN;SP1;PU1,1;PD2,2;");
    EXPECT_EQ(result.End, PlotEnd::Failed);
    EXPECT_TRUE(result.OutputFailed);
    EXPECT_EQ(canvas.Drawn(), "C0 M1,999");
}

}  // namespace
