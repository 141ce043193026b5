#pragma once
// The parameters of the command being executed, as the reader gathered them; what every handler
// reads.

#include <cstddef>
#include <cstdint>

constexpr std::size_t MaxParams = 4;
constexpr std::size_t MaxFractionDigits = 10;

// One numeric parameter as read. The integer part keeps the full decimal value of its digits, so
// a number wider than 32 bits neither wraps nor loses its size: ParamFloat sees the true value and
// ParamLong saturates to the 32-bit range (an out-of-range pen or line type is then ignored).
struct Param {
    bool Negative = false;
    double IntegerPart = 0;
    std::uint8_t FractionLength = 0;
    char FractionDigits[MaxFractionDigits] = {};
};

struct CommandParams {
    Param Params[MaxParams] = {};
    std::uint8_t Count = 0;
    char Character = 0;     // the one character after SM or DT
    char Mnemonic[3] = {};  // the two upper-case letters

    const char* CurrentMnemonic() const { return Mnemonic; }

    int ParamCount() const { return Count; }
    std::int32_t ParamLong(int i) const;  // integer part, sign applied, fraction dropped; saturates
    double ParamFloat(int i) const;       // value with its fraction added digit by digit
    float ParamAsFloat(int i) const { return static_cast<float>(ParamFloat(i)); }
};
