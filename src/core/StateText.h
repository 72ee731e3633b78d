#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

// Reading numbers back from state text. State and preset text is outside
// input, so these never overflow and never hand a non-finite value onward.
namespace nox::statetext
{
// The text's leading integer: optional white space and sign, then decimal
// digits up to the first other character, saturated to the int range. Text
// without digits gives 0.
inline int parseInt (const juce::String& text) noexcept
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }
    long long v = 0;
    for (;;)
    {
        const auto c = *p;
        if (c < '0' || c > '9')
            break;
        if (v < (long long) std::numeric_limits<int>::max() + 1)
            v = v * 10 + (long long) (c - '0');
        ++p;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return (int) v;
}

inline int parseIntClamped (const juce::String& text, int lo, int hi) noexcept
{
    return juce::jlimit (lo, hi, parseInt (text));
}

// The text's double value, as the framework reads it, or NaN for a number
// whose exponent has more than four digits: the framework's reader overflows
// on those, and such a number lies outside every range here anyway.
inline double parseDouble (const juce::String& text) noexcept
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    if (*p == '-' || *p == '+')
        ++p;
    while ((*p >= '0' && *p <= '9') || *p == '.')
        ++p;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        while (*p == '0')
            ++p;
        int digits = 0;
        while (*p >= '0' && *p <= '9')
        {
            if (++digits > 4)
                return std::numeric_limits<double>::quiet_NaN();
            ++p;
        }
    }
    return text.getDoubleValue();
}

// The text's double value clamped to [lo, hi]; a non-finite value (for example
// "nan" or "inf") gives fallback.
inline float parseUnitFloat (const juce::String& text, float lo, float hi, float fallback) noexcept
{
    const double d = parseDouble (text);
    if (! std::isfinite (d))
        return fallback;
    return (float) juce::jlimit ((double) lo, (double) hi, d);
}
} // namespace nox::statetext
