#pragma once
// The translator's command line: option groups and the two paths.

struct TranslatorOptions {
    const char* InputPath = nullptr;   // first argument that is not an option group
    const char* OutputPath = nullptr;  // second one
    int PaperSize = 0;                 // row of PaperTable: 0 = A0 ... 4 = A4
    bool CompactOutput = false;        // C: the writer's compact form
    bool ArcOutput = false;            // F: arcs written as arcs, not chords
    bool ShiftOutput = false;          // S: origin at the paper's lower-left corner
};

// Reads the arguments (argv[1] .. argv[argc - 1]) into `result`. Returns false when the command
// line is invalid: a bad option character, fewer or more than two paths.
bool ParseOptions(int argc, const char* const* argv, TranslatorOptions& result);

// The usage text printed for an invalid command line.
extern const char* const UsageText;
