#include "Reader.h"

#include "Arc.h"
#include "Frame.h"
#include "Label.h"
#include "LineType.h"
#include "Report.h"
#include "State.h"

#include <cstdlib>

ReaderVars Reader;

const CommandRow CommandTable[] = {
    {"PA", 2, true, HandlePA},
    {"PD", 2, true, HandlePD},
    {"PU", 2, true, HandlePU},
    {"PR", 2, true, HandlePR},
    {"CI", 2, false, HandleCI},
    {"AA", 4, false, HandleAA},
    {"AR", 4, false, HandleAR},
    {"SP", 1, false, HandleSP},
    {"LB", RuleLabelText, false, HandleNothing},
    {"BL", RuleBufferText, false, HandleNothing},
    {"LT", 2, false, HandleLT},
    {"SI", 2, false, HandleSI},
    {"SR", 2, false, HandleSR},
    {"DI", 2, false, HandleDI},
    {"DR", 2, false, HandleDR},
    {"ES", 2, false, HandleES},
    {"CS", 1, false, HandleCS},
    {"CA", 1, false, HandleCA},
    {"SS", 0, false, HandleSS},
    {"SA", 0, false, HandleSA},
    {"CP", 2, false, HandleCP},
    {"SL", 1, false, HandleSL},
    {"SM", RuleSingleChar, false, HandleNothing},
    {"IP", 4, false, HandleIP},
    {"SC", 4, false, HandleSC},
    {"IW", 4, false, HandleIW},
    {"IN", 0, false, HandleIN},
    {"DF", 0, false, HandleDF},
    {"DT", RuleSingleChar, false, HandleDT},
    {"PG", 1, false, HandlePG},
    {"AF", 0, false, HandlePG},
    {"NR", 0, false, HandlePG},
    {"", 0, false, HandleUnknown},
};

