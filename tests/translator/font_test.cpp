// The stroke font as data: the rows whose designs are fixed, the set
// directory, which codes each set overrides and with which spacing, and that
// every glyph is well formed and stays on the grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Font.h"

namespace {

// Short aliases for the two mark values, so the design rows below read as the bytes they store.
constexpr int D = kPenDownMark;
constexpr int U = kPenUpMark;

// Bytes of a glyph up to and including its end mark.
std::vector<int> BytesOf(Glyph glyph) {
    // The first two bytes are the header (a spacing flag and a zero) and are copied as they are,
    // so a blank glyph yields just the header plus the end pair: four bytes, as the space row
    // expects.
    std::vector<int> bytes{glyph[0], glyph[1]};
    for (const std::int8_t* p = glyph + 2;; p += 2) {
        bytes.push_back(p[0]);
        bytes.push_back(p[1]);
        // Only a pair with both bytes zero ends the glyph; in the 'L' row the pair (0,32) has a
        // zero dx and is still copied as a move.
        if (p[0] == 0 && p[1] == 0) {
            return bytes;
        }
    }
}

// The End step itself is not collected, so a blank glyph gives an empty vector, which the space,
// DEL and silent-code tests rely on.
std::vector<GlyphStep> StepsOf(Glyph glyph) {
    std::vector<GlyphStep> steps;
    GlyphReader reader(glyph);
    for (GlyphStep step = reader.Next(); step.Kind != GlyphStepKind::End; step = reader.Next()) {
        steps.push_back(step);
    }
    return steps;
}

// "39 92 95-96 123-126" -> the codes it names.
std::set<int> Codes(const std::string& text) {
    std::set<int> codes;
    std::istringstream in(text);
    for (std::string item; in >> item;) {
        const auto dash = item.find('-');
        // substr(0, npos) takes the whole item when there is no dash; "95-96" splits at index 2
        // into 95 and 96. An empty string gives an empty set, and a reversed range such as "96-95"
        // gives nothing.
        const int first = std::stoi(item.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
        for (int code = first; code <= last; ++code) {
            codes.insert(code);
        }
    }
    return codes;
}

// Turns a set number into its directory position and then into that entry's glyph table; set 30,
// for example, is entry 10.
const Glyph* TableOf(int setNumber) {
    const int entry = FindFontSet(setNumber);
    EXPECT_GE(entry, 0) << "set " << setNumber;
    return FontSetDirectory[entry].Glyphs;
}

TEST(FontRows, FixedDesignsAreExact) {
    struct Row {
        int set;
        int code;
        std::vector<int> bytes;
    };
    // Each row is the header, then (dx,dy) pairs, then (0,0). In 'L' the pen moves up to (0,32)
    // before D, draws down to the origin, then draws 32 right. The header's first byte is 2 for
    // set 1's grave accent, which kLayouts lists as overstrike, and 1 for set 5's 'A', listed as
    // in place.
    const Row rows[] = {
        {0, 'A', {0, 0, D, 0, 16, 32, 16, -32, U, 0, -4, 8, D, 0, -24, 0, 0, 0}},
        {0, 'L', {0, 0, 0, 32, D, 0, 0, -32, 32, 0, 0, 0}},
        {0, 'T', {0, 0, 0, 32, D, 0, 32, 0, U, 0, -16, 0, D, 0, 0, -32, 0, 0}},
        {0, '1', {0, 0, 8, 20, D, 0, 12, 12, 0, -32, U, 0, -12, 0, D, 0, 20, 0, 0, 0}},
        {0, '7', {0, 0, 0, 32, D, 0, 32, 0, -24, -32, 0, 0}},
        {0, '.', {0, 0, 15, 0, D, 0, 0, 2, 3, 0, 0, -2, -3, 0, 0, 0}},
        {0, '-', {0, 0, 0, 16, D, 0, 32, 0, 0, 0}},
        {0, '_', {0, 0, 0, -6, D, 0, 48, 0, 0, 0}},
        {0, ' ', {0, 0, 0, 0}},
        {0, 127, {0, 0, 0, 0}},
        {1, '`', {2, 0, 10, 38, D, 0, 12, -8, 0, 0}},
        {5, 'A', {1, 0, D, 0, 0, 12, -16, 0, 0, -24, 32, 0, 0, 24, -16, 0, 0, 0}},
    };
    // Tables are indexed from kFontFirstCode, so code 127 (DEL) is the last row checked.
    for (const Row& row : rows) {
        EXPECT_EQ(BytesOf(TableOf(row.set)[row.code - kFontFirstCode]), row.bytes)
            << "set " << row.set << " code " << row.code;
    }
}

TEST(FontDirectory, TwentySetsInOrderThenTheEndMark) {
    // Sets 0 to 9 fill entries 0 to 9, then sets 30 to 39 fill entries 10 to 19, so a set number
    // is not a position.
    const int order[kFontSetCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
    for (int entry = 0; entry < kFontSetCount; ++entry) {
        EXPECT_EQ(FontSetDirectory[entry].SetNumber, order[entry]) << "entry " << entry;
        EXPECT_NE(FontSetDirectory[entry].Glyphs, nullptr) << "entry " << entry;
    }
    // The cast compares only the low byte of the terminator's set number, whatever the field's
    // signedness.
    EXPECT_EQ(static_cast<std::uint8_t>(FontSetDirectory[kFontSetCount].SetNumber), 0x81);
    EXPECT_EQ(FontSetDirectory[kFontSetCount].Glyphs, nullptr);
}

TEST(FontDirectory, FindFontSetWalksToTheEndMark) {
    struct Case {
        long number;
        int entry;
    };
    // -127 and 129 both have 0x81 as their low byte, the same byte as the end mark, and must still
    // come back as -1.
    const Case cases[] = {
        {0, 0},    {9, 9},     {30, 10},   {39, 19},  // found: its position, not its number
        {10, -1},  {29, -1},   {40, -1},   {-1, -1},  // gaps and neighbours of real sets
        {126, -1}, {-126, -1}, {-127, -1}, {129, -1}  // the end mark itself is no set
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindFontSet(c.number), c.entry) << "set " << c.number;
    }
    // FontGlyph takes a directory position, not a set number: entry 10 here is set 30.
    EXPECT_EQ(FontGlyph(10, 'A'), FontSetDirectory[10].Glyphs['A' - kFontFirstCode]);
}

// Which codes each set draws differently from set 0, and the spacing flags
// other than 0 among them; every other code shares set 0's glyph object.
struct SetLayout {
    // The set number; the three strings that follow are code lists in the form Codes() parses.
    int set;
    const char* own;
    const char* inPlace;
    const char* overstrike;
};

// For example, set 5 owns 65-81 and 97-122, draws 65-81 in place and overstrikes only with 101;
// all its other codes must be set 0's own pointers.
const SetLayout kLayouts[] = {
    {0, "", "", ""},
    {1, "39 92 94-96 123-126", "", "95 96 126"},
    {2, "35 39 92 94-96 123-126", "", "39 94 95 96 123 124 125"},
    {3, "35 91-95 123-126", "", "95 123-126"},
    {4, "35 39 92 94 95 123-126", "", "39 94 95 123-126"},
    {5, "65-81 97-122", "65-81", "101"},
    {6, "92 126", "", ""},
    {7, "33-126", "49 50 114-117", ""},
    {8, "33-126", "96-126", ""},
    {9, "36 126", "", ""},
    {30, "36 91-93 123-126", "", ""},
    {31, "36 64 91-94 96 123-126", "", ""},
    {32, "91-93 123-126", "", ""},
    {33, "64 91-93 123-126", "", ""},
    {34, "35 64 91-93 123-126", "", ""},
    {35, "35 126", "", ""},
    {36, "35 64 91-93 96 123-126", "", ""},
    {37, "35 64 91-93 123-125", "", ""},
    {38, "64 91-93 123-126", "", ""},
    {39, "35 91-93 123-126", "", ""},
};

// Sharing is checked by pointer identity: an owned code must hold a different object from set 0's,
// and any other code must hold the very same one.
TEST(FontSets, OwnGlyphsAndSpacingFollowTheLayout) {
    const Glyph* base = TableOf(0);
    for (const SetLayout& layout : kLayouts) {
        const Glyph* table = TableOf(layout.set);
        const std::set<int> own = Codes(layout.own);
        const std::set<int> inPlace = Codes(layout.inPlace);
        const std::set<int> overstrike = Codes(layout.overstrike);
        for (int code = kFontFirstCode; code <= kFontLastCode; ++code) {
            const Glyph glyph = table[code - kFontFirstCode];
            ASSERT_NE(glyph, nullptr) << "set " << layout.set << " code " << code;
            if (own.count(code)) {
                EXPECT_NE(glyph, base[code - kFontFirstCode]) << "set " << layout.set << " code " << code;
            } else {
                EXPECT_EQ(glyph, base[code - kFontFirstCode]) << "set " << layout.set << " code " << code;
            }
            // Overstrike is tested first, so a code listed under both overstrike and in place
            // would be expected to overstrike.
            const int flag = overstrike.count(code) ? kSpacingOverstrike
                             : inPlace.count(code)  ? kSpacingInPlace
                                                    : kSpacingAdvance;
            EXPECT_EQ(SpacingOf(glyph), flag) << "set " << layout.set << " code " << code;
        }
    }
}

TEST(FontSets, SpaceAndDelAdvanceWithoutDrawingInEverySet) {
    // Loops over directory positions, which is what FontGlyph takes, so every set is covered
    // without its number.
    for (int entry = 0; entry < kFontSetCount; ++entry) {
        for (int code : {32, 127}) {
            const Glyph glyph = FontGlyph(entry, code);
            EXPECT_EQ(SpacingOf(glyph), kSpacingAdvance) << "entry " << entry << " code " << code;
            EXPECT_TRUE(StepsOf(glyph).empty()) << "entry " << entry << " code " << code;
        }
    }
}

// In sets 7 and 8 the in-place codes are silent: they neither draw nor move.
const char* SilentCodes(const SetLayout& layout) {
    // Only sets 7 and 8 treat in-place codes as silent; set 5's in-place markers still draw and
    // are checked below.
    return layout.set == 7 || layout.set == 8 ? layout.inPlace : "";
}

TEST(FontSets, SilentCodesOfSets7And8HaveNoSteps) {
    for (const SetLayout& layout : kLayouts) {
        for (int code : Codes(SilentCodes(layout))) {
            const Glyph glyph = TableOf(layout.set)[code - kFontFirstCode];
            EXPECT_TRUE(StepsOf(glyph).empty()) << "set " << layout.set << " code " << code;
        }
    }
}

// Every glyph but the blank ones draws a line: a design made only of pen-up
// moves would print nothing.
TEST(FontGlyphs, EveryVisibleCodeDraws) {
    for (const SetLayout& layout : kLayouts) {
        const Glyph* table = TableOf(layout.set);
        const std::set<int> silent = Codes(SilentCodes(layout));
        // Space (32) and DEL (127) are left out because they are meant to be blank.
        for (int code = 33; code <= 126; ++code) {
            if (silent.count(code)) {
                continue;
            }
            const auto steps = StepsOf(table[code - kFontFirstCode]);
            // A move only draws after a pen-down, so the search starts there; the opening move of
            // 'L' to (0,32) happens with the pen up and does not count.
            const auto down = std::find_if(steps.begin(), steps.end(),
                                           [](const GlyphStep& s) { return s.Kind == GlyphStepKind::PenDown; });
            const bool draws =
                std::any_of(down, steps.end(), [](const GlyphStep& s) { return s.Kind == GlyphStepKind::Move; });
            EXPECT_TRUE(draws) << "set " << layout.set << " code " << code;
        }
    }
}

// A set of pointers keeps each shared set-0 glyph once, so later checks see every distinct object
// exactly once.
std::set<Glyph> AllGlyphs() {
    std::set<Glyph> glyphs;
    for (int entry = 0; entry < kFontSetCount; ++entry) {
        for (int code = kFontFirstCode; code <= kFontLastCode; ++code) {
            glyphs.insert(FontGlyph(entry, code));
        }
    }
    return glyphs;
}

TEST(FontGlyphs, WellFormedAndInsideTheGrid) {
    for (Glyph glyph : AllGlyphs()) {
        const std::vector<int> bytes = BytesOf(glyph);
        // Reaching 256 bytes means no (0,0) pair was found in range, so the checks on the rest of
        // this glyph are not run.
        ASSERT_LT(bytes.size(), 256u) << "glyph without an end mark?";
        EXPECT_EQ(bytes[1], 0);
        EXPECT_TRUE(bytes[0] >= kSpacingAdvance && bytes[0] <= kSpacingOverstrike);
        int x = 0;
        int y = 0;
        // The condition i + 2 < size stops before the final (0,0) pair, which is not a move.
        for (std::size_t i = 2; i + 2 < bytes.size(); i += 2) {
            const int dx = bytes[i];
            const int dy = bytes[i + 1];
            // Marks are recognised by dx alone, as the reader does. The position adds up only real
            // moves: 'A' goes to (16,32), then (32,0), and after pen up (28,8), then (4,8), all
            // inside the grid.
            if (dx >= kPenDownMark || dx <= kPenUpMark) {
                // Marks are stored as exactly (99, 0) and (-99, 0).
                EXPECT_TRUE((dx == D || dx == U) && dy == 0) << dx << "," << dy;
                continue;
            }
            x += dx;
            y += dy;
            EXPECT_TRUE(x >= kFontMinX && x <= kFontMaxX && y >= kFontMinY && y <= kFontMaxY)
                << "point " << x << "," << y << " of glyph with first bytes " << bytes[2] << "," << bytes[3];
        }
    }
}

// Sharing by reference: no two glyph objects hold the same string.
TEST(FontGlyphs, IdenticalGlyphsAreOneObject) {
    std::set<std::vector<int>> seen;
    for (Glyph glyph : AllGlyphs()) {
        // insert() returns false when an equal byte vector has been seen before, which means two
        // distinct pointers hold the same design.
        EXPECT_TRUE(seen.insert(BytesOf(glyph)).second)
            << "a copied glyph starting " << int(glyph[2]) << "," << int(glyph[3]);
    }
}

// Markers mark the pen position itself, so their box is centred on the origin.
TEST(FontGlyphs, Set5MarkersAreCentredOnTheOrigin) {
    for (int code : Codes("65-81")) {
        int x = 0, y = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (const GlyphStep& step : StepsOf(TableOf(5)[code - kFontFirstCode])) {
            x += step.Dx;
            y += step.Dy;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        // Set 5's 'A' moves to (0,12), (-16,12), (-16,-12), (16,-12), (16,12) and (0,12). That
        // gives x from -16 to 16 and y from -12 to 12, so both sums are 0; up to 2 is allowed.
        EXPECT_LE(std::abs(minX + maxX), 2) << "code " << code;
        EXPECT_LE(std::abs(minY + maxY), 2) << "code " << code;
    }
}

TEST(GlyphReader, ReadsMarksByTheirFirstByteAndStopsAtTheEnd) {
    // Any dx of 99 or more is pen down and -99 or less pen up, whatever follows.
    const std::int8_t glyph[] = {0, 0, 120, 5, 10, -3, -128, 7, -98, 98, 99, 0, 0, 0};
    const auto steps = StepsOf(glyph);
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].Kind, GlyphStepKind::PenDown);
    EXPECT_EQ(steps[1].Kind, GlyphStepKind::Move);
    EXPECT_EQ(steps[1].Dx, 10);
    EXPECT_EQ(steps[1].Dy, -3);
    EXPECT_EQ(steps[2].Kind, GlyphStepKind::PenUp);
    EXPECT_EQ(steps[3].Kind, GlyphStepKind::Move);
    EXPECT_EQ(steps[3].Dx, -98);
    EXPECT_EQ(steps[3].Dy, 98);
    EXPECT_EQ(steps[4].Kind, GlyphStepKind::PenDown);

    GlyphReader reader(glyph);
    for (int i = 0; i < 5; ++i) {
        reader.Next();
    }
    // Once the end is reached, every further call keeps returning End rather than reading past it.
    EXPECT_EQ(reader.Next().Kind, GlyphStepKind::End);
    EXPECT_EQ(reader.Next().Kind, GlyphStepKind::End);
}

// A zero move in one axis is a move, not the end mark.
TEST(GlyphReader, AZeroInOneAxisIsAMove) {
    // The pairs (0,32) and (32,0) each have one zero byte and are read as two moves; only (0,0)
    // ends the glyph.
    const std::int8_t glyph[] = {0, 0, 0, 32, 32, 0, 0, 0};
    const auto steps = StepsOf(glyph);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].Dy, 32);
    EXPECT_EQ(steps[1].Dx, 32);
}

}  // namespace
