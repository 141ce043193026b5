#pragma once
// Diagnostic lines about input the translator ignores.

#include "Input.h"
#include "Streams.h"

#include <cstddef>

enum ReportKind : int {
    ReportMnemonic = 0,      // text: a mnemonic not in the command table
    ReportEscape = 1,        // text: the character that followed ESC instead of "."
    ReportBufferText = 2,    // BL text longer than the buffer
    ReportCharacterSet = 3,  // text: one character holding an unknown set number
};

constexpr std::size_t ReportedMnemonicsSize = 180;
constexpr std::size_t ReportedEscapesSize = 40;

// Each mnemonic and escape character is reported once per run. The mnemonic list starts with
// the instructions that are ignored without a word.
struct ReportLists {
    char ReportedMnemonics[ReportedMnemonicsSize + 1];
    char ReportedEscapes[ReportedEscapesSize + 1];
};

// The HPGL language's mnemonics; only used to word the report of an unrecognised one.
extern const char KnownMnemonics[92][3];

// The run's diagnostics: the report lines on the message channel and the progress line on the
// console line.
class Reports {
  public:
    explicit Reports(DiagnosticSink& sink);
    // The input the progress line counts; until it is given, the progress line stays silent.
    void Follow(const InputCursor& input) { input_ = &input; }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    // Prints one diagnostic line of `kind` (or nothing, for something already reported), then
    // refreshes the progress line. A full list ends the run (exit 10 or 11) after the line.
    void Report(int kind, const char* text);

    // Shows the percentage of input read on the console line when it has grown.
    void ShowProgress();

    // Returns to the start of the console line and clears it, so a message does not mix with it.
    void ClearConsoleLine();

  private:
    __attribute__((format(printf, 2, 3))) void PrintLine(const char* format, ...);
    void ReportMnemonicOnce(const char* mnemonic);
    void ReportEscapeOnce(char character);

    DiagnosticSink& sink_;
    const InputCursor* input_ = nullptr;
    ReportLists lists_;
    short lastPercentage_ = -1;
};
