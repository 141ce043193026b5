// The reader: mnemonics, numbers, separators, escapes, text commands and the diagnostics.
#include "Failure.h"
#include "Report.h"
#include "TranslatorTesting.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;
using plovex_test::Translate;

namespace {

using plovex_test::ExactOutput;
using plovex_test::Trailer;

// `body`: the output without the trailer the end of input adds.
struct Case : plovex_test::OutputCase {
    // The expected text is the body plus the trailer, so each row states only what its input
    // draws; here the body includes the page's opening "IN;".
    Case(const char* name, std::string input, const std::string& body)
        : OutputCase{name, {}, std::move(input), body + Trailer} {}
};

// Each row compares the whole output with the expected text, so dropped commands show by their
// absence: in ExponentEndsNumber, "PD1E3,5" draws nothing and only PD7,7 remains.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ExactOutput,
    testing::Values(
        Case{"LowerCase", "sp1;pa10,20;pd30,40;", "IN;PU10,20;SP1;PD30,40;"},
        Case{"BlankSeparatedPairs", "SP1;PD 10 20 30 40 ;", "IN;PU0,0;SP1;PD10,20;PD30,40;"},
        Case{"LineBreaksSeparate", "SP1;\r\nPD10,\r\n20\n;", "IN;PU0,0;SP1;PD10,20;"},
        Case{"MinusStartsNextNumber", "SP1;PD10-20;", "IN;PU0,0;SP1;PD10,-20;"},
        Case{"PlusSign", "SP1;PD+10,+20;", "IN;PU0,0;SP1;PD10,20;"},
        Case{"SeparatorsInsideMnemonic", "SP1;P D10,0;P-D20,0;P,D30,0;", "IN;PU0,0;SP1;PD10,0;PD20,0;PD30,0;"},
        Case{"NoTerminatorsNeeded", "SP1PA0,0PD10,10", "IN;PU0,0;SP1;PD10,10;"},
        Case{"FractionsWithoutIntegerDigits", "SP1;PA.5,-.25;PD10,10;", "IN;PU1,0;SP1;PD10,10;"},
        Case{"FractionDigitByDigit", "IP0,0,10000,10000;SC0,1,0,1;SP1;PA0.1234,-0.5;PD0.25,0.0001;",
             "IN;PU1234,-5000;SP1;PD2500,1;"},
        Case{"OddParameterEndsWithSingleExecution", "SP1;PD1,2,3;PD5,5;", "IN;PU0,0;SP1;PD1,2;PD5,5;"},
        Case{"ExponentEndsNumber", "SP1;PD1E3,5;PD7,7;", "IN;PU0,0;SP1;PD7,7;"},
        Case{"ParametersBeyondMaximumDropped", "SP1,5;PA0,0;PD10,0;", "IN;PU0,0;SP1;PD10,0;"},
        Case{"LettersAfterUnknownMnemonicFormCommands", "QQ1,SP1;PD5,0;", "IN;PU0,0;SP1;PD5,0;"},
        Case{"ZeroBytesSkipped", "SP1;P\0A0,0;\0PD10,0\0;"s, "IN;PU0,0;SP1;PD10,0;"},
        Case{"DigitsPast150Ignored", "SP1;PD" + std::string(148, '0') + "1234,5;", "IN;PU0,0;SP1;PD12,5;"},
        // Beyond 18 digits the value comes from the whole text, not from a 64-bit sum.
        Case{"IntegerOfTwentyDigitsUsesAllOfThem",
             "IP0,0,1,1;SC0,10000000000000000,0,1;SP1;"
             "PD12345678901234567890,0;PD98765432109876543210.5,0;",
             "IN;PU0,0;SP1;PD1235,0;PD9877,0;"},
        Case{"IntegerBeyond32BitsDoesNotWrap", "SP1;SP4294967298;PA0,0;PD10,0;", "IN;PU0,0;SP1;PD10,0;"},
        Case{"CoordinateBeyond32BitsIsClipped", "SP1;PD3000000000,0;PD-3000000000,0;",
             "IN;PU0,0;SP1;PD22700,0;PD-22700,0;"},
        // The corner is reached within the unit that truncating the window cut costs anyway.
        Case{"FarStrokeKeepsItsDirection", "SP1;PD1000000000000,1000000000000;", "IN;PU0,0;SP1;PD16219,16220;"},
        Case{"NearLimitCoordinatesClipWithoutOverflow", "SP1;PD-2147483000,0;PD0,0;", "IN;PU0,0;SP1;PD-22700,0;PD0,0;"},
        Case{"StrokeBeyondFloatRangeIsDropped", "SP1;PD" + std::string(40, '9') + ",0;PD10,10;PU5,5;PD10,10;",
             "IN;PU5,5;SP1;PD10,10;"},
        Case{"EscapeEndsAtLetterWithoutParameters", "\x1b.(SP1;PA0,0;PD10,0;", "IN;PU0,0;SP1;PD10,0;"},
        Case{"EscapeParametersRunToColon", "\x1b.I81;;17:SP1;PA0,0;PD10,0;", "IN;PU0,0;SP1;PD10,0;"},
        Case{"EscapeColonRightAfterLetter", "\x1b.@:SP1;PA0,0;PD10,0;", "IN;PU0,0;SP1;PD10,0;"},
        Case{"LabelEndsAtTerminator", "DT*;LBABC*SP1;PA0,0;PD10,0;", "IN;PU0,0;SP1;PD10,0;"},
        Case{"DefaultTerminatorIsEtx", "LBAB*SP1PD5,5\x03SP1;PA0,0;PD20,0;", "IN;PU0,0;SP1;PD20,0;"},
        Case{"DtSemicolonRestoresEtx", "DT*;DT;LBAB*SP1PA0,0PD10,0\x03SP1;PA0,0;PD20,0;", "IN;PU0,0;SP1;PD20,0;"},
        Case{"DtLineFeedRestoresEtx", "DT*;DT\n;LBAB*SP1PA0,0PD10,0\x03SP1;PA0,0;PD20,0;", "IN;PU0,0;SP1;PD20,0;"},
        Case{"DtEscapeKeepsTerminator", "DT*;DT\x1b;LBAB*SP1;PA0,0;PD10,0;", "IN;PU0,0;SP1;PD10,0;"},
        Case{"DfRestoresEtx", "DT*;DF;LBAB*SP1PA0,0PD10,0\x03SP1;PA0,0;PD20,0;", "IN;PU0,0;SP1;PD20,0;"},
        Case{"HighByteTerminator", "DT\xaa;LBxyz\xaaSP1;PA0,0;PD10,0;", "IN;PU0,0;SP1;PD10,0;"},
        Case{"BlankTerminator", "DT LBAB SP1;PA0,0;PD10,0;", "IN;PU0,0;SP1;PD10,0;"},
        Case{"BufferTextEndsAtTerminator", "BLabc;PD9,9\x03SP1;PA0,0;PD10,0;", "IN;PU0,0;SP1;PD10,0;"},
        Case{"SymbolCharacterConsumed", "SMSSP1;PA0,0;PD10,0;", "IN;PU0,0;SP1;PD10,0;"}),
    plovex_test::CaseName);