namespace {

bool IsLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsBlank(int c) {
    return (c >= 9 && c <= 13) || c == ' ';
}

const CommandRow* FindCommand(const char* mnemonic) {
    const CommandRow* row = CommandTable;
    while (row->Mnemonic[0] != '\0' && (row->Mnemonic[0] != mnemonic[0] || row->Mnemonic[1] != mnemonic[1])) ++row;
    return row;
}

void Idle(int c) {
    Reader.Count = 0;
    if (IsLetter(c)) {
        Reader.Reuse = true;
        Reader.State = ReaderState::Mnemonic;
    } else if (c == 27) {
        Reader.State = ReaderState::Escape;
    } else if (c == EndOfInput) {
        Reader.State = ReaderState::Finished;
    }
}

ReaderState StateForRule(std::int8_t rule) {
    switch (rule) {
        case 0:
            return ReaderState::Execute;
        case RuleLabelText:
            return ReaderState::LabelText;
        case RuleBufferText:
            return ReaderState::BufferText;
        case RuleSingleChar:
            return ReaderState::SingleChar;
        default:
            return ReaderState::ParamStart;
    }
}

void Mnemonic(int c) {
    if (IsLetter(c)) {
        Reader.MnemonicBuffer[Reader.Count++] = static_cast<char>(c & ~0x20);
        if (Reader.Count < 2) return;
        Reader.MnemonicBuffer[2] = '\0';
        Reader.Row = FindCommand(Reader.MnemonicBuffer);
        Reader.ParamCount = 0;
        Reader.Count = 0;  // BL text is counted from here
        Reader.State = StateForRule(Reader.Row->ParamRule);
    } else if (!(IsBlank(c) || c == ',' || c == '-' || c == '+')) {
        Reader.Reuse = true;  // abandoned: Idle drops it, starts an escape or ends the reading
        Reader.State = ReaderState::Idle;
    }
}

// States entered with the reuse flag set run on the same character again. On the way through a
// number (NumberEnd, then ParamStart or Execute, and ParamStart after a pair) the next step is
// called straight away instead of going round the reading loop: the same steps in the same
// order, without a trip through the loop for each. The chain always ends in a step that reads.

void Execute(int c);

void ParamStart(int c) {
    // Separators stay in this state; skipping them here saves a trip through the loop each.
    while (IsBlank(c) || c == ',') c = ReadChar();
    Reader.Current = static_cast<std::int16_t>(c);
    Param& slot = Reader.Params[Reader.ParamCount];
    slot.FractionLength = 0;
    slot.Negative = c == '-';
    Reader.Count = 0;
    Reader.State = ReaderState::IntegerPart;
    if (c != '-' && c != '+') Reader.Reuse = true;
}

// Up to 18 digits the value gathered while reading is exact in 64 bits, and its conversion
// rounds as strtod does; longer runs are converted from their text, correctly rounded.
double IntegerDigitsValue() {
    if (Reader.Count <= MaxExactDigits) return static_cast<double>(static_cast<std::int64_t>(Reader.DigitsValue));
    Reader.TextBuffer[Reader.Count] = '\0';
    return std::strtod(Reader.TextBuffer, nullptr);
}

void NumberEnd(int c) {
    Param& slot = Reader.Params[Reader.ParamCount];
    if (Reader.Count != 0 || slot.FractionLength != 0) {
        slot.IntegerPart = IntegerDigitsValue();
        if (++Reader.ParamCount < Reader.Row->ParamRule) {
            Reader.State = ReaderState::ParamStart;
            ParamStart(c);
            return;
        }
    }
    Reader.State = ReaderState::Execute;
    Execute(c);
}

// The character the next step works on: the current one again when the reuse flag is set.
int NextCharacter() {
    if (!Reader.Reuse) Reader.Current = static_cast<std::int16_t>(ReadChar());
    Reader.Reuse = false;
    return Reader.Current;
}

// The text of the integer digits is needed only by a number too long for DigitsValue, so it is
// written when a number grows that long: its digits so far from their value (leading zeros
// included), then each further digit while there is room; later ones are dropped. `count`
// includes `digit`.
void KeepLongDigit(std::uint16_t& count, std::uint64_t value, unsigned digit) {
    if (count == MaxExactDigits + 1) {
        std::uint64_t first = value / 10;  // the digits before this one, below 10^18
        for (std::size_t i = MaxExactDigits; i-- > 0; first /= 10)
            Reader.TextBuffer[i] = static_cast<char>('0' + first % 10);
    }
    if (count <= TextBufferSize)
        Reader.TextBuffer[count - 1] = static_cast<char>('0' + digit);
    else
        count = TextBufferSize;
}

// Digits stay in this state: collected in one go, the count kept in a register meanwhile.
// Returns the character after them.
int IntegerDigits(int c) {
    std::uint16_t count = Reader.Count;
    std::uint64_t value = 0;  // wraps beyond MaxExactDigits + 1 digits, where it is not used
    c = ReadDigits(c, [&count, &value](unsigned digit) {
        value = value * 10 + digit;
        if (++count > MaxExactDigits) KeepLongDigit(count, value, digit);
    });
    Reader.Count = count;
    Reader.DigitsValue = value;
    Reader.Current = static_cast<std::int16_t>(c);
    return c;
}

// Flattened (the steps it runs are compiled into it): this loop reads nearly every number.
[[gnu::flatten]] void IntegerPart(int c) {
    // From one number of a list to the next (and from pair to pair) the steps come back here:
    // while the next step is this state again, it is taken in this loop, exactly as the
    // reading loop would take it, but without a trip through its dispatch.
    for (;;) {
        c = IntegerDigits(c);
        if (c == '.') {
            Reader.State = ReaderState::FractionPart;
            return;
        }
        Reader.State = ReaderState::NumberEnd;
        NumberEnd(c);
        if (Reader.State != ReaderState::IntegerPart) return;
        c = NextCharacter();
    }
}

void FractionPart(int c) {
    Param& slot = Reader.Params[Reader.ParamCount];
    c = ReadDigits(c, [&slot](unsigned digit) {
        if (slot.FractionLength < MaxFractionDigits)
            slot.FractionDigits[slot.FractionLength++] = static_cast<char>('0' + digit);
    });
    Reader.Current = static_cast<std::int16_t>(c);
    Reader.State = ReaderState::NumberEnd;
    NumberEnd(c);
}

bool HasEscapeParameters(int letter) {
    switch (letter) {
        case '@':
        case 'H':
        case 'I':
        case 'M':
        case 'N':
        case 'P':
        case 'Q':
        case 'S':
        case 'T':
            return true;
        default:
            return false;
    }
}

void Escape(int c) {
    if (c == EndOfInput) {
        Reader.State = ReaderState::Finished;
    } else if (Reader.Count == 0) {
        if (c == '.') {
            Reader.Count = 1;
        } else {
            const char text[2] = {static_cast<char>(c), '\0'};
            Reader.State = ReaderState::Idle;
            Report(ReportEscape, text);
        }
    } else if (Reader.Count == 1) {
        Reader.EscapeLetter = static_cast<char>(c);
        if (HasEscapeParameters(c))
            Reader.Count = 3;  // parameters run up to a colon
        else
            Reader.State = ReaderState::Idle;
    } else if (c == ':') {
        Reader.State = ReaderState::Idle;
    }
}

void LabelText(int c) {
    if (c == EndOfInput) {
        Reader.State = ReaderState::Finished;
        return;
    }
    LabelCharacter(c);
    if (c == Reader.LabelTerminator) Reader.State = ReaderState::Idle;
    if (Reader.ExecCounter < 100) ++Reader.ExecCounter;
}

void BufferText(int c) {
    if (c == EndOfInput) {
        Reader.State = ReaderState::Finished;
        return;
    }
    if (Reader.Count < TextBufferSize) {
        Reader.TextBuffer[Reader.Count++] = static_cast<char>(c);
    } else if (Reader.Count == TextBufferSize) {
        Reader.Count = TextBufferSize + 1;  // reported once per BL
        Report(ReportBufferText, "");
    }
    if (c == Reader.LabelTerminator) {
        Reader.TextBuffer[Reader.Count < TextBufferSize ? Reader.Count : TextBufferSize] = '\0';
        Reader.State = ReaderState::Execute;
    }
}

void SingleChar(int c) {
    if (c == EndOfInput) {
        Reader.State = ReaderState::Finished;
        return;
    }
    Reader.TextBuffer[0] = static_cast<char>(c);
    Reader.TextBuffer[1] = '\0';
    Reader.State = ReaderState::Execute;
}

void Execute(int c) {
    Reader.Row->Handler();
    const bool anotherPair = Reader.Row->Repeat && Reader.ParamCount == Reader.Row->ParamRule;
    Reader.ParamCount = 0;
    if (++Reader.ExecCounter >= 100) {
        ShowProgress();
        PollInterrupt();
        Reader.ExecCounter = 0;
    }
    Reader.Current = static_cast<std::int16_t>(c);
    if (anotherPair) {
        Reader.State = ReaderState::ParamStart;
        ParamStart(c);
    } else {
        Reader.State = ReaderState::Idle;
        Reader.Reuse = true;
    }
}

void Step(int c) {
    switch (Reader.State) {
        case ReaderState::Idle:
            Idle(c);
            break;
        case ReaderState::Mnemonic:
            Mnemonic(c);
            break;
        case ReaderState::ParamStart:
            ParamStart(c);
            break;
        case ReaderState::IntegerPart:
            IntegerPart(c);
            break;
        case ReaderState::FractionPart:
            FractionPart(c);
            break;
        case ReaderState::NumberEnd:
            NumberEnd(c);
            break;
        case ReaderState::Escape:
            Escape(c);
            break;
        case ReaderState::LabelText:
            LabelText(c);
            break;
        case ReaderState::BufferText:
            BufferText(c);
            break;
        case ReaderState::SingleChar:
            SingleChar(c);
            break;
        case ReaderState::Execute:
            Execute(c);
            break;
        case ReaderState::Finished:
            break;
    }
}

}  // namespace

