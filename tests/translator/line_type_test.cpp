// Line types: input -> exact output text (paper A0), the pattern table, and lines far beyond the
// paper.
#include "LineType.h"
#include "TranslatorTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using plovex_test::Translate;

namespace {

using plovex_test::ExactOutput;
using plovex_test::Trailer;

// P1-P2 diagonal of 10000 units: the default 4 percent is a pattern of 400.
const std::string Diagonal10000 = "IP0,0,6000,8000;SP1;PA0,0;";

// `body`: the output between the page's IN and its trailer.
struct Case : plovex_test::OutputCase {
    Case(const char* name, std::string input, const std::string& body)
        : OutputCase{name, {}, std::move(input), "IN;" + body + Trailer} {}
};

INSTANTIATE_TEST_SUITE_P(
    Patterns, ExactOutput,
    testing::Values(
        // The first line leaves the pattern at the start of the gap; the next begins with it.
        Case{"DashesCarryOverToNextPenDownLine", Diagonal10000 + "LT2;PD1000,0;PD1400,0;",
             "PU0,0;SP1;PD200,0;PU400,0;PD600,0;PU800,0;PD1000,0;PU1200,0;PD1400,0;"},
        Case{"PatternRunsOnAroundACorner", Diagonal10000 + "LT2;PD300,0,300,300;",
             "PU0,0;SP1;PD200,0;PU300,100;PD300,300;"},
        Case{"PenUpMoveRestartsPattern", Diagonal10000 + "LT2;PD1000,0;PU1000,100;PD2000,100;",
             "PU0,0;SP1;PD200,0;PU400,0;PD600,0;PU800,0;PD1000,0;PU1000,100;PD1200,100;"
             "PU1400,100;PD1600,100;PU1800,100;PD2000,100;"},
        Case{"ZeroPercentGivesSmallestPattern", Diagonal10000 + "LT2,0;PD20,0;",
             "PU0,0;SP1;PD4,0;PU8,0;PD12,0;PU16,0;PD20,0;"},
        Case{"DefaultPaperPatternIsFourPercent", "SP1;PA0,0;LT2;PD5000,0;",
             "PU0,0;SP1;PD1083,0;PU2165,0;PD3248,0;PU4330,0;PD5000,0;"},
        Case{"OutOfRangeTypeOrLengthIgnored", Diagonal10000 + "LT2;LT3,150;LT7;LT-7;LT2,-1;LT3,100.5;PD1000,0;",
             "PU0,0;SP1;PD200,0;PU400,0;PD600,0;PU800,0;PD1000,0;"},
        Case{"OutOfRangeLengthLeavesLineSolid", Diagonal10000 + "LT2,150;PD1000,0;", "PU0,0;SP1;PD1000,0;"},
        Case{"TypeIsIntegerPart", Diagonal10000 + "LT2.9;PD1000,0;",
             "PU0,0;SP1;PD200,0;PU400,0;PD600,0;PU800,0;PD1000,0;"},
        Case{"LtWithoutParametersSolidAndFourPercent", Diagonal10000 + "LT2,10;LT;PD1000,0;PU0,100;LT2;PD1000,100;",
             "PU0,0;SP1;PD1000,0;PU0,100;PD200,100;PU400,100;PD600,100;PU800,100;PD1000,100;"},
        Case{"TypeAloneKeepsLength", Diagonal10000 + "LT2,2;LT3;PD1000,0;",
             "PU0,0;SP1;PD140,0;PU200,0;PD340,0;PU400,0;PD540,0;PU600,0;PD740,0;PU800,0;"
             "PD940,0;"},
        Case{"IpRecomputesActivePattern", "SP1;PA0,0;LT2;IP0,0,6000,8000;PD1000,0;",
             "PU0,0;SP1;PD200,0;PU400,0;PD600,0;PU800,0;PD1000,0;"},
        Case{"UserScalingDoesNotScalePattern", Diagonal10000 + "SC0,10,0,10;LT2;PD1,0;",
             "PU0,0;SP1;PD200,0;PU400,0;PD600,0;"},
        Case{"DfSwitchesLineTypeOff", Diagonal10000 + "LT2;DF;PD1000,0;", "PU0,0;SP1;PD1000,0;"},
        Case{"InSwitchesLineTypeOff", Diagonal10000 + "LT2;IN;SP1;PD1000,0;", "PU0,0;SP1;PD1000,0;"},
        // An element that ends with the line is completed; the next (a dash) begins there as a dot.
        Case{"DotElementAndCompletedPattern", Diagonal10000 + "LT4;PD400,0;",
             "PU0,0;SP1;PD320,0;PU360,0;PD360,0;PU400,0;PD400,0;"},
        Case{"TypeOneDotsAlongLine", Diagonal10000 + "LT1,0;PD20,0;", "PU0,0;SP1;PD0,0;PU8,0;PD8,0;PU16,0;PD16,0;"},
        Case{"TypeZeroDotsEachVertexOnce", Diagonal10000 + "LT0;PD100,0,100,100;",
             "PU0,0;SP1;PD0,0;PU100,0;PD100,0;PU100,100;PD100,100;"},
        // k = 3 whole patterns of 333.3: half dashes of 83.3 at the ends, 166.7 inside.
        Case{"AdaptiveFitsWholePatterns", Diagonal10000 + "LT-2;PD1000,0;",
             "PU0,0;SP1;PD83,0;PU250,0;PD333,0;PD417,0;PU583,0;PD667,0;PD750,0;PU917,0;"
             "PD1000,0;"},
        Case{"AdaptiveShortLineSolid", Diagonal10000 + "LT-3;PD5,0;", "PU0,0;SP1;PD5,0;"},
        Case{"PenUpMovesDrawNothing", Diagonal10000 + "LT2;PU1000,0;PD1000,100;", "PU1000,0;SP1;PD1000,100;"}),
    plovex_test::CaseName);

// The adaptive patterns are the fixed ones with the first dash split between both ends.
TEST(LineTypeTable, AdaptivePatternsSplitTheFirstDash) {
    for (int type = 2; type <= 6; ++type) {
        const LineTypeElement* fixed = LineTypeTable[type];
        const LineTypeElement* adaptive = LineTypeTable[6 + type];
        SCOPED_TRACE(type);
        EXPECT_EQ(adaptive[0].Kind, ElementDown);
        EXPECT_FLOAT_EQ(adaptive[0].Fraction, fixed[0].Fraction / 2);
        int i = 1;
        for (; fixed[i].Kind != ElementEnd; ++i) {
            EXPECT_EQ(adaptive[i].Kind, fixed[i].Kind);
            EXPECT_EQ(adaptive[i].Fraction, fixed[i].Fraction);
        }
        EXPECT_EQ(adaptive[i].Kind, ElementDown);
        EXPECT_FLOAT_EQ(adaptive[i].Fraction, fixed[0].Fraction / 2);
        EXPECT_EQ(adaptive[i + 1].Kind, ElementEnd);
    }
}

TEST(LineTypeTable, FractionsAddUpToOne) {
    for (int type = 1; type < LineTypeCount; ++type) {
        double sum = 0;
        for (const LineTypeElement* e = LineTypeTable[type]; e->Kind != ElementEnd; ++e) sum += e->Fraction;
        EXPECT_NEAR(sum, 1.0, 1e-6) << type;
    }
}

// A line reaching far beyond the paper shows on the paper the same dashes as a line from (or to)
// a near point at the same place in the pattern, and is not cut into countless invisible pieces
// first. 824633720832 (3 * 2^38, exact as a float) is 32 beyond a whole number of patterns of 400,
// like 30032.
TEST(FarLines, VisiblePartAsForNearLine) {
    struct Pair {
        const char* far;
        const char* near;
    };
    for (const Pair& p :
         {Pair{"PD1000000000000,0;", "PD30000,0;"}, Pair{"PA-824633720832,0;PD500,0;", "PA-30032,0;PD500,0;"},
          Pair{"PD824633720832,0;PD0,0;", "PD30032,0;PD0,0;"},
          Pair{"PA0,-824633720832;PD0,824633720832;", "PA0,-30032;PD0,30032;"},
          // A pattern beginning with a dot keeps the dot at the line's start.
          Pair{"LT1;PD1000000000000,0;", "LT1;PD30000,0;"}}) {
        SCOPED_TRACE(p.far);
        const auto far = Translate(Diagonal10000 + "LT2;" + p.far);
        const auto near = Translate(Diagonal10000 + "LT2;" + p.near);
        EXPECT_EQ(far.code, 0);
        EXPECT_EQ(far.output, near.output);
        EXPECT_GT(far.output.size(), 1000u);  // dashes all across the paper
    }
}

// Scaling points beyond the float range give no usable length; dashing must still end.
TEST(FarLines, ScalingPointsAtInfinityStillEnd) {
    const std::string huge(45, '9');
    const auto t = Translate("SP1;IP0,0," + huge + ",0;LT1;PA0,0;PD100,0;LT4;PD200,0;");
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.output, "IN;PU0,0;SP1;PD0,0;PU100,0;PD200,0;" + Trailer);
}

