// Rounding, clipping and the two output forms.
#include "Failure.h"
#include "OutputStage.h"
#include "Streams.h"
#include "TranslatorTesting.h"
#include "Writer.h"

#include <gtest/gtest.h>

using plovex_test::ExactOutput;
using plovex_test::Translate;

namespace {

// Halves round towards plus infinity, so -2.5 gives -2 but -2.6 gives -3. 0.49999997f must give 0,
// even though adding 0.5 in single precision would round that sum up to 1.0.
TEST(RoundCoord, HalvesGoUpwards) {
    const struct {
        float in;
        std::int32_t out;
    } cases[] = {{2.5f, 3},     {-2.5f, -2},      {-2.6f, -3}, {10.5f, 11},
                 {-10.5f, -10}, {0.49999997f, 0}, {-0.5f, 0},  {7.0f, 7}};
    for (const auto& c : cases) EXPECT_EQ(RoundCoord(c.in), c.out) << c.in;
}

// Values beyond the int32 range saturate at its ends, and NaN gives 0.
TEST(RoundCoord, SaturatesOutsideThirtyTwoBits) {
    EXPECT_EQ(RoundCoord(3e9f), INT32_MAX);
    EXPECT_EQ(RoundCoord(-3e9f), INT32_MIN);
    EXPECT_EQ(RoundCoord(std::numeric_limits<float>::quiet_NaN()), 0);
}

struct ClipCase {
    const char* name;
    IntSegment in;
    bool kept;
    IntSegment out;
};

class Clip : public testing::TestWithParam<ClipCase> {};

// These are the A0 paper limits also used by the translator state tests: ±22700 across and ±16220
// up.
const ClipRect A0Window{-22700, -16220, 22700, 16220};

// ClipSegment cuts `s` in place and returns whether any part is left. The end points are compared
// only for kept segments; the ends of a dropped one are not checked.
TEST_P(Clip, CutsInFixedOrder) {
    const ClipCase& c = GetParam();
    IntSegment s = c.in;
    ASSERT_EQ(ClipSegment(s, A0Window), c.kept);
    if (!c.kept) return;
    EXPECT_EQ(s.x0, c.out.x0);
    EXPECT_EQ(s.y0, c.out.y0);
    EXPECT_EQ(s.x1, c.out.x1);
    EXPECT_EQ(s.y1, c.out.y1);
}

// EndRightTruncates: the cut at x 22700 gives y = 10000 * 22700 / 30000 = 7566.67, which is kept
// as 7566. BothEndsCut: each end is cut to x ±22700 and then to y ±16220. PastTheCorner: the cut
// at x 22700 leaves y = 17000 - 1000 * 700 / 1500 = 16533, still above 16220, so nothing is kept.
// FarEndsDoNotOverflow: INT32_MAX - INT32_MIN does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Segments, Clip,
    testing::Values(ClipCase{"Inside", {0, 0, 100, 100}, true, {0, 0, 100, 100}},
                    ClipCase{
                        "OnTheEdgesIsInside", {-22700, -16220, 22700, 16220}, true, {-22700, -16220, 22700, 16220}},
                    ClipCase{"StartLeft", {-23000, 0, 0, 0}, true, {-22700, 0, 0, 0}},
                    // 7566.67 is truncated, not rounded.
                    ClipCase{"EndRightTruncates", {0, 0, 30000, 10000}, true, {0, 0, 22700, 7566}},
                    ClipCase{"StartRightTruncatesTowardsZero", {30000, -10000, 0, 0}, true, {22700, -7566, 0, 0}},
                    ClipCase{"BothEndsCut", {-30000, -30000, 30000, 30000}, true, {-16220, -16220, 16220, 16220}},
                    ClipCase{"CutBelowAndAbove", {100, -20000, 100, 20000}, true, {100, -16220, 100, 16220}},
                    ClipCase{"WhollyLeft", {-30000, 0, -25000, 100}, false, {}},
                    ClipCase{"WhollyAbove", {0, 17000, 100, 30000}, false, {}},
                    // Crosses neither edge pair alone but passes outside the corner.
                    ClipCase{"PastTheCorner", {22000, 17000, 23500, 16000}, false, {}},
                    ClipCase{"FarEndsDoNotOverflow", {INT32_MIN, 0, INT32_MAX, 0}, true, {-22700, 0, 22700, 0}}),
    [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

using plovex_test::OutputCase;

// In normal form, a stroke that starts where the last one ended, or where a pen change happened,
// needs no PU. The same pen is not selected twice, and PD10.2,0 rounds to 10,0, where the pen
// already stands, so it is dropped. Compact form (-c) drops the semicolons and writes steps after
// PDPR. From 110,220 to 140,215 to 134,222 the steps are 30,-5 and -6,7, written 30-5-6,7, because
// a minus sign already separates two numbers.
INSTANTIATE_TEST_SUITE_P(
    Strokes, ExactOutput,
    testing::Values(
        OutputCase{
            "SharedEndNeedsNoMove", {}, "SP1PA0,0PD100,0,100,100", "IN;PU0,0;SP1;PD100,0;PD100,100;PU0,0;SP0;PG;"},
        OutputCase{"PenChangeAtSamePointNeedsNoMove",
                   {},
                   "SP1PA0,0PD100,0SP2PD100,100",
                   "IN;PU0,0;SP1;PD100,0;SP2;PD100,100;PU0,0;SP0;PG;"},
        OutputCase{"SamePenIsNotSelectedAgain",
                   {},
                   "SP1PD10,0SP1PU20,0PD30,0",
                   "IN;PU0,0;SP1;PD10,0;PU20,0;PD30,0;PU0,0;SP0;PG;"},
        OutputCase{"ZeroLengthAtNewPointIsADot", {}, "SP1PA5,5PD5,5", "IN;PU5,5;SP1;PD5,5;PU0,0;SP0;PG;"},
        OutputCase{"ZeroLengthWhereOutputPenStandsIsDropped",
                   {},
                   "SP1PD10,0PD10,0PD10.2,0",
                   "IN;PU0,0;SP1;PD10,0;PU0,0;SP0;PG;"},
        OutputCase{"PenIsSelectedAgainOnEveryPage",
                   {},
                   "SP3PD1,0PG;PD2,0",
                   "IN;PU0,0;SP3;PD1,0;PU0,0;SP0;PG;IN;PU1,0;SP3;PD2,0;PU0,0;SP0;PG;"},
        OutputCase{"CompactPolyline", {"-c"}, "SP1PA0,0PD100,0,100,100", "INPUPA0,0SP1PDPR100,0,0,100PU0,0SP0PG;"},
        OutputCase{"CompactPenChangeOpensGroup",
                   {"-c"},
                   "SP1PA0,0PD100,0SP2PD100,100",
                   "INPUPA0,0SP1PDPR100,0SP2PDPR0,100PU0,0SP0PG;"},
        OutputCase{"CompactNegativeStepsNeedNoComma",
                   {"-c"},
                   "SP1PA100,200PD110,220,140,215,134,222",
                   "INPUPA100,200SP1PDPR10,20,30-5-6,7PU0,0SP0PG;"},
        OutputCase{"CompactMoveOpensGroup",
                   {"-c"},
                   "SP1PA5,-5PD6,-6PU10,10PD11,11",
                   "INPUPA5-5SP1PDPR1-1PUPA10,10PDPR1,1PU0,0SP0PG;"}),
    plovex_test::CaseName);

// Arc records come from the arc commands under option F; their text is fixed here.
std::string Format(WriterState& w, const OutputRecord& record) {
    // FormatRecord writes into `text`, and its result is taken as the length of the returned
    // string.
    char text[RecordTextSize];
    return {text, FormatRecord(w, record, text)};
}

// A normal arc is PD; followed by AA with the centre and a sweep given to one decimal. A minus
// sign needs no comma before it, as in 100-200-45.5.
TEST(ArcText, NormalForm) {
    WriterState w = MakeWriterState(false);
    ArcRecord arc;
    arc.CentreRounded = {100, 200};
    arc.Sweep = 90;
    EXPECT_EQ(Format(w, {RecordArc, 0, 0, 0, &arc}), "PD;AA100,200,90.0;");
    arc.CentreRounded = {100, -200};
    arc.Sweep = -45.5f;
    EXPECT_EQ(Format(w, {RecordArc, 0, 0, 0, &arc}), "PD;AA100-200-45.5;");
}

// In compact form the arc's rounded end, 50,60, becomes the origin of the next relative group. The
// draw to 55,58 is therefore written as the step 5,-2.
TEST(ArcText, CompactFormMovesRelativeOrigin) {
    WriterState w = MakeWriterState(true);
    ArcRecord arc;
    arc.CentreRounded = {-7, 3};
    arc.Sweep = 360;
    arc.EndRounded = {50, 60};
    EXPECT_EQ(Format(w, {RecordArc, 0, 0, 0, &arc}), "PDAA-7,3,360.0");
    // A draw after the arc opens a new relative group measured from the arc's end.
    EXPECT_EQ(Format(w, {RecordDraw, 0, 55, 58}), "PDPR5-2");
}

// The end record yields an empty string, so it adds nothing to the output.
TEST(ArcText, EndRecordHasNoText) {
    WriterState w = MakeWriterState(false);
    EXPECT_EQ(Format(w, {RecordEnd}), "");
}

// Kind 7 is no known record kind. WriteRecord throws FatalExit, and PrintFatalMessage turns it
// into code 252 with a message that names the kind and says "internal".
TEST(WriteRecord, UnknownKindIsInternalError) {
    StringSink sink;
    Writer writer(sink, {}, false);
    StringDiagnostics diagnostics;
    // If nothing is thrown, -1 stays, and the check for 252 fails.
    int code = -1;
    try {
        writer.WriteRecord({7});
    } catch (const FatalExit& failure) {
        code = PrintFatalMessage(diagnostics, failure, "in", "out");
    }
    const std::string& out = diagnostics.Text();
    EXPECT_EQ(code, 252);
    EXPECT_NE(out.find(" 7."), std::string::npos) << out;
    EXPECT_NE(out.find("internal"), std::string::npos) << out;
}

}  // namespace
