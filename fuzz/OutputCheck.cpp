/*
 * Checks translator output against the normal form declared in the header, one ";"-ended record at
 * a time, and returns the first fault as text or an empty view. Bare IN and PG records pass; SP,
 * PU and PD records and, with arcs, AA records are parsed with the two number readers below. With
 * complete, the "IN;" start and "PG;" end are checked first; otherwise a last record without its
 * ";" is taken as output cut short.
 */
#include "OutputCheck.h"

#include <cctype>
#include <cstddef>

namespace {

// A signed whole number at text[pos], moving pos past it.
bool ReadInt(std::string_view text, std::size_t& pos, long long& value) {
    const bool negative = pos < text.size() && text[pos] == '-';
    if (negative) ++pos;
    const std::size_t first = pos;
    value = 0;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos) {
        // At most 13 digits are read, so value stays well inside long long; a 14th digit fails the
        // record.
        if (pos - first > 12) return false;
        value = value * 10 + (text[pos] - '0');
    }
    if (negative) value = -value;
    // A lone "-" or no digit at all fails, since pos never moved past first.
    return pos > first;
}

// A "," before the next value, or that value's "-" in its place.
bool Separator(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return false;
    // The comma is optional; for "AA10-20,90" the '-' of -20 stands in for it, and pos is left on
    // that '-' for ReadInt.
    if (text[pos] == ',') ++pos;
    return pos < text.size() && (text[pos] == '-' || std::isdigit(static_cast<unsigned char>(text[pos])));
}

bool Inside(long long x, long long y, const OutputLimits& l) {
    return x >= l.Left && x <= l.Right && y >= l.Bottom && y <= l.Top;
}

}  // namespace

std::string_view CheckNormalOutput(std::string_view output, const OutputLimits& limits, bool arcs, bool complete) {
    if (complete && output.substr(0, 3) != "IN;") return "does not begin with IN;";
    if (complete && (output.size() < 3 || output.substr(output.size() - 3) != "PG;")) return "does not end with PG;";
    std::size_t pos = 0;
    while (pos < output.size()) {
        const std::size_t end = output.find(';', pos);
        if (end == std::string_view::npos) return complete ? "a record without its ;" : "";  // cut short
        const std::string_view record = output.substr(pos, end - pos);
        pos = end + 1;
        if (record == "IN" || record == "PG") continue;
        if (record.size() < 2) return "a record too short for a mnemonic";
        const std::string_view mnemonic = record.substr(0, 2);
        std::size_t at = 2;
        long long x = 0, y = 0;
        if (mnemonic == "SP") {
            if (!ReadInt(record, at, x) || at != record.size() || x < 0) return "a bad SP record";
        } else if (mnemonic == "PU" || mnemonic == "PD") {
            // Only with arcs may PD come with no point at all.
            if (arcs && mnemonic == "PD" && record.size() == 2) continue;
            if (!ReadInt(record, at, x) || at >= record.size() || record[at++] != ',' || !ReadInt(record, at, y) ||
                at != record.size())
                return "a bad PU or PD record";
            if (!arcs && !Inside(x, y, limits)) return "a point outside the paper's clip limits";
        } else if (arcs && mnemonic == "AA") {
            // Here a value's own "-" stands for the "," before it.
            if (!ReadInt(record, at, x) || !Separator(record, at) || !ReadInt(record, at, y) || !Separator(record, at))
                return "a bad AA record";
            const std::string_view sweep = record.substr(at);
            // The sweep may hold a fraction, so it is checked by its characters rather than by
            // ReadInt.
            if (sweep.empty() || sweep.find_first_not_of("-0123456789.") != std::string_view::npos)
                return "a bad AA sweep";
        } else {
            return "a record that is not IN, SP, PU, PD or PG";
        }
    }
    return {};
}
