#pragma once
// The HPGL reader: a character-driven machine that splits the input into mnemonics and their
// parameters or text, and dispatches each command to its handler.

#include "Context.h"
#include "Input.h"

#include <cstddef>
#include <cstdint>

enum class ReaderState : std::uint8_t {
    Idle,          // between commands: waits for a letter
    Mnemonic,      // collects the two letters
    ParamStart,    // skips separators before a number
    IntegerPart,   // digits before the decimal point
    FractionPart,  // digits after it
    NumberEnd,     // closes a number, decides whether more follow
    Escape,        // skips a device-control escape sequence
    LabelText,     // hands LB text to LabelCharacter
    BufferText,    // collects BL text
    SingleChar,    // the one character after SM or DT
    Execute,       // runs the handler
    Finished,      // the input has ended
};

constexpr std::size_t TextBufferSize = 150;
constexpr std::size_t MaxExactDigits = 18;  // integer digits whose value fits in 63 bits

using CommandHandler = void (*)(Context&);

// A row of the command table. ParamRule 0..4: at most that many numbers; -1 label text up to
// the terminator; -2 buffered text up to the terminator; -3 exactly one character.
struct CommandRow {
    char Mnemonic[3];
    std::int8_t ParamRule;
    bool Repeat;  // pair commands run once per complete pair
    CommandHandler Handler;
};

constexpr std::int8_t RuleLabelText = -1;
constexpr std::int8_t RuleBufferText = -2;
constexpr std::int8_t RuleSingleChar = -3;

// Searched from the top; the last row (empty mnemonic) catches any other mnemonic.
extern const CommandRow CommandTable[];

// The machine of one run: reads the input through its cursor (its own, so the per-byte reading
// needs no pointer to it) and executes each command on the context.
class HpglReader {
  public:
    HpglReader(Context& context, ByteSource& source, StopRequest stop);

    const InputCursor& Input() const { return in_; }

    // Runs the machine from Idle until the input ends.
    void RunReader();

  private:
    void Idle(int c);
    void Mnemonic(int c);
    void ParamStart(int c);
    double IntegerDigitsValue();
    void NumberEnd(int c);
    int NextCharacter();
    void KeepLongDigit(std::uint16_t& count, std::uint64_t value, unsigned digit);
    int IntegerDigits(int c);
    void IntegerPart(int c);
    void FractionPart(int c);
    void Escape(int c);
    void LabelText(int c);
    void BufferText(int c);
    void SingleChar(int c);
    void Execute(int c);
    void Step(int c);

    Context& c_;
    InputCursor in_;
    StopRequest stop_;
    ReaderState State = ReaderState::Idle;
    std::int16_t Current = 0;       // byte 0..255 from ReadChar, or EndOfInput
    bool Reuse = false;             // the next step sees Current again
    std::uint16_t Count = 0;        // letters, digits, text characters or escape progress
    std::uint64_t DigitsValue = 0;  // the integer digits' value, while at most MaxExactDigits
    char EscapeLetter = 0;
    char TextBuffer[TextBufferSize + 1] = {};  // long integer digits; BL text
    std::uint8_t ExecCounter = 0;              // executions since the last progress refresh
    const CommandRow* Row = nullptr;           // the command being read
    // The parameter being read, and the end of those its command takes: kept here rather than
    // as a count in the context, they cost no trip through it per number.
    Param* Slot = nullptr;
    Param* SlotLimit = nullptr;
};
