#include "Reader.h"

#include "Arc.h"
#include "LabelCommands.h"
#include "LineType.h"
#include "PlotterCommands.h"

#include <cstdlib>

namespace {

void HandleNothing(Context&) {}

// Sets the label terminator from the character after DT.
void HandleDT(Context& c) {
    const auto t = static_cast<unsigned char>(c.Params.Character);
    if (t == 27) return;  // ESC leaves the terminator as it is
    c.LabelTerminator = (t == '\n' || t == ';') ? ETX : t;
}

// Reports a mnemonic that is not in the table.
void HandleUnknown(Context& c) {
    c.Reports.Report(ReportMnemonic, c.Params.Mnemonic);
}

}  // namespace

const CommandRow CommandTable[] = {
    {"PA", 2, true, HandlePA},
    {"PD", 2, true, HandlePD},
    {"PU", 2, true, HandlePU},
    {"PR", 2, true, HandlePR},
    {"CI", 2, false, [](Context& c) { HandleCI(c.Draw, c.LineTypes, c.Params, c.Options.ArcOutput); }},
    {"AA", 4, false, [](Context& c) { HandleAA(c.Draw, c.LineTypes, c.Params, c.Options.ArcOutput); }},
    {"AR", 4, false, [](Context& c) { HandleAR(c.Draw, c.LineTypes, c.Params, c.Options.ArcOutput); }},
    {"SP", 1, false, HandleSP},
    {"LB", RuleLabelText, false, HandleNothing},
    {"BL", RuleBufferText, false, HandleNothing},
    {"LT", 2, false, [](Context& c) { HandleLT(c.LineTypes, c.Draw.Plotter, c.Params); }},
    {"SI", 2, false, [](Context& c) { HandleSI(c.Labels, c.Draw.Plotter, c.Params); }},
    {"SR", 2, false, [](Context& c) { HandleSR(c.Labels, c.Draw.Plotter, c.Params); }},
    {"DI", 2, false, [](Context& c) { HandleDI(c.Labels, c.Draw.Plotter, c.Params); }},
    {"DR", 2, false, [](Context& c) { HandleDR(c.Labels, c.Draw.Plotter, c.Params); }},
    {"ES", 2, false, [](Context& c) { HandleES(c.Labels, c.Params); }},
    {"CS", 1, false, [](Context& c) { HandleCS(c.Labels, c.Params, c.Reports); }},
    {"CA", 1, false, [](Context& c) { HandleCA(c.Labels, c.Params, c.Reports); }},
    {"SS", 0, false, [](Context& c) { HandleSS(c.Labels); }},
    {"SA", 0, false, [](Context& c) { HandleSA(c.Labels); }},
    {"CP", 2, false, [](Context& c) { HandleCP(c.Labels, c.Draw.Plotter, c.Params); }},
    {"SL", 1, false, [](Context& c) { HandleSL(c.Labels, c.Params); }},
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

}  // namespace

void HpglReader::Idle(int c) {
    Count = 0;
    if (IsLetter(c)) {
        Reuse = true;
        State = ReaderState::Mnemonic;
    } else if (c == 27) {
        State = ReaderState::Escape;
    } else if (c == EndOfInput) {
        State = ReaderState::Finished;
    }
}

void HpglReader::Mnemonic(int c) {
    if (IsLetter(c)) {
        c_.Params.Mnemonic[Count++] = static_cast<char>(c & ~0x20);
        if (Count < 2) return;
        c_.Params.Mnemonic[2] = '\0';
        Row = FindCommand(c_.Params.Mnemonic);
        c_.Params.Count = 0;
        Slot = c_.Params.Params;
        SlotLimit = Slot + (Row->ParamRule > 0 ? Row->ParamRule : 0);
        Count = 0;  // BL text is counted from here
        State = StateForRule(Row->ParamRule);
    } else if (!(IsBlank(c) || c == ',' || c == '-' || c == '+')) {
        Reuse = true;  // abandoned: Idle drops it, starts an escape or ends the reading
        State = ReaderState::Idle;
    }
}

// States entered with the reuse flag set run on the same character again. On the way through a
// number (NumberEnd, then ParamStart or Execute, and ParamStart after a pair) the next step is
// called straight away instead of going round the reading loop: the same steps in the same
// order, without a trip through the loop for each. The chain always ends in a step that reads.

void HpglReader::ParamStart(int c) {
    // Separators stay in this state; skipping them here saves a trip through the loop each.
    while (IsBlank(c) || c == ',') c = in_.ReadChar();
    Current = static_cast<std::int16_t>(c);
    Param& slot = *Slot;
    slot.FractionLength = 0;
    slot.Negative = c == '-';
    Count = 0;
    State = ReaderState::IntegerPart;
    if (c != '-' && c != '+') Reuse = true;
}

// Up to 18 digits the value gathered while reading is exact in 64 bits, and its conversion
// rounds as strtod does; longer runs are converted from their text, correctly rounded.
double HpglReader::IntegerDigitsValue() {
    if (Count <= MaxExactDigits) return static_cast<double>(static_cast<std::int64_t>(DigitsValue));
    TextBuffer[Count] = '\0';
    return std::strtod(TextBuffer, nullptr);
}

void HpglReader::NumberEnd(int c) {
    Param& slot = *Slot;
    if (Count != 0 || slot.FractionLength != 0) {
        slot.IntegerPart = IntegerDigitsValue();
        if (++Slot < SlotLimit) {
            State = ReaderState::ParamStart;
            ParamStart(c);
            return;
        }
    }
    State = ReaderState::Execute;
    Execute(c);
}

