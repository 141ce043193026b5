#include "Report.h"

#include "Frame.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

ReportLists Reports;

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

// One diagnostic line; the console line is cleared first so the progress text does not mix in.
__attribute__((format(printf, 1, 2))) void PrintLine(const char* format, ...) {
    ClearConsoleLine();
    va_list args;
    va_start(args, format);
    std::vfprintf(MessageStream(), format, args);
    va_end(args);
}

bool IsKnownMnemonic(const char* mnemonic) {
    for (const auto& known : KnownMnemonics)
        if (known[0] == mnemonic[0] && known[1] == mnemonic[1]) return true;
    return false;
}

void ReportMnemonicOnce(const char* mnemonic) {
    char* list = Reports.ReportedMnemonics;
    if (std::strstr(list, mnemonic) != nullptr) return;
    PrintLine(
        "Instruction %s ignored: %s.\n", mnemonic,
        IsKnownMnemonic(mnemonic) ? "HPGL instruction the translator does not carry out" : "not an HPGL instruction");
    const std::size_t length = std::strlen(list);
    if (length + 3 >= ReportedMnemonicsSize + 1) Fatal(ExitMnemonicsFull);
    list[length] = ' ';
    list[length + 1] = mnemonic[0];
    list[length + 2] = mnemonic[1];
    list[length + 3] = '\0';
}

void ReportEscapeOnce(char character) {
    char* list = Reports.ReportedEscapes;
    const std::size_t length = std::strlen(list);
    if (std::memchr(list, character, length) != nullptr) return;
    PrintLine("Escape sequence ESC %02Xh ignored.\n", static_cast<unsigned char>(character));
    if (length >= ReportedEscapesSize) Fatal(ExitEscapesFull);
    list[length] = character;
    list[length + 1] = '\0';
}

}  // namespace

void ResetReports() {
    std::memcpy(Reports.ReportedMnemonics, PresetMnemonics, sizeof PresetMnemonics);
    Reports.ReportedEscapes[0] = '\0';
}

void Report(int kind, const char* text) {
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
            PrintLine("Character set %d unknown: the set stays as it was.\n", static_cast<signed char>(text[0]));
            break;
        default:
            PrintLine("Diagnostic of unknown kind %d.\n", kind);
            Fatal(ExitBadReportKind, kind);
    }
    ShowProgress();
}
