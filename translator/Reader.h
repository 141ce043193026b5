#pragma once
// The HPGL reader: a character-driven machine that splits the input into mnemonics and their
// parameters or text, and dispatches each command to its handler.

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

constexpr std::size_t MaxParams = 4;
constexpr std::size_t TextBufferSize = 150;
constexpr std::size_t MaxFractionDigits = 10;
constexpr std::size_t MaxExactDigits = 18;  // integer digits whose value fits in 63 bits
constexpr unsigned char ETX = 3;

// One numeric parameter as read. The integer part keeps the full decimal value of its digits, so
// a number wider than 32 bits neither wraps nor loses its size: ParamFloat sees the true value and
// ParamLong saturates to the 32-bit range (an out-of-range pen or line type is then ignored).
struct Param {
    bool Negative = false;
    double IntegerPart = 0;
    std::uint8_t FractionLength = 0;
    char FractionDigits[MaxFractionDigits] = {};
};

using CommandHandler = void (*)();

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

struct ReaderVars {
    ReaderState State = ReaderState::Idle;
    std::int16_t Current = 0;       // byte 0..255 from ReadChar, or EndOfInput
    bool Reuse = false;             // the next step sees Current again
    std::uint16_t Count = 0;        // letters, digits, text characters or escape progress
    std::uint64_t DigitsValue = 0;  // the integer digits' value, while at most MaxExactDigits
    char MnemonicBuffer[3] = {};
    char EscapeLetter = 0;
    Param Params[MaxParams] = {};
    std::uint8_t ParamCount = 0;
    char TextBuffer[TextBufferSize + 1] = {};
    unsigned char LabelTerminator = ETX;  // ends LB and BL text
    std::uint8_t ExecCounter = 0;         // executions since the last progress refresh
    const CommandRow* Row = nullptr;      // the command being read
};

// The one reader of the run.
extern ReaderVars Reader;

// Back to the state of a fresh run.
void ResetReader();

// Runs the machine from Idle until the input ends.
void RunReader();

// What a handler may read while it runs.
int ParamCount();
std::int32_t ParamLong(int i);  // integer part, sign applied, fraction dropped; saturates
double ParamFloat(int i);       // value with its fraction added digit by digit
const char* CurrentMnemonic();  // the two upper-case letters

// Sets the label terminator back to ETX (part of DF).
void ResetLabelTerminator();

// Handlers of this unit.
void HandleDT();       // sets the label terminator from the character after DT
void HandleNothing();  // LB (its text went to LabelCharacter), BL and SM
void HandleUnknown();  // reports a mnemonic that is not in the table
