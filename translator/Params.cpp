/*
 * Converts a parameter as read into a number: ParamLong saturates its signed integer part to 32
 * bits, and ParamFloat adds the fraction digits one by one.
 */
#include "Params.h"

std::int32_t CommandParams::ParamLong(int i) const {
    const Param& p = Params[i];
    const double value = p.Negative ? -p.IntegerPart : p.IntegerPart;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(value);
}

double CommandParams::ParamFloat(int i) const {
    const Param& p = Params[i];
    double value = p.Negative ? -p.IntegerPart : p.IntegerPart;
    if (p.FractionLength == 0) return value;
    double factor = 1.0;
    double sum = 0.0;
    for (std::uint8_t k = 0; k < p.FractionLength; ++k) {
        factor *= 0.1;
        // Fraction digits 2 and 5 give 0.2 + 0.05 = 0.25, which is subtracted for a negative
        // number (-3.25).
        sum += (p.FractionDigits[k] - '0') * factor;
    }
    return p.Negative ? value - sum : value + sum;
}
