// The command line: option groups in any position, the two paths.
#include "Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row gives a command line and, where valid is true, the paper size and the three output
// flags the parser must produce; the defaults of zero and false stand for a command line that sets
// none of them.
struct Case {
    const char* name;
    std::vector<const char*> args;  // after the program name
    bool valid;
    int paper = 0;
    bool compact = false, arcs = false, shift = false;
};

class CommandLine : public testing::TestWithParam<Case> {};

TEST_P(CommandLine, Parses) {
    const Case& c = GetParam();
    std::vector<const char*> argv{"plovex"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    TranslatorOptions o;
    // ParseOptions gets argv with the program name first, as main would pass it; when it refuses
    // the line, none of the fields of o are checked.
    ASSERT_EQ(ParseOptions(static_cast<int>(argv.size()), argv.data(), o), c.valid);
    if (!c.valid) return;
    // Every valid row uses the paths "in" and "out", so these checks show that the paths are found
    // wherever the option groups stand among them.
    EXPECT_STREQ(o.InputPath, "in");
    EXPECT_STREQ(o.OutputPath, "out");
    EXPECT_EQ(o.PaperSize, c.paper);
    EXPECT_EQ(o.CompactOutput, c.compact);
    EXPECT_EQ(o.ArcOutput, c.arcs);
    EXPECT_EQ(o.ShiftOutput, c.shift);
}

// Each test takes its name from its row, so a failure points at the command line; the rows from
// PaperDigitOutOfRange on must all be refused.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    testing::Values(Case{"ViewerForm", {"-a0", "in", "out"}, true}, Case{"PathsOnly", {"in", "out"}, true},
                    Case{"SlashGroups", {"/A4/c", "in", "out"}, true, 4, true},
                    Case{"SeveralLettersInOneGroup", {"-a3cf", "in", "out"}, true, 3, true, true},
                    Case{"EitherCase", {"-A2S", "in", "out"}, true, 2, false, false, true},
                    Case{"OptionsAfterPaths", {"in", "out", "-a2"}, true, 2},
                    Case{"OptionsBetweenPaths", {"in", "-s", "out"}, true, 0, false, false, true},
                    Case{"DoubleDash", {"--a1", "in", "out"}, true, 1},
                    Case{"LastPaperWins", {"-a1", "-a3", "in", "out"}, true, 3},
                    Case{"PaperDigitOutOfRange", {"-A5", "in", "out"}, false},
                    Case{"PaperWithoutDigit", {"-a", "in", "out"}, false},
                    Case{"PaperLetterThenOther", {"-ac", "in", "out"}, false},
                    Case{"UnknownLetter", {"-x", "in", "out"}, false}, Case{"OnePath", {"-a0", "in"}, false},
                    Case{"ThreePaths", {"in", "out", "more"}, false}, Case{"NoArguments", {}, false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Absolute paths begin with "/"; they must reach the program as paths.
TEST(CommandLine, SlashArgumentThatIsNoOptionGroupIsAPath) {
    // "/tmp/plot.plt" begins with a slash like the option group "/A4/c" in SlashGroups, yet it
    // must be taken as the input path.
    const char* argv[] = {"plovex", "-a0", "/tmp/plot.plt", "/tmp/plot.zvk"};
    TranslatorOptions o;
    ASSERT_TRUE(ParseOptions(4, argv, o));
    EXPECT_STREQ(o.InputPath, "/tmp/plot.plt");
    EXPECT_STREQ(o.OutputPath, "/tmp/plot.zvk");
}

}  // namespace
