// Plotter state and coordinate commands: input -> exact output text, paper A0 unless given.
#include "TranslatorTesting.h"

#include <gtest/gtest.h>

using plovex_test::Translate;

namespace {

using plovex_test::ExactOutput;
using plovex_test::Trailer;

// `body`: the output without the trailer the end of input adds.
struct Case : plovex_test::OutputCase {
    // The expected text handed to OutputCase is `body + Trailer`, so each case below lists only
    // the text its own commands produce.
    Case(const char* name, std::vector<std::string> options, std::string input, const std::string& body)
        : OutputCase{name, std::move(options), std::move(input), body + Trailer} {}
};

// With IP0,0,1000,1000 and SC0,10,0,10 one user unit is 100 plotter units, so PA5,5 gives
// PU500,500, and PR2,-1 then steps 200,-100 to 700,400. The A4 defaults are P1 603,521 and P2
// 10603,7721, an offset of 10000,7200, which IP100,100 keeps: P2 becomes 10100,7300. The A0 limits
// are ±22700 by ±16220, so -s adds 22700,16220: -10000,-10000 becomes 12700,6220. A page end
// writes PU0,0;SP0;PG;, and the next page starts with IN and a move to the current point.
INSTANTIATE_TEST_SUITE_P(
    Commands, ExactOutput,
    testing::Values(
        Case{"AbsoluteStroke", {}, "SP1;PA0,0;PD100,0;", "IN;PU0,0;SP1;PD100,0;"},
        Case{"RelativePairs", {}, "SP1;PA100,100;PR;PD50,0,0,50;", "IN;PU100,100;SP1;PD150,100;PD150,150;"},
        Case{"PolylineOfPairs", {}, "SP1;PD10,0,10,10,0,10;", "IN;PU0,0;SP1;PD10,0;PD10,10;PD0,10;"},
        Case{"UserScaling", {}, "IP0,0,1000,1000;SC0,10,0,10;SP1;PA5,5;PD10,10;", "IN;PU500,500;SP1;PD1000,1000;"},
        Case{"UserScalingRelativeStep",
             {},
             "IP0,0,1000,1000;SC0,10,0,10;SP1;PA5,5;PR2,-1;PD1,1;",
             "IN;PU700,400;SP1;PD800,500;"},
        Case{"ReversedScalingMirrors",
             {},
             "IP0,0,1000,1000;SC10,0,0,10;SP1;PA0,0;PD10,10;",
             "IN;PU1000,0;SP1;PD0,1000;"},
        Case{"ScOfEmptyRangeChangesNothing", {}, "SC0,0,0,10;SP1;PA10,10;PD20,20;", "IN;PU10,10;SP1;PD20,20;"},
        Case{"ScWithoutParametersSwitchesOff",
             {},
             "IP0,0,1000,1000;SC0,10,0,10;SC;SP1;PA5,5;PD10,10;",
             "IN;PU5,5;SP1;PD10,10;"},
        Case{"DfSwitchesScalingOffAndBackToAbsolute",
             {},
             "IP0,0,1000,1000;SC0,10,0,10;PR;DF;SP1;PA5,5;PD10,10;",
             "IN;PU5,5;SP1;PD10,10;"},
        Case{"IpWithTwoKeepsOffsetOfP2",
             {"-a4"},
             "IP100,100;SC0,100,0,100;SP1;PA0,0;PD100,100;",
             "IN;PU100,100;SP1;PD10100,7300;"},
        Case{"IpAfterScRecomputesScaling",
             {},
             "IP0,0,1000,1000;SC0,10,0,10;IP0,0,2000,2000;SP1;PA5,5;PD10,10;",
             "IN;PU1000,1000;SP1;PD2000,2000;"},
        Case{"IpWithoutParametersRestoresDefaults",
             {"-a4"},
             "IP0,0,100,100;IP;SC0,100,0,100;SP1;PA0,0;PD100,100;",
             "IN;PU603,521;SP1;PD10603,7721;"},
        Case{"IpWithOneOrThreeDoesNothing",
             {},
             "IP0,0,1000,1000;IP5;IP1,2,3;SC0,10,0,10;SP1;PA5,5;PD10,10;",
             "IN;PU500,500;SP1;PD1000,1000;"},
        Case{"IpOfEqualPointsMovesP2ByOne", {}, "IP5,5,5,5;SC0,1,0,1;SP1;PA0,0;PD1,1;", "IN;PU5,5;SP1;PD6,6;"},
        Case{"WindowCutsStroke", {}, "IW0,0,100,100;SP1;PA-50,50;PD150,50;", "IN;PU0,50;SP1;PD100,50;"},
        Case{"WindowOfThreeParametersChangesNothing",
             {},
             "IW0,0,100;SP1;PA-50,50;PD150,50;",
             "IN;PU-50,50;SP1;PD150,50;"},
        Case{"WindowOfNoWidthChangesNothing",
             {},
             "IW0,0,100,100;IW50,0,50,100;SP1;PA-50,50;PD150,50;",
             "IN;PU0,50;SP1;PD100,50;"},
        Case{"WindowWithoutParametersRestoresLimits",
             {},
             "IW0,0,100,100;IW;SP1;PA-50,50;PD150,50;",
             "IN;PU-50,50;SP1;PD150,50;"},
        Case{"WindowCornersSwapped", {}, "IW100,100,0,0;SP1;PA-50,50;PD150,50;", "IN;PU0,50;SP1;PD100,50;"},
        Case{"WindowClampedToPaperLimits",
             {},
             "IW-30000,-30000,30000,30000;SP1;PA-30000,0;PD30000,0;PU0,-30000;PD0,30000;",
             "IN;PU-22700,0;SP1;PD22700,0;PU0,-16220;PD0,16220;"},
        Case{"WindowIsNeverScaled",
             {},
             "IP0,0,1000,1000;SC0,10,0,10;IW0,0,5,5;SP1;PA0,0;PD10,0;",
             "IN;PU0,0;SP1;PD5,0;"},
        Case{"WindowUsesPaperLimitsOfA4", {"-a4"}, "SP1;PA-100,100;PD20000,100;", "IN;PU0,100;SP1;PD11040,100;"},
        Case{"PenOutOfRangeKeepsPen", {}, "SP1;SP9;SP-1;PA0,0;PD10,0;", "IN;PU0,0;SP1;PD10,0;"},
        Case{"PenFromIntegerPart", {}, "SP2.7;PA0,0;PD10,0;", "IN;PU0,0;SP2;PD10,0;"},
        Case{"RoundingHalvesUp", {}, "SP1;PA10.5,-10.5;PD20,20;", "IN;PU11,-10;SP1;PD20,20;"},
        Case{"PenUpOnlyLifts", {}, "SP1;PD10,0;PU;PA20,0;PD30,0;", "IN;PU0,0;SP1;PD10,0;PU20,0;PD30,0;"},
        Case{"PrOnlySwitchesToRelative", {}, "SP1;PA10,10;PR;PD5,5;", "IN;PU10,10;SP1;PD15,15;"},
        Case{"InResetsPenAndPosition", {}, "SP1;PA500,500;IN;PD10,0;SP2;PD20,0;", "IN;PU10,0;SP2;PD20,0;"},
        Case{"InEndsNoPage", {}, "SP1;PD10,0;IN;SP1;PD20,0;", "IN;PU0,0;SP1;PD10,0;PU0,0;PD20,0;"},
        Case{"DfKeepsPenPositionAndPenState", {}, "SP1;PD10,0;DF;PD20,0;", "IN;PU0,0;SP1;PD10,0;PD20,0;"},
        Case{"PageEndBetweenDrawings",
             {},
             "SP1;PA0,0;PD100,0;PG;PD100,100;",
             "IN;PU0,0;SP1;PD100,0;PU0,0;SP0;PG;IN;PU100,0;SP1;PD100,100;"},
        Case{"AfAndNrEndPagesLikePg",
             {},
             "SP1;PD1,0;AF;PD2,0;NR;PD3,0;",
             "IN;PU0,0;SP1;PD1,0;PU0,0;SP0;PG;IN;PU1,0;SP1;PD2,0;PU0,0;SP0;PG;"
             "IN;PU2,0;SP1;PD3,0;"},
        Case{"PageEndOnEmptyPageWritesNothing",
             {},
             "PG;SP1;PD1,0;PG;PG5;PD2,0;",
             "IN;PU0,0;SP1;PD1,0;PU0,0;SP0;PG;IN;PU1,0;SP1;PD2,0;"},
        // Option S moves the origin to the paper's lower-left corner once the window has cut the
        // stroke: every coordinate is at least 0, and nothing on the paper is lost.
        Case{"ShiftMovesOriginToLowerLeftCorner", {"-s"}, "SP1;PA0,0;PD100,0;", "IN;PU22700,16220;SP1;PD22800,16220;"},
        Case{"ShiftKeepsLeftAndLowerHalf",
             {"-a0s"},
             "PA-10000,-10000;SP1;PD-5000,-5000;",
             "IN;PU12700,6220;SP1;PD17700,11220;"},
        Case{"ShiftAfterClipping", {"-s"}, "SP1;PA-30000,0;PD100,0;", "IN;PU0,16220;SP1;PD22800,16220;"},
        Case{"ShiftOfA4IsNone", {"-s", "-a4"}, "SP1;PA10,10;PD100,10;", "IN;PU10,10;SP1;PD100,10;"},
        Case{
            "ShiftNearLimitDoesNotOverflow", {"-s"}, "SP1;PA-2147483000,0;PD100,0;", "IN;PU0,16220;SP1;PD22800,16220;"},
        Case{"ShiftOfA2", {"-sa2"}, "SP1;PA0,0;PD100,0;", "IN;PU11280,7320;SP1;PD11380,7320;"}),
    plovex_test::CaseName);

// Pen 0 draws nothing. The expected result is exit code 12 and no text at all, not even the IN
// that opens a page.
TEST(Coordinates, PenZeroDrawsNothingAndEndsWithTwelve) {
    const auto t = Translate("SP0;PA0,0;PD100,100;");
    EXPECT_EQ(t.code, 12);
    EXPECT_EQ(t.output, "");
}

// The stroke lies wholly left of the A0 limit -22700, so clipping removes all of it. It gives the
// same empty text and code 12 as a run with pen 0.
TEST(Coordinates, StrokeWhollyOutsideWindowWritesNothing) {
    const auto t = Translate("SP1;PA-30000,0;PD-25000,0;");
    EXPECT_EQ(t.code, 12);
    EXPECT_EQ(t.output, "");
}

}  // namespace