// The input is read in blocks of 16384 bytes: a number whose digits run across the end of a
// block, with a zero byte on either side of it, reads as if it were written in one piece.
TEST(InputBlocks, NumberAcrossTheirEnd) {
    constexpr std::size_t Block = 16384;
    for (std::size_t split = 1; split <= 5; ++split) {
        const std::string head = "SP1;PA0,0;PD";
        // The head and the padding fill Block - split - 1 bytes, so the first split digits end one
        // byte before the block boundary. For split = 1: 12 + 16370 bytes, digit '1' at 16382,
        // zero bytes at 16383 and 16384, on either side of the boundary.
        std::string input = head + std::string(Block - head.size() - split - 1, ' ');
        // The second std::string literal keeps its two zero bytes because of the s suffix; a plain
        // "\0\0" would insert nothing.
        input += "12345"s.insert(split, "\0\0"s) + ",678;";
        const auto t = Translate(input);
        EXPECT_EQ(t.output, "IN;PU0,0;SP1;PD12345,678;" + Trailer) << "split after " << split;
    }
}

// Each search resumes one past the start of the last match, so overlapping occurrences count too;
// a part that never occurs gives zero.
std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The drawing follows the commands under test, so its output shows that the run went on and still
// translated after them.
const std::string Drawing = "SP1;PA0,0;PD10,0;";

TEST(Reports, UnknownMnemonicOnceWithItsClass) {
    // Each mnemonic appears twice, so a count of one per mnemonic shows that repeats are not
    // reported again; XY and TL get different wording.
    const auto t = Translate("XY;XY;TL;TL;" + Drawing);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(CountOf(t.messages, "XY"), 1u) << t.messages;
    EXPECT_EQ(CountOf(t.messages, "not an HPGL instruction"), 1u) << t.messages;
    EXPECT_EQ(CountOf(t.messages, "TL"), 1u) << t.messages;
    EXPECT_EQ(CountOf(t.messages, "does not carry out"), 1u) << t.messages;
}

TEST(Reports, PresetMnemonicsAreSilent) {
    // These mnemonics must leave the diagnostics completely empty, not just give no error code.
    const auto t = Translate("OA;WD;VS10;AP;VN;" + Drawing);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.messages, "");
}

