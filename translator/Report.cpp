/*
 * Prints one line per ignored thing and keeps a progress percentage on the console line. Report
 * picks the line by kind. Mnemonics and escape characters are printed only the first time: each is
 * looked up in a text list in lists_, printed through PrintLine, then appended, and Fatal is
 * called once a list has no room left. Every report ends by redrawing the progress line. That line
 * is drawn only when the percentage has grown, and never before Follow has named the input.
 */
#include "Report.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

const char KnownMnemonics[92][3] = {
    "AA", "AF", "AH", "AP", "AR", "AS", "BF", "BL", "CA", "CC", "CI", "CM", "CP", "CS", "CT", "CV", "DC", "DF", "DI",
    "DL", "DP", "DR", "DS", "DT", "EA", "EC", "EP", "ER", "ES", "EW", "FP", "FR", "FS", "FT", "GM", "GP", "IC", "IM",
    "IN", "IP", "IV", "IW", "LB", "LO", "LT", "NR", "OA", "OB", "OC", "OD", "OE", "OF", "OH", "OI", "OK", "OL", "OO",
    "OP", "OS", "OT", "OW", "PA", "PB", "PD", "PG", "PM", "PR", "PT", "PU", "RA", "RO", "RP", "RR", "SA", "SC", "SG",
    "SI", "SL", "SM", "SP", "SR", "SS", "TL", "UC", "UF", "VA", "VN", "VS", "WD", "WG", "XT", "YT",
};

namespace {

// Instructions that are common in plot files and harmless to skip: no line for them.
const char PresetMnemonics[] =
    "AP AS CV EC FS GM IM VS DC DP OA OC OD OE OF OH OI OL OO OP OS OT OW BF IC OB OK RP WD VA VN ";

static_assert(sizeof PresetMnemonics - 1 == 93, "31 preset entries, each with its blank");

bool IsKnownMnemonic(const char* mnemonic) {
    for (const auto& known : KnownMnemonics)
        if (known[0] == mnemonic[0] && known[1] == mnemonic[1]) return true;
    return false;
}

}  // namespace

Reports::Reports(DiagnosticSink& sink) : sink_(sink) {
    // The copy includes the terminator, so the list starts as the 31 silent entries and 93
    // characters long.
    std::memcpy(lists_.ReportedMnemonics, PresetMnemonics, sizeof PresetMnemonics);
    lists_.ReportedEscapes[0] = '\0';
}

// One diagnostic line; the console line is cleared first so the progress text does not mix in.
void Reports::PrintLine(const char* format, ...) {
    ClearConsoleLine();
    va_list args;
    va_start(args, format);
    SendFormattedMessage(sink_, 160, format, args);
    va_end(args);
}

void Reports::ReportMnemonicOnce(const char* mnemonic) {
    char* list = lists_.ReportedMnemonics;
    if (std::strstr(list, mnemonic) != nullptr) return;
    PrintLine(
        "Instruction %s ignored: %s.\n", mnemonic,
        IsKnownMnemonic(mnemonic) ? "HPGL instruction the translator does not carry out" : "not an HPGL instruction");
    const std::size_t length = std::strlen(list);
    // Appending writes four bytes, so this needs length <= 177. From the preset 93, each report
    // adds 3, so 28 new mnemonics fit. The 29th prints its line and then fails here.
    if (length + 3 >= ReportedMnemonicsSize + 1) Fatal(ExitMnemonicsFull);
    list[length] = ' ';
    list[length + 1] = mnemonic[0];
    list[length + 2] = mnemonic[1];
    list[length + 3] = '\0';
}

void Reports::ReportEscapeOnce(char character) {
    char* list = lists_.ReportedEscapes;
    const std::size_t length = std::strlen(list);
    if (std::memchr(list, character, length) != nullptr) return;
    PrintLine("Escape sequence ESC %02Xh ignored.\n", static_cast<unsigned char>(character));
    // Two bytes are written, so this needs length <= 39: 40 distinct characters fit, and the 41st
    // fails after its line.
    if (length >= ReportedEscapesSize) Fatal(ExitEscapesFull);
    list[length] = character;
    list[length + 1] = '\0';
}

void Reports::Report(int kind, const char* text) {
    switch (kind) {
        case ReportMnemonic:
            ReportMnemonicOnce(text);
            break;
        case ReportEscape:
            ReportEscapeOnce(text[0]);
            break;
        case ReportBufferText:
            PrintLine("BL text longer than 150 characters: the rest is dropped.\n");
            break;
        case ReportCharacterSet:
            // The set number is read as signed, so the byte 0xFF prints as -1.
            PrintLine("Character set %d unknown: the set stays as it was.\n", static_cast<signed char>(text[0]));
            break;
        default:
            PrintLine("Diagnostic of unknown kind %d.\n", kind);
            Fatal(ExitBadReportKind, kind);
    }
    // This runs after every report, even a repeat that printed nothing.
    ShowProgress();
}

// Outside the known input size (a pipe, an empty file, a position past the end) the figure is 100;
// inside it the floor of the share, which then always fits the 16-bit value shown.
void Reports::ShowProgress() {
    if (input_ == nullptr) return;
    const long long position = input_->Position(), size = input_->Size();
    // For example, position 1999 of size 4000 gives floor(49.975) = 49, and size 0 gives 100.
    const short percentage =
        position >= size || size <= 0
            ? 100
            : static_cast<short>(std::floor(static_cast<double>(position) * 100.0 / static_cast<double>(size)));
    // Since lastPercentage_ starts at -1, the first call always draws, even at 0%.
    if (percentage <= lastPercentage_) return;
    lastPercentage_ = percentage;
    char line[32];
    const int n = std::snprintf(line, sizeof line, "\rRead %d%%", percentage);
    sink_.Console({line, static_cast<std::size_t>(n)});
}

void Reports::ClearConsoleLine() {
    // The carriage return goes to the line start, and ESC [K erases to its end.
    sink_.Console("\r\033[K");
}