// A line from a point at infinity has no length to cut: nothing is drawn, and the pattern waits
// for the next line.
TEST(FarLines, LineFromInfinityDrawsNothing) {
    const std::string huge(45, '9');
    const auto t = Translate("SP1;LT2;PA" + huge + ",0;PD0,0;PD100,0;");
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.output, "IN;PU0,0;SP1;PD100,0;" + Trailer);
}

// The second line, from y = 1.1e28 down to y = 1.1e11, is far above the paper; in floats its
// crossing of the paper's neighbourhood cannot be found, and cutting it into pieces never ended.
TEST(FarLines, LineBeyondFloatPrecisionEnds) {
    const auto t = Translate("SP1;LT2;PD2,11111111111111111111111111110;PD2,111111111111;");
    EXPECT_EQ(t.code, 0) << t.messages;
    // The first line's dashes up to the top of the window, and nothing of the second.
    EXPECT_EQ(t.output,
              "IN;PU0,0;SP1;PD0,1083;PU0,2165;PD0,3248;PU0,4330;PD0,5413;PU0,6495;PD0,7578;PU0,8660;PD0,9743;PU0,"
              "10825;PD0,11908;PU0,12990;PD0,14073;PU0,15155;PD0,16220;" +
                  Trailer);
}

// A finite line longer than the float range (3e38 on each axis): an adaptive pattern still fits
// (L stays 400 here): half dashes of 100 at the pattern joins from the start, and the run ends.
TEST(FarLines, AdaptiveLineLongerThanFloatRangeEnds) {
    const std::string far = "3" + std::string(38, '0');
    const auto t = Translate(Diagonal10000 + "LT-2;PD" + far + "," + far + ";");
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.output.rfind("IN;PU0,0;SP1;PD71,71;PU212,212;PD283,283;PD354,354;", 0), 0u) << t.output;
    EXPECT_GT(t.output.size(), 1000u);  // dashes all across the paper
}

// An adaptive pattern far longer than the paper (P2 at 1e21) leaves the phase deep inside an
// element; the last line's own pattern (800 long: 280 down, 240 up, 280 down) is far shorter, so
// it first steps back by the negative rest, far beyond the paper, and dashes from there down to
// its end. Cut piece by piece, that was ~1e15 patterns; passed through the box, it ends at once.
TEST(FarLines, AdaptivePhaseFromALongerPatternEnds) {
    const auto t = Translate("SP1;IP0,0,1000,1" + std::string(21, '0') + ";LT-3,1;PA0,5000;PD0,6" +
                             std::string(24, '2') + ";PD0,5000;PD0,4200;");
    EXPECT_EQ(t.code, 0) << t.messages;
    EXPECT_NE(t.output.find("PD0,5000;PD0,16220;PD0,15968;PD0,15688;PU0,15448;PD0,15168;"), std::string::npos)
        << t.output;
    EXPECT_TRUE(t.output.ends_with("PD0,4768;PD0,4488;PU0,4248;PD0,4200;" + Trailer)) << t.output;
}

}  // namespace
