/*
 * Turns a FatalExit into its message on a DiagnosticSink and returns the exit code to use.
 * PrintFatalMessage first maps any code outside the table to 255, keeping the unknown code as the
 * message's number. It then writes, in order: an optional leading line end, the code's own message
 * from PrintCodeMessage, the internal-error line, and the closing line. Text lets each of these
 * steps write plain or printf-style lines to the same sink.
 */
#include "Failure.h"

#include "Options.h"
#include "Streams.h"

#include <cstdarg>
#include <cstring>

namespace {

// The message channel with printf-style formatting.
class Text {
  public:
    explicit Text(DiagnosticSink& sink) : sink_(sink) {}
    void Put(const char* text) { sink_.Message(text); }
    // Format arguments 2 and 3 count the implicit this as 1, so the compiler checks each Print
    // call against its format string.
    __attribute__((format(printf, 2, 3))) void Print(const char* format, ...) {
        va_list args;
        va_start(args, format);
        SendFormattedMessage(sink_, MaxMessageLine, format, args);
        va_end(args);
    }

  private:
    DiagnosticSink& sink_;
};

// ExitOk is not listed, so a FatalExit carrying 0 counts as unknown and ends with 255; so does the
// unused value 6.
bool IsKnownExitCode(int code) {
    switch (code) {
        case ExitInterrupted:
        case ExitUsage:
        case ExitSamePath:
        case ExitInputOpen:
        case ExitOutputCreate:
        case ExitNoBuffer:
        case ExitReadError:
        case ExitWriteError:
        case ExitMnemonicsFull:
        case ExitEscapesFull:
        case ExitNothingDrawn:
        case ExitBadRecordKind:
        case ExitBadReportKind:
        case ExitBadExitCode:
            return true;
        default:
            return false;
    }
}

// The system's reason for a failed open, read or write, when it gave one.
void PrintReason(Text& m, int error) {
    if (error != 0) m.Print("  (%s)\n", std::strerror(error));
}

// The default branch is reached only for ExitBadExitCode after remapping, where `number` holds the
// rejected code. For example, code 6 prints "Unknown exit code 6."
void PrintCodeMessage(Text& m, int code, int number, const char* inputPath, const char* outputPath, int error) {
    switch (code) {
        case ExitInterrupted:
            m.Put("Translation interrupted by the user.\n");
            break;
        case ExitUsage:
            m.Put(UsageText);
            break;
        case ExitSamePath:
            m.Put("The input and the output must be different files.\n");
            break;
        case ExitInputOpen:
            m.Print("Cannot open the input file %s.\n", inputPath);
            PrintReason(m, error);
            break;
        case ExitOutputCreate:
            m.Print("Cannot create the output file %s.\n", outputPath);
            PrintReason(m, error);
            break;
        case ExitNoBuffer:
            m.Put("Not enough memory for the file buffers.\n");
            break;
        case ExitReadError:
            m.Print("Read error in the input file %s.\n", inputPath);
            PrintReason(m, error);
            break;
        case ExitWriteError:
            m.Print("Write error in the output file %s.\n", outputPath);
            PrintReason(m, error);
            break;
        case ExitMnemonicsFull:
            m.Put("Too many different unsupported instructions; is this an HPGL file?\n");
            break;
        case ExitEscapesFull:
            m.Put("Too many different unknown escape sequences; is this an HPGL file?\n");
            break;
        case ExitNothingDrawn:
            m.Put("The input draws nothing visible; the output is empty.\n");
            break;
        case ExitBadRecordKind:
            m.Print("Unknown output record kind %d.\n", number);
            break;
        case ExitBadReportKind:
            m.Print("Unknown diagnostic kind %d.\n", number);
            break;
        default:
            m.Print("Unknown exit code %d.\n", number);
            break;
    }
}

}  // namespace

int PrintFatalMessage(DiagnosticSink& sink, FatalExit failure, const char* inputPath, const char* outputPath) {
    // For example, code 6 becomes number 6 and code 255.
    int code = failure.code, number = failure.number;
    if (!IsKnownExitCode(code)) {
        number = code;
        code = ExitBadExitCode;
    }
    const bool internal = code == ExitBadRecordKind || code == ExitBadReportKind || code == ExitBadExitCode;
    Text m(sink);
    // Codes 8 through 12, 1 and the internal codes start on a fresh line; the other codes do not.
    if (code == ExitInterrupted || (code >= ExitReadError && code <= ExitNothingDrawn) || internal) m.Put("\n");
    // Null paths are replaced by placeholder names, so %s never receives a null pointer.
    PrintCodeMessage(m, code, number, inputPath != nullptr ? inputPath : "(input)",
                     outputPath != nullptr ? outputPath : "(output)", failure.error);
    if (internal) m.Put("This is an internal error of the translator.\n");
    // The usage text stands alone, without the closing line.
    if (code != ExitUsage) m.Put("Translation stopped.\n");
    return code;
}
