/*
 * Writes the HPGL copy line by line: HpglTarget owns the output file and forwards text, and
 * HpglWriter turns each pen select and move into one line for it. Open has to succeed before lines
 * can be written, and an empty target is never opened.
 */
#include "HpglWriter.h"

#include <array>
#include <charconv>

#include "ViewTransform.h"

namespace {

constexpr std::array<std::string_view, 6> PenSelectLines = {"SP1;", "SP2;", "SP3;", "SP4;", "SP5;", "SP6;"};

void AppendNumber(std::string& text, std::int64_t value) {
    char digits[24];
    // 24 characters hold any 64-bit value with its sign.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

}  // namespace

// A colour of the user's own palette names the pen that holds it, so an export
// keeps the plot's pens; a colour no pen holds any more writes nothing.
std::string_view PenSelectLine(ColorValue color, const PenPalette& pens) {
    // Default colours are checked first: if pen 4's default red sits in pen 3 of the user's
    // palette, red still writes "SP4;".
    for (std::size_t pen = 1; pen <= 6; ++pen) {
        if (DefaultPenColors[pen] == color) return PenSelectLines[pen - 1];
    }
    for (std::size_t pen = 1; pen <= 6; ++pen) {
        if (pens[pen] == color) return PenSelectLines[pen - 1];
    }
    return {};
}

WriteStatus HpglTarget::Open() {
    if (target_.isEmpty()) return WriteStatus::Ok;
    if (!output_.Open(target_)) return WriteStatus::OutputFailed;
    return Line("IN;");
}

WriteStatus HpglTarget::Line(std::string_view text) {
    if (!output_.IsOpen() || !output_.WriteLine(text)) return WriteStatus::OutputFailed;
    return WriteStatus::Ok;
}

WriteStatus HpglTarget::PenLine(ColorValue color, const PenPalette& pens) {
    if (target_.isEmpty()) return WriteStatus::Ok;
    const std::string_view line = PenSelectLine(color, pens);
    return line.empty() ? WriteStatus::Ok : Line(line);
}

WriteStatus HpglWriter::Move(const PenMove& move) {
    // Example: X 1000 with factor 0.5 and scale 2 gives 1000; a rounding that yields no value ends
    // the pass as BadPlot.
    const auto x = RoundHalfEven(static_cast<long double>(move.X) * factor_ * scale_);
    const auto y = RoundHalfEven(static_cast<long double>(move.Y) * factor_ * scale_);
    if (!x || !y) return WriteStatus::BadPlot;
    line_.assign(move.Down ? "PD" : "PU", 2);
    AppendNumber(line_, *x);
    line_ += ',';
    AppendNumber(line_, *y);
    line_ += ';';
    return target_.Line(line_);
}
