#include "Options.h"

#include <cctype>

const char* const UsageText =
    "Usage: plovex [-options] INPUT OUTPUT\n"
    "  Translates the full HPGL file INPUT into the simple HPGL file OUTPUT.\n"
    "  Options start with - or / and may stand before, between or after the paths;\n"
    "  letters in either case, several in one group (-a3c):\n"
    "    A0 .. A4  paper size (default A0)\n"
    "    C         compact output\n"
    "    F         arcs and circles written as arcs instead of chords\n"
    "    S         coordinates shifted to the paper's lower-left corner\n";

namespace {

// Applies the letters of one option group (the characters after its first). Returns false at the
// first character that is not an option, or an A without a paper digit after it.
bool ParseGroup(const char* group, TranslatorOptions& result) {
    for (const char* p = group; *p != '\0'; ++p) {
        switch (std::toupper(static_cast<unsigned char>(*p))) {
            case 'A':
                if (p[1] < '0' || p[1] > '4') return false;  // also stops at the group's end
                result.PaperSize = *++p - '0';
                break;
            case 'C':
                result.CompactOutput = true;
                break;
            case 'F':
                result.ArcOutput = true;
                break;
            case 'S':
                result.ShiftOutput = true;
                break;
            case '-':
            case '/':
                break;  // -a0/c and --a0 read as one group
            default:
                return false;
        }
    }
    return true;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, TranslatorOptions& result) {
    result = TranslatorOptions{};
    bool valid = true;
    int paths = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-') {
            valid = ParseGroup(arg + 1, result) && valid;
            continue;
        }
        // Absolute paths begin with "/" here, so a "/" argument is an option group only when
        // every character of it is an option; otherwise it is a path.
        if (arg[0] == '/') {
            TranslatorOptions trial = result;
            if (ParseGroup(arg + 1, trial)) {
                result = trial;
                continue;
            }
        }
        if (paths == 0)
            result.InputPath = arg;
        else if (paths == 1)
            result.OutputPath = arg;
        ++paths;
    }
    return valid && paths == 2;
}
