// Circles and arcs: exact output text where the commands fix it (paper A0), geometric checks where
// float rounding makes the exact points incidental.
#include "TranslatorTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using plovex_test::Translate;

namespace {

using plovex_test::ExactOutput;
using plovex_test::Trailer;

// P1-P2 diagonal of 10000 units: LT2 is a pattern of 400, dashes of 200.
const std::string Diagonal10000 = "IP0,0,6000,8000;";

using Case = plovex_test::OutputCase;

std::string Page(const std::string& body) {
    return "IN;" + body + Trailer;
}

INSTANTIATE_TEST_SUITE_P(
    Chords, ExactOutput,
    testing::Values(
        Case{"ChordAngle200Gives160", {}, "SP1;CI100,200;", Page("PU100,0;SP1;PD-50,87;PD-50,-87;PD100,0;")},
        Case{"NegativeChordAngleCounts", {}, "SP1;CI100,-90;", Page("PU100,0;SP1;PD0,100;PD-100,0;PD0,-100;PD100,0;")},
        Case{"NegativeRadiusStartsOppositeSide",
             {},
             "SP1;CI-100,90;",
             Page("PU-100,0;SP1;PD0,-100;PD100,0;PD0,100;PD-100,0;")},
        // Drawn with the pen up; the pen is back at the centre afterwards.
        Case{"CircleAlwaysDrawnThenBackAtCentre",
             {},
             "SP1;PA500,500;CI100,90;PD600,600;",
             Page("PU600,500;SP1;PD500,600;PD400,500;PD500,400;PD600,500;PU500,500;"
                  "PD600,600;")},
        Case{"IgnoredCommandsChangeNothing",
             {},
             "SP1;PA100,100;PD;AA100,100,90;AR0,0,90;AA0,0,0;AA0,0,720;AA0,0,-720;"
             "AA0,0;AR5,5;CI;PR100,0;",
             Page("PU100,100;SP1;PD200,100;")},
        // A sweep beyond the float range reduces to no angle at all.
        Case{"SweepBeyondFloatRangeIgnored",
             {},
             "SP1;PA100,100;PD;AR5,5," + std::string(45, '9') + ";PR100,0;",
             Page("PU100,100;SP1;PD200,100;")},
        // -1080.5 reduces to -0.5: one clockwise chord.
        Case{"SweepReducedKeepingSign", {}, "SP1;PA0,0;PD;AR10000,0,-1080.5;", Page("PU0,0;SP1;PD0,87;")},
        Case{"FullTurnInThreeChords",
             {},
             "SP1;PA0,0;PD;AR10000,0,360,120;",
             Page("PU0,0;SP1;PD15000,-8660;PD15000,8660;PD0,0;")},
        // The moves to the circle's start and back to its centre leave the pattern where it was:
        // the dash begun on the line runs on around the circle.
        Case{"DashedLineRunsOnIntoCircle",
             {},
             Diagonal10000 + "LT2;SP1;PA0,0;PD300,0;CI100,90;",
             Page("PU0,0;SP1;PD200,0;PU329,71;PD300,100;PD200,0;PD212,-12;PU354,-46;PD400,0;")},
        Case{"ArcWithPenUpOnlyMoves", {}, "SP1;PA0,0;AR100,0,90;PD;PR0,0;", Page("PU100,-100;SP1;PD100,-100;")}),
    plovex_test::CaseName);

INSTANTIATE_TEST_SUITE_P(
    NativeArcs, ExactOutput,
    testing::Values(
        // The pen stays at the rounded end: a zero-length stroke there adds nothing.
        Case{"NegativeCentreYAndSweepDropCommas",
             {"-f"},
             "SP1;PA100,-100;PD;AA100,-200,-45.5;PR0,0;",
             Page("PU100,-100;SP1;PD;AA100-200-45.5;")},
        Case{"CircleShiftedChordAngleIgnored",
             {"-fs"},
             "SP1;CI100,10;",
             Page("PU22800,16220;SP1;PD;AA22700,16220,360.0;")},
        Case{"CompactForm",
             {"-cf"},
             "SP1;PA0,0;PD;AR100,0,90;PD0,0;",
             "INPUPA0,0SP1PDAA100,0,90.0PDPR-100,100PU0,0SP0PG;"},
        Case{"EachPageOpenedAndPenSelectedAgain",
             {"-f"},
             "SP1;CI100;PG;CI100;",
             Page("PU100,0;SP1;PD;AA0,0,360.0;") + Page("PU100,0;SP1;PD;AA0,0,360.0;")},
        Case{"PenUpOnlyMovesToEnd", {"-f"}, "SP1;PA0,0;AR100,0,90;PD;PR0,0;", Page("PU100,-100;SP1;PD100,-100;")},
        Case{"PenZeroOnlyMovesToEnd", {"-f"}, "PA0,0;PD;AR100,0,90;SP1;PR10,0;", Page("PU100,-100;SP1;PD110,-100;")},
        Case{"CircleRoundingToCentreIsStraight", {"-f"}, "SP1;CI0.4;", Page("PU0,0;SP1;PD0,0;")},
        Case{"ArcStartRoundingToCentreIsStraight", {"-f"}, "SP1;PA10.4,0;PD;AR-0.4,0,180;", Page("PU10,0;SP1;PD10,0;")},
        // Its centre and end do not fit the output's coordinates: the pen only moves.
        Case{"ArcBeyondOutputRangeNotWritten",
             {"-fs"},
             "SP1;PA0,0;PD;AR3000000000,0,90;PU0,0;PD10,0;",
             Page("PU22700,16220;SP1;PD22710,16220;")},
        Case{"NeverClipped",
             {"-f"},
             "SP1;IW0,0,100,100;PA500,500;CI0.3;CI1000;",
             Page("PU500,500;SP1;PD500,500;PU1500,500;PD;AA500,500,360.0;")},
        // A dash of 100 before the arc; after it the pattern starts again: a whole dash of 200.
        Case{"PatternRestartsAfterArc",
             {"-f"},
             Diagonal10000 + "LT2;SP1;PA0,0;PD100,0;AR0,1000,90;PR300,0;",
             Page("PU0,0;SP1;PD100,0;PD;AA100,1000,90.0;PD1300,1000;")},
        // X factor 2, Y factor 1: the end lies on the circle of radius 200 in plotter space.
        Case{"EndOnCircleInPlotterSpace",
             {"-f"},
             "IP0,0,2000,1000;SC0,1000,0,1000;SP1;PA0,0;PD;AA100,0,90;PR10,0;",
             Page("PU0,0;SP1;PD;AA200,0,90.0;PD220,-200;")}),
    plovex_test::CaseName);

// ---- geometry of chord output ------------------------------------------------------------

struct Point {
    double x, y;
};

struct PenMove {
    bool down;
    Point to;
};

// The PU and PD moves of a normal-form output, without the page trailer.
std::vector<PenMove> Moves(std::string text) {
    std::vector<PenMove> moves;
    if (text.size() >= Trailer.size() && text.compare(text.size() - Trailer.size(), Trailer.size(), Trailer) == 0)
        text.resize(text.size() - Trailer.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(';', at);
        const std::string item = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        long x = 0, y = 0;
        if (std::sscanf(item.c_str(), "PU%ld,%ld", &x, &y) == 2)
            moves.push_back({false, {double(x), double(y)}});
        else if (std::sscanf(item.c_str(), "PD%ld,%ld", &x, &y) == 2)
            moves.push_back({true, {double(x), double(y)}});
    }
    return moves;
}

double Distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

int DrawCount(const std::vector<PenMove>& moves) {
    int n = 0;
    for (const PenMove& m : moves) n += m.down ? 1 : 0;
    return n;
}

// Chord counts from the chord-angle rule; radius 10000, so that no chord rounds to nothing.
TEST(ChordPlan, ChordCounts) {
    struct Count {
        const char* command;
        int chords;
    };
    for (const Count& c :
         {Count{"CI10000;", 72}, Count{"CI10000,0;", 1000}, Count{"CI10000,200;", 3}, Count{"CI10000,-90;", 4},
          Count{"CI10000,350;", 36}, Count{"CI10000,-10;", 36}, Count{"CI10000,180;", 2}, Count{"CI10000,0.05;", 1000},
          Count{"CI10000,0.2;", 1800}, Count{"CI10000,720.5;", 720}, Count{"PD;AR10000,0,100;", 20},
          Count{"PD;AR10000,0,7;", 2}, Count{"PD;AR10000,0,-100,30;", 4}}) {
        SCOPED_TRACE(c.command);
        const auto moves = Moves(Translate(std::string("SP1;PA0,0;") + c.command).output);
        EXPECT_EQ(DrawCount(moves), c.chords);
    }
}

TEST(Circle, ClosedPolygonOnTheCircleThenBackAtCentre) {
    const auto moves = Moves(Translate("SP1;PA0,0;CI1000;PD10,10;").output);
    ASSERT_EQ(moves.size(), 75u);
    EXPECT_FALSE(moves[0].down);
    EXPECT_EQ(moves[0].to.x, 1000);
    EXPECT_EQ(moves[0].to.y, 0);
    for (int i = 1; i <= 72; ++i) {
        EXPECT_TRUE(moves[i].down);
        EXPECT_NEAR(Distance(moves[i].to, {0, 0}), 1000, 1) << i;
    }
    EXPECT_EQ(moves[72].to.x, 1000);
    EXPECT_EQ(moves[72].to.y, 0);
    // The next stroke starts at the centre.
    EXPECT_FALSE(moves[73].down);
    EXPECT_EQ(moves[73].to.x, 0);
    EXPECT_EQ(moves[73].to.y, 0);
}

// Arcs turn around their centre by the sweep; the end is where the last chord ends.
TEST(Arc, EndsWhereTheSweepTakesIt) {
    struct ArcCase {
        const char* input;
        Point centre;
        Point end;
        int chords;
    };
    for (const ArcCase& c : {ArcCase{"PA1000,0;PD;AA0,0,400;", {0, 0}, {766.04, 642.79}, 8},
                             ArcCase{"PA0,0;PD;AR1000,0,-90;", {1000, 0}, {1000, 1000}, 18},
                             ArcCase{"PA0,0;PD;AR1000,0,90;", {1000, 0}, {1000, -1000}, 18},
                             ArcCase{"IP0,0,1000,1000;SC0,100,0,100;PA10,0;PD;AA0,0,-90;", {0, 0}, {0, -100}, 18}}) {
        SCOPED_TRACE(c.input);
        const auto moves = Moves(Translate(std::string("SP1;") + c.input).output);
        ASSERT_EQ(DrawCount(moves), c.chords);
        const double radius = Distance(moves[0].to, c.centre);
        for (const PenMove& m : moves) EXPECT_NEAR(Distance(m.to, c.centre), radius, 1);
        EXPECT_NEAR(moves.back().to.x, c.end.x, 1);
        EXPECT_NEAR(moves.back().to.y, c.end.y, 1);
    }
}

// The rotation runs in user units: X factor 2 and Y factor 1 give an ellipse 2:1.
TEST(Circle, UnequalFactorsGiveEllipse) {
    const auto moves = Moves(Translate("IP0,0,2000,1000;SC0,1000,0,1000;SP1;PA0,0;CI1000;").output);
    ASSERT_EQ(DrawCount(moves), 72);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const PenMove& m : moves) {
        EXPECT_NEAR(std::pow(m.to.x / 2000, 2) + std::pow(m.to.y / 1000, 2), 1, 0.002);
        minX = std::fmin(minX, m.to.x);
        maxX = std::fmax(maxX, m.to.x);
        minY = std::fmin(minY, m.to.y);
        maxY = std::fmax(maxY, m.to.y);
    }
    EXPECT_NEAR(minX, -2000, 1);
    EXPECT_NEAR(maxX, 2000, 1);
    EXPECT_NEAR(minY, -1000, 1);
    EXPECT_NEAR(maxY, 1000, 1);
}