// The character the next step works on: the current one again when the reuse flag is set.
int HpglReader::NextCharacter() {
    if (!Reuse) Current = static_cast<std::int16_t>(in_.ReadChar());
    Reuse = false;
    return Current;
}

// The text of the integer digits is needed only by a number too long for DigitsValue, so it is
// written when a number grows that long: its digits so far from their value (leading zeros
// included), then each further digit while there is room; later ones are dropped. `count`
// includes `digit`.
void HpglReader::KeepLongDigit(std::uint16_t& count, std::uint64_t value, unsigned digit) {
    if (count == MaxExactDigits + 1) {
        std::uint64_t first = value / 10;  // the digits before this one, below 10^18
        for (std::size_t i = MaxExactDigits; i-- > 0; first /= 10) TextBuffer[i] = static_cast<char>('0' + first % 10);
    }
    if (count <= TextBufferSize)
        TextBuffer[count - 1] = static_cast<char>('0' + digit);
    else
        count = TextBufferSize;
}

// Digits stay in this state: collected in one go, the count kept in a register meanwhile.
// Returns the character after them.
int HpglReader::IntegerDigits(int c) {
    std::uint16_t count = Count;
    std::uint64_t value = 0;  // wraps beyond MaxExactDigits + 1 digits, where it is not used
    c = in_.ReadDigits(c, [this, &count, &value](unsigned digit) {
        value = value * 10 + digit;
        if (++count > MaxExactDigits) KeepLongDigit(count, value, digit);
    });
    Count = count;
    DigitsValue = value;
    Current = static_cast<std::int16_t>(c);
    return c;
}

// Flattened (the steps it runs are compiled into it): this loop reads nearly every number.
[[gnu::flatten]] void HpglReader::IntegerPart(int c) {
    // From one number of a list to the next (and from pair to pair) the steps come back here:
    // while the next step is this state again, it is taken in this loop, exactly as the
    // reading loop would take it, but without a trip through its dispatch.
    for (;;) {
        c = IntegerDigits(c);
        if (c == '.') {
            State = ReaderState::FractionPart;
            return;
        }
        State = ReaderState::NumberEnd;
        NumberEnd(c);
        if (State != ReaderState::IntegerPart) return;
        c = NextCharacter();
    }
}

void HpglReader::FractionPart(int c) {
    Param& slot = *Slot;
    c = in_.ReadDigits(c, [&slot](unsigned digit) {
        if (slot.FractionLength < MaxFractionDigits)
            slot.FractionDigits[slot.FractionLength++] = static_cast<char>('0' + digit);
    });
    Current = static_cast<std::int16_t>(c);
    State = ReaderState::NumberEnd;
    NumberEnd(c);
}

void HpglReader::Escape(int c) {
    if (c == EndOfInput) {
        State = ReaderState::Finished;
    } else if (Count == 0) {
        if (c == '.') {
            Count = 1;
        } else {
            const char text[2] = {static_cast<char>(c), '\0'};
            State = ReaderState::Idle;
            c_.Reports.Report(ReportEscape, text);
        }
    } else if (Count == 1) {
        EscapeLetter = static_cast<char>(c);
        if (HasEscapeParameters(c))
            Count = 3;  // parameters run up to a colon
        else
            State = ReaderState::Idle;
    } else if (c == ':') {
        State = ReaderState::Idle;
    }
}

void HpglReader::LabelText(int c) {
    if (c == EndOfInput) {
        State = ReaderState::Finished;
        return;
    }
    LabelCharacter(c_.Draw, c_.Labels, c);
    if (c == c_.LabelTerminator) State = ReaderState::Idle;
    if (ExecCounter < 100) ++ExecCounter;
}

void HpglReader::BufferText(int c) {
    if (c == EndOfInput) {
        State = ReaderState::Finished;
        return;
    }
    if (Count < TextBufferSize) {
        TextBuffer[Count++] = static_cast<char>(c);
    } else if (Count == TextBufferSize) {
        Count = TextBufferSize + 1;  // reported once per BL
        c_.Reports.Report(ReportBufferText, "");
    }
    if (c == c_.LabelTerminator) {
        TextBuffer[Count < TextBufferSize ? Count : TextBufferSize] = '\0';
        State = ReaderState::Execute;
    }
}

void HpglReader::SingleChar(int c) {
    if (c == EndOfInput) {
        State = ReaderState::Finished;
        return;
    }
    c_.Params.Character = static_cast<char>(c);
    State = ReaderState::Execute;
}

void HpglReader::Execute(int c) {
    c_.Params.Count = static_cast<std::uint8_t>(Slot - c_.Params.Params);
    Row->Handler(c_);
    const bool anotherPair = Row->Repeat && Slot == SlotLimit;
    c_.Params.Count = 0;
    Slot = c_.Params.Params;
    if (++ExecCounter >= 100) {
        c_.Reports.ShowProgress();
        stop_.Poll();
        ExecCounter = 0;
    }
    Current = static_cast<std::int16_t>(c);
    if (anotherPair) {
        State = ReaderState::ParamStart;
        ParamStart(c);
    } else {
        State = ReaderState::Idle;
        Reuse = true;
    }
}

void HpglReader::Step(int c) {
    switch (State) {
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

HpglReader::HpglReader(Context& context, ByteSource& source, StopRequest stop)
    : c_(context), in_(source, stop), stop_(stop) {
    c_.Reports.Follow(in_);
}

void HpglReader::RunReader() {
    c_.Reports.ShowProgress();
    while (State != ReaderState::Finished) Step(NextCharacter());
    c_.Reports.ShowProgress();
}