void ResetReader() {
    Reader = ReaderVars{};
}

void RunReader() {
    ShowProgress();
    while (Reader.State != ReaderState::Finished) Step(NextCharacter());
    ShowProgress();
}

int ParamCount() {
    return Reader.ParamCount;
}

std::int32_t ParamLong(int i) {
    const Param& p = Reader.Params[i];
    const double value = p.Negative ? -p.IntegerPart : p.IntegerPart;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(value);
}

double ParamFloat(int i) {
    const Param& p = Reader.Params[i];
    double value = p.Negative ? -p.IntegerPart : p.IntegerPart;
    if (p.FractionLength == 0) return value;
    double factor = 1.0;
    double sum = 0.0;
    for (std::uint8_t k = 0; k < p.FractionLength; ++k) {
        factor *= 0.1;
        sum += (p.FractionDigits[k] - '0') * factor;
    }
    return p.Negative ? value - sum : value + sum;
}

const char* CurrentMnemonic() {
    return Reader.MnemonicBuffer;
}

void ResetLabelTerminator() {
    Reader.LabelTerminator = ETX;
}

void HandleDT() {
    const auto c = static_cast<unsigned char>(Reader.TextBuffer[0]);
    if (c == 27) return;  // ESC leaves the terminator as it is
    Reader.LabelTerminator = (c == '\n' || c == ';') ? ETX : c;
}

void HandleNothing() {}

void HandleUnknown() {
    Report(ReportMnemonic, CurrentMnemonic());
}