// A negative X factor mirrors the circle: it starts on the left and runs clockwise.
TEST(Circle, NegativeFactorMirrors) {
    const auto moves = Moves(Translate("IP0,0,2000,1000;SC1000,0,0,1000;SP1;PA500,0;CI100;").output);
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves[0].to.x, 1000 - 200);
    EXPECT_EQ(moves[0].to.y, 0);
    EXPECT_GT(moves[1].to.y, 0);
    EXPECT_GT(moves[1].to.x, moves[0].to.x);
}

// Path length of each dash: a run of draws after a move.
std::vector<double> DashLengths(const std::vector<PenMove>& moves) {
    std::vector<double> dashes;
    Point at{0, 0};
    for (const PenMove& m : moves) {
        if (!m.down)
            dashes.push_back(0);
        else if (!dashes.empty())
            dashes.back() += Distance(at, m.to);
        at = m.to;
    }
    return dashes;
}

// The dashes run on from chord to chord (each chord is shorter than a dash) without restarting.
TEST(DashedArcs, PatternRunsAroundCircle) {
    const auto moves = Moves(Translate(Diagonal10000 + "LT2;SP1;PA0,0;CI1000;").output);
    const auto dashes = DashLengths(moves);
    // The 72-gon is 6281 long: 15 whole patterns of 400, a last dash and a gap of 81.
    ASSERT_EQ(dashes.size(), 16u);
    for (std::size_t i = 0; i < dashes.size(); ++i) EXPECT_NEAR(dashes[i], 200, 3) << i;
}

// A dash begun by a pen-down line goes on along the arc that follows.
TEST(DashedArcs, PatternRunsOnFromLineIntoArc) {
    const auto moves = Moves(Translate(Diagonal10000 + "LT2;SP1;PA0,0;PD100,0;AA100,1000,30;").output);
    const auto dashes = DashLengths(moves);
    ASSERT_EQ(dashes.size(), 2u);
    EXPECT_NEAR(dashes[0], 200, 3);  // 100 on the line, 100 on the arc
    EXPECT_NEAR(dashes[1], 200, 3);  // the arc is 523 long: 100 dash, 200 gap, 200 dash, 23 gap
}

}  // namespace
