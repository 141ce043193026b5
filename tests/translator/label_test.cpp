// Labels and the character commands: full HPGL in, exact output text or the geometry of the
// strokes written, paper A0. Default size: 0.285 x 0.375 cm, so a glyph unit is 3.5625 plotter
// units across and 4.6875 up, a cell 171 wide and a line 300 high.
#include "TranslatorTesting.h"

#include "Context.h"
#include "PlotterCommands.h"
#include "Reader.h"
#include "Writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

using plovex_test::Translate;

namespace {

using plovex_test::ExactOutput;
using plovex_test::Trailer;

// ---------------------------------------------------------------- exact text

// `body`: the output without the trailer the end of input adds.
struct TextCase : plovex_test::OutputCase {
    TextCase(const char* name, std::string input, const std::string& body)
        : OutputCase{name, {}, std::move(input), body + Trailer} {}
};

INSTANTIATE_TEST_SUITE_P(
    DefaultSize, ExactOutput,
    testing::Values(
        // A fills (0,0)-(114,150); B starts one and a half widths on, at 171.
        TextCase{"LetterA", "SP1;LBA\3", "IN;PU0,0;SP1;PD57,150;PD114,0;PU100,38;PD14,38;"},
        TextCase{"LetterL", "SP1;LBL\3", "IN;PU0,150;SP1;PD0,0;PD114,0;"},
        TextCase{"LetterT", "SP1;LBT\3", "IN;PU0,150;SP1;PD114,150;PU57,150;PD57,0;"},
        TextCase{"DigitOne", "SP1;LB1\3", "IN;PU29,94;SP1;PD71,150;PD71,0;PU29,0;PD100,0;"},
        TextCase{"DigitSeven", "SP1;LB7\3", "IN;PU0,150;SP1;PD114,150;PD29,0;"},
        TextCase{"FullStop", "SP1;LB.\3", "IN;PU53,0;SP1;PD53,9;PD64,9;PD64,0;PD53,0;"},
        TextCase{"Hyphen", "SP1;LB-\3", "IN;PU0,75;SP1;PD114,75;"},
        TextCase{"UnderscoreSpansTheCell", "SP1;LB_\3", "IN;PU0,-28;SP1;PD171,-28;"},
        // Space and DEL draw nothing and advance a cell each.
        TextCase{"SpaceAndDelAdvance", "SP1;LB \x7FL\3", "IN;PU342,150;SP1;PD342,0;PD456,0;"},
        // The label ends where its last advance left the pen; PenDown is still up.
        TextCase{"PenEndsAfterLastAdvance", "SP1;LBL\3;PD;PR0,100;", "IN;PU0,150;SP1;PD0,0;PD114,0;PU171,0;PD171,100;"},
        // Label strokes keep PenDown as it was: down before, so down after.
        TextCase{"PenDownKept", "SP1;PD;LB-\3;PR0,100;", "IN;PU0,75;SP1;PD114,75;PU171,0;PD171,100;"},
        TextCase{"PenUpKept", "SP1;PU;LB-\3;PR0,100;", "IN;PU0,75;SP1;PD114,75;"},
        // SC scales pen moves but never glyphs.
        TextCase{"UserScalingLeavesGlyphs", "IP0,0,1000,1000;SC0,10,0,10;SP1;PA1,1;LB-\3",
                 "IN;PU100,175;SP1;PD214,175;"},
        // Slant shears along the character's own X axis: the top of L moves right by its height.
        TextCase{"SlantOne", "SL1;SP1;LBL\3", "IN;PU150,150;SP1;PD0,0;PD114,0;"},
        // Then the direction turns the sheared character: (150,150) becomes (-150,150).
        TextCase{"SlantBeforeDirection", "SL1;DI0,1;SP1;LBL\3", "IN;PU-150,150;SP1;PD0,0;PD0,114;"},
        // Set 1's grave accent overstrikes the previous cell and does not advance.
        TextCase{"OverstrikeAccent", "CS1;SP1;LBL`\3;PD;PR0,100;",
                 "IN;PU0,150;SP1;PD0,0;PD114,0;PU36,178;PD78,141;PU171,0;PD171,100;"},
        // Set 5's square is centred on the pen and leaves it there.
        TextCase{"CentredMarker", "CS5;SP1;PA1000,1000;LBA\3;PD;PR0,100;",
                 "IN;PU1000,1000;SP1;PD1000,1056;PD943,1056;PD943,944;PD1057,944;PD1057,1056;"
                 "PD1000,1056;PU1000,1000;PD1000,1100;"}),
    plovex_test::CaseName);

// ---------------------------------------------------------------- where the pen ends

// The pen position after `input`, rounded: a short stroke straight up is drawn from it.
struct Point {
    long x, y;
    bool operator==(const Point&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Point& p) {
    return out << "(" << p.x << "," << p.y << ")";
}

Point PenAfter(const std::string& input) {
    const auto t = Translate(input + "SP1;PD;PR0,7;");
    const auto at = t.output.rfind(";PD");
    Point p{0, 0};
    if (at == std::string::npos || std::sscanf(t.output.c_str() + at, ";PD%ld,%ld", &p.x, &p.y) != 2)
        ADD_FAILURE() << "no probe stroke in " << t.output;
    p.y -= 7;
    return p;
}

struct PenCase {
    const char* name;
    std::string input;
    Point pen;
};

void PrintTo(const PenCase& c, std::ostream* out) {
    *out << c.input;
}

class PenPosition : public testing::TestWithParam<PenCase> {};

TEST_P(PenPosition, EndsWhereExpected) {
    EXPECT_EQ(PenAfter(GetParam().input), GetParam().pen);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, PenPosition,
    testing::Values(PenCase{"TwoLetters", "LBAB\3", {342, 0}},
                    // Control characters after one letter at (1000,1000).
                    PenCase{"Backspace", "PA1000,1000;LBA\b\3", {1000, 1000}},
                    PenCase{"HorizontalTabIsHalfBack", "PA1000,1000;LBA\t\3", {1086, 1000}},
                    PenCase{"LineFeedGoesDown", "PA1000,1000;LBA\n\3", {1171, 700}},
                    PenCase{"VerticalTabGoesUp", "PA1000,1000;LBA\v\3", {1171, 1300}},
                    PenCase{"FormFeedDoesNothing", "PA1000,1000;LBA\f\3", {1171, 1000}},
                    PenCase{"OtherControlsDoNothing", "PA1000,1000;LBA\x01\x1F\3", {1171, 1000}},
                    PenCase{"CarriageReturn", "PA1000,1000;LBAB\r\3", {1000, 1000}},
                    // A second CR goes to the start of the new line, not of the first.
                    PenCase{"CrLfThenCr", "PA100,100;LBAB\r\nCD\r\3", {100, -200}},
                    PenCase{"LfMovesTheReturnPoint", "PA100,100;LBAB\nC\r\3", {100, -200}},
                    // Codes 128..255 act as their 7-bit counterparts.
                    PenCase{"HighBackspace", "PA1000,1000;LBA\x88\3", {1000, 1000}},
                    PenCase{"HighCarriageReturn", "PA1000,1000;LBAB\x8D\3", {1000, 1000}},
                    // A carriage return chosen as terminator also returns the carriage.
                    PenCase{"CrTerminator", "DT\r;PA1000,1000;LBAB\r", {1000, 1000}},
                    // Pen 0 draws nothing but the label still advances.
                    PenCase{"PenZeroAdvances", "SP0;LBAB\3", {342, 0}},
                    // Sizes: the cell follows SI and SR; negative sizes run backwards.
                    PenCase{"DoubleSize", "SI0.57,0.75;LBAB\3", {684, 0}},
                    PenCase{"NegativeWidthRunsBack", "SI-0.285,0.375;LBAB\3", {-342, 0}},
                    PenCase{"NegativeHeightFeedsUp", "SI0.285,-0.375;LBA\n\3", {171, 300}},
                    PenCase{"SiWithOneParameterIgnored", "SI1;LBA\3", {171, 0}},
                    PenCase{"SiOfZeroIgnored", "SI0,1;SI1,0;LBA\3", {171, 0}},
                    // IP0,0,3200,3200 with SR1,1 makes a glyph unit exactly 1: a cell of 48, a line of 64.
                    PenCase{"RelativeSize", "IP0,0,3200,3200;SR1,1;LBA\n\3", {48, -64}},
                    PenCase{"RelativeSizeMirroredByP2", "IP3200,3200,0,0;SR1,1;LBA\n\3", {-48, 64}},
                    // After IP the glyphs follow the new P1 and P2; the advances keep their values.
                    PenCase{"IpKeepsAdvances", "IP0,0,3200,3200;SR1,1;IP0,0,6400,6400;LBA\n\3", {48, -64}},
                    PenCase{"SrWithoutParameters", "IP0,0,3200,3200;SR;LBA\n\3", {36, -96}},
                    PenCase{"SiAfterSrIsAbsoluteAgain", "IP0,0,3200,3200;SR1,1;SI;IP0,0,6400,6400;LBA\3", {171, 0}},
                    // Extra space: 1.5 cells and 2 lines; SI without parameters brings both back.
                    PenCase{"ExtraSpace", "ES0.5,1;LBA\n\3", {257, -600}},
                    PenCase{"ExtraSpaceOneParameter", "ES1;LBA\n\3", {342, -300}},
                    PenCase{"ExtraSpaceNegative", "ES-2;LBA\3", {-171, 0}},
                    PenCase{"SiResetsExtraSpace", "ES0.5,1;SI;LBA\n\3", {171, -300}},
                    PenCase{"EsWithoutParametersResets", "ES0.5,1;ES;LBA\n\3", {171, -300}},
                    // Direction: up the page, a line feed moves towards +X.
                    PenCase{"DirectionUp", "DI0,1;LBA\3", {0, 171}},
                    PenCase{"DirectionUpLineFeed", "DI0,1;LBA\n\3", {300, 171}},
                    PenCase{"DirectionBackwards", "DI-1,0;LBA\3", {-171, 0}},
                    PenCase{"DiWithOneParameterIgnored", "DI0,1;DI5;LBA\3", {0, 171}},
                    PenCase{"DiOfNullVectorIgnored", "DI0,1;DI0,0;LBA\3", {0, 171}},
                    PenCase{"DiWithoutParametersAlongX", "DI0,1;DI;LBA\3", {171, 0}},
                    // DR follows P2 - P1: (1000, 2000) x (1, 1) %, then (2000, 1000) after IP.
                    PenCase{"RelativeDirection", "IP0,0,1000,2000;DR1,1;LBA\3", {76, 153}},
                    PenCase{"RelativeDirectionAfterIp", "IP0,0,1000,2000;DR1,1;IP0,0,2000,1000;LBA\3", {153, 76}},
                    PenCase{"DrWithoutParametersAlongX", "DI0,1;DR;LBA\3", {171, 0}},
                    // CP: cells and lines; without parameters CR and LF; one parameter does nothing.
                    PenCase{"CharacterPlot", "PA1000,1000;CP2,1;", {1342, 1300}},
                    PenCase{"CharacterPlotMovesReturnPoint", "PA1000,1000;CP2,1;LBA\r\3", {1000, 1300}},
                    PenCase{"CharacterPlotNewLine", "PA1000,1000;LBAB\3;CP;", {1000, 700}},
                    PenCase{"CharacterPlotOneParameter", "PA1000,1000;CP2;", {1000, 1000}},
                    PenCase{"CharacterPlotTurned", "DI0,1;CP1,0;", {0, 171}},
                    // Overstrike and in-place glyphs do not advance; set 8's empty glyphs do not either.
                    PenCase{"OverstrikeKeepsPen", "CS1;LBA`\3", {171, 0}},
                    PenCase{"EmptyGlyphSilent", "CS8;LBabc\3", {0, 0}},
                    PenCase{"InPlaceMarker", "CS5;PA500,500;LBABC\3", {500, 500}},
                    // DF brings every label setting back to its default.
                    PenCase{"DfResetsEverything", "SI1,1;ES1,1;DI0,1;CS8;CA8;SA;DF;LBAB\n\3", {342, -300}}),
    [](const testing::TestParamInfo<PenCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- strokes

struct Box {
    long xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.xmin << "," << b.ymin << ")-(" << b.xmax << "," << b.ymax << ")";
}

// The box around every point the output moves or draws to, the page trailer left out.
Box BoxOf(std::string output) {
    static const std::regex point("P[UD](-?[0-9]+),(-?[0-9]+);");
    if (output.ends_with(Trailer)) output.resize(output.size() - Trailer.size());
    Box box;
    bool first = true;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), point); it != std::sregex_iterator(); ++it) {
        const long x = std::stol((*it)[1]), y = std::stol((*it)[2]);
        if (first) box = {x, y, x, y};
        box = {std::min(box.xmin, x), std::min(box.ymin, y), std::max(box.xmax, x), std::max(box.ymax, y)};
        first = false;
    }
    return box;
}

std::string Drawn(const std::string& input) {
    const auto t = Translate(input);
    EXPECT_EQ(t.code, 0) << t.messages;
    return t.output;
}

TEST(LabelGeometry, DirectionUpTurnsTheLetter) {
    EXPECT_EQ(BoxOf(Drawn("DI0,1;SP1;LBA\3")), (Box{-150, 0, 0, 114}));
}

TEST(LabelGeometry, NegativeSizesMirror) {
    EXPECT_EQ(BoxOf(Drawn("SI-0.285,0.375;SP1;LBA\3")), (Box{-114, 0, 0, 150}));
    EXPECT_EQ(BoxOf(Drawn("SI0.285,-0.375;SP1;LBA\3")), (Box{0, -150, 114, 0}));
}

TEST(LabelGeometry, RelativeSizeFollowsIp) {
    EXPECT_EQ(BoxOf(Drawn("IP0,0,3200,3200;SR1,1;SP1;LBL\3")), (Box{0, 0, 32, 32}));
    EXPECT_EQ(BoxOf(Drawn("IP0,0,3200,3200;SR1,1;IP0,0,6400,6400;SP1;LBL\3")), (Box{0, 0, 64, 64}));
}

TEST(LabelGeometry, OutOfRangeSlantIgnored) {
    const std::string upright = Drawn("SP1;LBL\3");
    EXPECT_EQ(Drawn("SL4;SP1;LBL\3"), upright);
    EXPECT_EQ(Drawn("SL-4;SP1;LBL\3"), upright);
    EXPECT_EQ(Drawn("SL1;SL0;SP1;LBL\3"), upright);
    EXPECT_EQ(Drawn("SL1;SL;SP1;LBL\3"), upright);
    EXPECT_NE(Drawn("SL-3.5;SP1;LBL\3"), upright);
}

// Glyph strokes are solid and leave the dash pattern where it was: a dashed line continues
// after a label as after a plain cell move, not restarted as after a pen lift.
TEST(LabelGeometry, DashPhaseUntouched) {
    const std::string dashed = "SP1;LT2,0.5;PA0,0;PD500,0;";
    std::string labelled = Drawn(dashed + "LB-\3;PD1000,0;");
    const std::string solidHyphen = "PU500,75;PD614,75;";
    const auto at = labelled.find(solidHyphen);
    ASSERT_NE(at, std::string::npos) << labelled;
    labelled.erase(at, solidHyphen.size());
    EXPECT_EQ(labelled, Drawn(dashed + "CP1,0;PD1000,0;"));
    EXPECT_NE(labelled, Drawn(dashed + "PU671,0;PD1000,0;"));
}

TEST(LabelGeometry, PenZeroWritesNothing) {
    const auto t = Translate("SP0;LBAB\3");
    EXPECT_EQ(t.code, 12);
    EXPECT_EQ(t.output, "");
}

// Codes 128..255 draw their 7-bit counterparts; the terminator is compared on the full byte.
TEST(LabelGeometry, EightBitCodesAndTerminators) {
    EXPECT_EQ(Drawn("SP1;LB\xC1\3"), Drawn("SP1;LBA\3"));
    EXPECT_EQ(Drawn("SP1;LBA\x88"
                    "B\3"),
              Drawn("SP1;LBA\bB\3"));
    // With "*" as terminator, 0xAA is an asterisk that does not end the label, and ETX is text.
    EXPECT_EQ(Drawn("SP1;DT*;LBA\xAA\3*;"), Drawn("SP1;LBA**\3"));
    // A terminator from 128..255 ends the label and draws its 7-bit glyph.
    EXPECT_EQ(Drawn("SP1;DT\xC2;LBA\xC2;PA0,0;PD10,0;"), Drawn("SP1;LBAB\3;PA0,0;PD10,0;"));
    // DT; goes back to ETX.
    EXPECT_EQ(Drawn("SP1;DT*;DT;LBA*\3"), Drawn("SP1;LBA*\3"));
}

TEST(LabelGeometry, ShiftOutAndShiftInSwitchSets) {
    // SO selects the alternate set, where "`" overstrikes; SI goes back to set 0.
    EXPECT_EQ(Drawn("CA1;SP1;LBL\x0E`\x0F`\3"), Drawn("CS1;SP1;LBL`\3;CS0;LB`\3"));
    EXPECT_EQ(Drawn("CA1;SA;SP1;LBL`\3;SS;LB`\3"), Drawn("CS1;SP1;LBL`\3;CS0;LB`\3"));
}

// ---------------------------------------------------------------- character sets

struct SetCase {
    const char* name;
    std::string input;
    int standardEntry;  // directory position after the run
    int alternateEntry;
    std::vector<std::string> reported;  // set numbers named in report lines, in order
};

void PrintTo(const SetCase& c, std::ostream* out) {
    *out << c.input;
}

class CharacterSets : public testing::TestWithParam<SetCase> {};

std::vector<std::string> ReportedNumbers(const std::string& messages) {
    static const std::regex line("Character set (-?[0-9]+)");
    std::vector<std::string> numbers;
    for (auto it = std::sregex_iterator(messages.begin(), messages.end(), line); it != std::sregex_iterator(); ++it)
        numbers.push_back((*it)[1]);
    return numbers;
}

// The reader run over `input` on a context of its own, which stays to be looked at afterwards.
struct ContextRun {
    explicit ContextRun(const std::string& text) : source(text) {
        HandleIN(context);
        HpglReader(context, source, {}).RunReader();
    }

