// How the interpreter reads simple HPGL: which commands draw, which do
// nothing, and which end the reading, as a table of files and what they draw.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "PlotReader.h"
#include "Plott.h"
#include "core_fixture.h"

namespace {

constexpr int Height = 1000;

// Scale 1 and no pan: a plot point (x, y) is drawn at device point (x, 1000 - y).
// Pens 1..6 get the colours 11..16, so the log names the pen.
PlotRequest PlainRequest(const std::string& file) {
    PlotRequest request = ScreenRequest(file, QSize(1000, Height));
    request.Pens.Colors = {0, 11, 12, 13, 14, 15, 16};
    return request;
}

struct ReadCase {
    const char* name;
    std::string file;
    const char* drawn;
    PlotEnd end;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class Reading : public ::testing::TestWithParam<ReadCase> {};

// Reads on to the reader's last step, handing each command to `onCommand`; returns that step.
template <typename OnCommand>
PlotReader::Step ReadAll(PlotReader& reader, OnCommand onCommand) {
    std::string_view command;
    PlotReader::Step step;
    while ((step = reader.Next(command)) == PlotReader::Step::Command || step == PlotReader::Step::Block) {
        if (step == PlotReader::Step::Command) onCommand(command);
    }
    return step;
}

TEST_P(Reading, DrawsWhatTheRulesSay) {
    const ReadCase& c = GetParam();
    TempFolder folder;
    RecordingCanvas canvas;
    const PlotResult result = DoPlot(PlainRequest(folder.Write("plot.plt", c.file)), canvas, {});
    EXPECT_EQ(canvas.Drawn(), c.drawn);
    EXPECT_EQ(result.End, c.end);
    EXPECT_FALSE(result.OutputFailed);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Rules, Reading,
    ::testing::Values(
        ReadCase{"OneLineInPenOne", "IN;SP1;PU0,0;PD100,100;", "C11 M0,1000 L100,900", PlotEnd::Finished},
        ReadCase{"BreaksAndBlanksAnywhere", "IN;\r\nS P 2 ;\nP U 1 0 , 2 0 ;\r P D 3\r\n0,4 0;\n",
                 "C12 M10,980 L30,960", PlotEnd::Finished},
        ReadCase{"LastPairOnly", "IN;PU1,2,3,4;PUab,5,6;", "M3,996 M5,994", PlotEnd::Finished},
        ReadCase{"ShortPenCommandsDoNothing", "IN;PU;PU5;PD;PD7,7;", "L7,993", PlotEnd::Finished},
        ReadCase{"PenCommandWithoutCommaEnds", "IN;PU1,1;PU10;PD2,2;", "M1,999", PlotEnd::Failed},
        ReadCase{"SP7KeepsThePen", "IN;SP3;SP7;PD1,1;", "C13 L1,999", PlotEnd::Finished},
        ReadCase{"SP10Ends", "IN;SP3;SP10;PD1,1;", "C13", PlotEnd::Failed},
        ReadCase{"SP0AndOtherShortCommands", "IN;SP0;LT1;PG;IN;PD1,1;", "L1,999", PlotEnd::Finished},
        ReadCase{"BelowAndLeftOfTheOrigin", "IN;PD-50,-60;", "L-50,1060", PlotEnd::Finished},
        ReadCase{"SignsAndLeadingZeros", "IN;PU+5,-0;PD0007,-0003;", "M5,1000 L7,1003", PlotEnd::Finished},
        ReadCase{"ZeroByteEndsTheData", "IN;PU1,1;\0PD2,2;"s, "M1,999", PlotEnd::Finished},
        ReadCase{"CommandWithoutSemicolonIsNotRun", "IN;PU1,1;PD2,2", "M1,999", PlotEnd::Finished},
        ReadCase{"LowerCaseIsNoCommand", "IN;pu10,20;PD1,1;", "", PlotEnd::Failed},
        ReadCase{"ShortLowerCaseDoesNothing", "IN;Sp1;sp2;PD1,1;", "L1,999", PlotEnd::Finished},
        ReadCase{"OtherLongCommandsEnd", "IN;PU1,1;PA10,10;PD1,1;", "M1,999", PlotEnd::Failed},
        ReadCase{"LineTypeWithParametersEnds", "IN;LT1,2;PD1,1;", "", PlotEnd::Failed},
        ReadCase{"FirstCommandIsIgnored", "SP1;PD1,1;", "L1,999", PlotEnd::Finished},
        ReadCase{"LongFirstCommandEnds", "PU10,20;PD1,1;", "", PlotEnd::Failed},
        ReadCase{"EmptyCommands", "IN;;;PD1,1;;", "L1,999", PlotEnd::Finished},
        ReadCase{"EmptyXEnds", "IN;PU,5;PD1,1;", "", PlotEnd::Failed},
        ReadCase{"EmptyYEnds", "IN;PU5,;PD1,1;", "", PlotEnd::Failed},
        ReadCase{"SignAloneEnds", "IN;PU-,5;", "", PlotEnd::Failed},
        ReadCase{"NonDigitEnds", "IN;PU1,1;PD1x,5;", "M1,999", PlotEnd::Failed},
        ReadCase{"Extremes32Bit", "IN;PU-2147483648,2147483647;", "M-2147483648,-2147482647", PlotEnd::Finished},
        ReadCase{"BeyondThe32BitRangeEnds", "IN;PU1,1;PD2147483648,0;", "M1,999", PlotEnd::Failed},
        ReadCase{"BelowThe32BitRangeEnds", "IN;PU1,1;PD0,-2147483649;", "M1,999", PlotEnd::Failed},
        ReadCase{"EmptyFile", "", "", PlotEnd::Finished},
        ReadCase{"PenSelectsOnlyColour", "IN;SP6;SP2;", "C16 C12", PlotEnd::Finished}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// A plot larger than the old fixed read buffer is read to its end, not cut off.
TEST(ReadingLimits, WholeFileIsReadBeyondTheOldBufferSize) {
    TempFolder folder;
    std::string file = "IN;";
    while (file.size() < 1'030'000) file += "PU1,1;\r\n";
    file += "PD7,7;";
    RecordingCanvas canvas;
    const PlotResult result = DoPlot(PlainRequest(folder.Write("big.plt", file)), canvas, {});
    EXPECT_EQ(result.End, PlotEnd::Finished);
    ASSERT_GE(canvas.Drawn().size(), 6u);
    EXPECT_EQ(canvas.Drawn().substr(canvas.Drawn().size() - 6), "L7,993");
}

// Bytes this process has asked read() for so far; empty without /proc.
std::optional<long long> BytesReadByProcess() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = 0;
    while (io >> name >> value) {
        if (name == "rchar:") return value;
    }
    return std::nullopt;
}

// The 0 byte ends the reading at once: a plot whose data ends early is not
// read to its end, however large the file (here a sparse 256 MB tail).
TEST(ReadingLimits, ZeroByteEndsTheReading) {
    TempFolder folder;
    const std::string path = folder.Write("sparse.plt", std::string("IN;PU1,1;PD2,2;\0PD3,3;", 22));
    std::filesystem::resize_file(path, 256ull << 20);
    const auto before = BytesReadByProcess();
    if (!before) GTEST_SKIP() << "no /proc/self/io";
    RecordingCanvas canvas;
    const PlotResult result = DoPlot(PlainRequest(path), canvas, {});
    const long long read = *BytesReadByProcess() - *before;
    EXPECT_EQ(result.End, PlotEnd::Finished);
    EXPECT_EQ(canvas.Drawn(), "M1,999 L2,998");
    EXPECT_LT(read, 4ll << 20);
}

// A command longer than the blocks the file is read in is still one command.
TEST(ReadingLimits, CommandLongerThanABlock) {
    TempFolder folder;
    std::string file = "IN;PU";
    while (file.size() < 3'000'000) file += "12345,\r\n";
    file += "6,7;PD8,9;";
    RecordingCanvas canvas;
    const PlotResult result = DoPlot(PlainRequest(folder.Write("long.plt", file)), canvas, {});
    EXPECT_EQ(result.End, PlotEnd::Finished);
    EXPECT_EQ(canvas.Drawn(), "M6,993 L8,991");
}

// However long one command runs, without a ';' for many MB, the reader's
// buffer stays small: fields before the last two are let go as they come.
TEST(ReadingLimits, LongCommandsKeepTheBufferSmall) {
    TempFolder folder;
    std::string fields;
    for (int i = 0; i < 10'000'000; ++i) fields += "1,";
    const struct {
        const char* name;
        std::string file;
        const char* lastCommand;
    } cases[] = {
        {"no semicolon at all", "IN" + fields, ""},
        {"one long pen command", "IN;PU" + fields + "6,7;PD8,9;", ";PD8,9"},
    };
    for (const auto& c : cases) {
        PlotReader reader;
        ASSERT_EQ(reader.Open(QString::fromStdString(folder.Write("long.plt", c.file))), PlotReader::OpenStatus::Ready);
        std::string lastCommand;
        const PlotReader::Step step = ReadAll(reader, [&](std::string_view command) { lastCommand = command; });
        EXPECT_EQ(step, PlotReader::Step::End) << c.name;
        EXPECT_EQ(reader.BytesRead(), c.file.size()) << c.name;
        EXPECT_LE(reader.Capacity(), 1u << 20) << c.name;
        EXPECT_EQ(lastCommand, c.lastCommand) << c.name;
    }
    RecordingCanvas canvas;
    const PlotResult result = DoPlot(PlainRequest(folder.Write("long.plt", cases[1].file)), canvas, {});
    EXPECT_EQ(result.End, PlotEnd::Finished);
    EXPECT_EQ(canvas.Drawn(), "M6,993 L8,991");
}

// A small file is read with a buffer of its own size; when it grows after
// being opened (a plot still being written), what is added is read too, a
// long command across the small blocks included.
TEST(ReadingLimits, SmallFileThatGrowsIsReadWhole) {
    TempFolder folder;
    const std::string path = folder.Write("growing.plt", "IN;PU1,2;");
    PlotReader reader;
    ASSERT_EQ(reader.Open(QString::fromStdString(path)), PlotReader::OpenStatus::Ready);
    EXPECT_LT(reader.Capacity(), 1u << 16);
    std::string added = "PD";
    while (added.size() < 100'000) added += "7,";
    added += "3,4;PU5,6;";
    std::ofstream(path, std::ios::app) << added;

    std::string commands;
    const PlotReader::Step step =
        ReadAll(reader, [&](std::string_view command) { commands += std::string(command.substr(0, 3)) + "|"; });
    EXPECT_EQ(step, PlotReader::Step::End);
    EXPECT_EQ(commands, "IN|;PU|;PD|;PU|");
    EXPECT_EQ(reader.BytesRead(), 9 + added.size());
}

// One field longer than any number can be is malformed: the pass ends there,
// silently, without reading the rest of the file.
TEST(ReadingLimits, OverlongFieldEndsThePass) {
    TempFolder folder;
    const std::string filler(20'000'000, '0');
    const struct {
        const char* name;
        std::string file;
        const char* drawn;
    } cases[] = {
        {"first command without a semicolon", "IN" + filler, ""},
        {"zeros before a number", "IN;PU1,1;PD5," + filler + "7;PD2,2;", "M1,999"},
        {"garbage after a pen command", "IN;PU1,1;PD2,2;" + std::string(filler.size(), 'x') + ";PD3,3;",
         "M1,999 L2,998"},
    };
    for (const auto& c : cases) {
        const std::string path = folder.Write("field.plt", c.file);
        const auto before = BytesReadByProcess();
        if (!before) GTEST_SKIP() << "no /proc/self/io";
        RecordingCanvas canvas;
        const PlotResult result = DoPlot(PlainRequest(path), canvas, {});
        EXPECT_EQ(result.End, PlotEnd::Failed) << c.name;
        EXPECT_EQ(canvas.Drawn(), c.drawn) << c.name;
        EXPECT_LT(*BytesReadByProcess() - *before, 4ll << 20) << c.name;
    }
}

TEST(ReadingLimits, NoFileDrawsNothing) {
    TempFolder folder;
    for (const std::string& name : {folder.File("absent.plt"), folder.Path().string(), std::string()}) {
        RecordingCanvas canvas;
        const PlotResult result = DoPlot(PlainRequest(name), canvas, {});
        EXPECT_EQ(result.End, PlotEnd::NoFile) << name;
        EXPECT_EQ(canvas.Drawn(), "") << name;
    }
}

// The canvas keeps its colour and position: a plot without pen selects draws in
// the colour the canvas has, and a PD before any PU starts where the pen stands.
TEST(ReadingLimits, CanvasStateIsNotResetByAPass) {
    TempFolder folder;
    RecordingCanvas canvas;
    canvas.SetPenColor(15);
    DoPlot(PlainRequest(folder.Write("a.plt", "IN;PD5,5;")), canvas, {});
    EXPECT_EQ(canvas.Drawn(), "C15 L5,995");
    EXPECT_EQ(canvas.PenColor(), 15u);
}

}  // namespace