TEST(Reports, EscapeCharacterOnceAsHex) {
    // The literals are split so that E is not read as a further hex digit of "\x1b".
    const auto t = Translate(
        "\x1b"
        "E\x1b"
        "E" +
        Drawing);
    EXPECT_EQ(t.code, 0);
    // The repeated escape character is reported once, named by its code in hex.
    EXPECT_EQ(CountOf(t.messages, "45h"), 1u) << t.messages;
}

TEST(Reports, LongBufferTextOnce) {
    // A 200-character BL text draws nothing and yields a single "BL text" message.
    const auto t = Translate("BL" + std::string(200, 'a') + "\x03" + Drawing);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.output, "IN;PU0,0;SP1;PD10,0;" + Trailer);
    EXPECT_EQ(CountOf(t.messages, "BL text"), 1u) << t.messages;
}

// Mnemonics that are in neither the command table nor the preset list.
std::string UnknownMnemonics(int n) {
    std::string text;
    // The first 26 mnemonics are QA to QZ and the rest run from ZA, so 29 ends at ZC and 30 adds
    // ZD.
    for (int i = 0; i < n; ++i)
        text += i < 26 ? std::string{'Q', static_cast<char>('A' + i), ';'}
                       : std::string{'Z', static_cast<char>('A' + i - 26), ';'};
    return text;
}

TEST(Reports, TwentyNineMnemonicsFitTheList) {
    const auto t = Translate(UnknownMnemonics(29) + Drawing);
    EXPECT_EQ(t.code, 0) << t.messages;
    // All 29 distinct mnemonics are listed and the run still ends with code 0.
    EXPECT_EQ(CountOf(t.messages, "not an HPGL instruction"), 29u);
}

TEST(Reports, ThirtiethMnemonicIsReportedThenEndsRun) {
    const auto t = Translate(UnknownMnemonics(30) + Drawing);
    // The thirtieth distinct mnemonic ends the run with code 10, and ZD itself is reported before
    // the "Too many" message.
    EXPECT_EQ(t.code, 10);
    EXPECT_NE(t.messages.find("ZD"), std::string::npos) << t.messages;
    EXPECT_LT(t.messages.find("ZD"), t.messages.find("Too many")) << t.messages;
}

std::string Escapes(int n) {
    std::string text;
    const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // i must stay below 52, the length of chars; index 40, the 41st escape, is 'o'.
    for (int i = 0; i < n; ++i) text += std::string{'\x1b', chars[static_cast<std::size_t>(i)]};
    return text;
}

TEST(Reports, FortyEscapeCharactersFitTheList) {
    const auto t = Translate(Escapes(40) + Drawing);
    EXPECT_EQ(t.code, 0) << t.messages;
    // All 40 distinct escape characters are named and the run succeeds.
    EXPECT_EQ(CountOf(t.messages, "ESC"), 40u);
}

TEST(Reports, FortyFirstEscapeCharacterEndsRun) {
    const auto t = Translate(Escapes(41) + Drawing);
    // The 41st distinct escape character ends the run with code 11 after it is named.
    EXPECT_EQ(t.code, 11);
    EXPECT_NE(t.messages.find("6Fh"), std::string::npos) << t.messages;  // 'o', the 41st
}

// Reports outside a translation: an empty input, nothing read yet.
class ReportsAlone : public testing::Test {
  protected:
    // Members are built in declaration order, so source and diagnostics exist before the cursor
    // and the reports that use them.
    MemorySource source{""};
    StringDiagnostics diagnostics;
    InputCursor input{source, {}};
    Reports reports{diagnostics};
    // Reports must follow the cursor before any Report call in these tests.
    void SetUp() override { reports.Follow(input); }
};

TEST_F(ReportsAlone, CharacterSetNumberIsSigned) {
    // Byte 0x9c is 156 unsigned, but the report must show it as the signed value 156 - 256 = -100.
    reports.Report(ReportCharacterSet, "\x9c");
    EXPECT_NE(diagnostics.Text().find("-100"), std::string::npos) << diagnostics.Text();
}

TEST_F(ReportsAlone, UnknownKindIsInternalError) {
    int code = -1;
    try {
        // Kind 9 has no report text, so Report throws FatalExit, which PrintFatalMessage turns
        // into exit code 254.
        reports.Report(9, "");
    } catch (const FatalExit& failure) {
        code = PrintFatalMessage(diagnostics, failure, "in", "out");
    }
    const std::string& out = diagnostics.Text();
    EXPECT_EQ(code, 254);
    // " 9." appears at least twice, once in the report line and once in the exit message.
    EXPECT_GE(CountOf(out, " 9."), 2u) << out;  // the report line and the exit message
    EXPECT_NE(out.find("internal"), std::string::npos) << out;
}

}  // namespace