    MemorySource source;
    StringSink sink;
    StringDiagnostics diagnostics;
    TranslatorOptions options;
    Writer writer{sink, {}, false};
    Reports reports{diagnostics};
    Context context{options, reports, writer, {}, {}};
};

TEST_P(CharacterSets, SelectsOrReports) {
    const SetCase& c = GetParam();
    const ContextRun run(c.input);
    EXPECT_EQ(run.context.Labels.StandardSet, c.standardEntry);
    EXPECT_EQ(run.context.Labels.AlternateSet, c.alternateEntry);
    EXPECT_EQ(ReportedNumbers(run.diagnostics.Text()), c.reported) << run.diagnostics.Text();
}

INSTANTIATE_TEST_SUITE_P(Directory, CharacterSets,
                         testing::Values(SetCase{"Set30IsEleventhEntry", "CS30;", 10, 0, {}},
                                         SetCase{"Set39IsLastEntry", "CA39;", 0, 19, {}},
                                         SetCase{"FractionDropped", "CS7.9;", 7, 0, {}},
                                         SetCase{"NoParameterIsSet0", "CS8;CA8;CS;CA;", 0, 0, {}},
                                         SetCase{"UnknownReportedEveryTime", "CS5;CS99;CS99;", 5, 0, {"99", "99"}},
                                         SetCase{"NoSet10", "CA4;CA10;", 0, 4, {"10"}},
                                         SetCase{"NegativeUnknown", "CS-5;CS-126;", 0, 0, {"-5", "-126"}},
                                         SetCase{"OutOfRangeIgnoredSilently", "CS3;CS200;CS-127;CA127;", 3, 0, {}},
                                         SetCase{"DfBackToSet0", "CS3;CA4;DF;", 0, 0, {}}),
                         [](const testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

}  // namespace
