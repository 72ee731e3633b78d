#include "processor/StateScreen.h"

#include <juce_core/juce_core.h>

#include <cstring>

namespace nox::statescreen
{
bool isValidUtf8 (const char* text, size_t size) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (text);
    size_t i = 0;
    while (i < size)
    {
        const unsigned char c = p[i];
        size_t extra = 0;
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xc2 && c <= 0xdf)
            extra = 1;
        else if (c >= 0xe0 && c <= 0xef)
            extra = 2;
        else if (c >= 0xf0 && c <= 0xf4)
            extra = 3;
        else
            return false; // a continuation byte, an overlong lead or beyond U+10FFFF
        if (extra > size - i - 1)
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((p[i + k] & 0xc0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

// Element nesting depth of XML text, scanned without parsing. Comments, CDATA,
// declarations and quoted attribute values are skipped like the parser skips
// them, so a hostile text cannot hide nesting from this scan.
namespace
{
struct Scan
{
    int maxDepth = 0;
    bool instructionInsideElement = false;
};

Scan scan (const char* text, size_t size) noexcept
{
    Scan result;
    bool sawElement = false;
    int depth = 0, maxDepth = 0;
    const auto startsWith = [&] (size_t i, const char* lit) {
        for (size_t j = 0; lit[j] != 0; ++j)
            if (i + j >= size || text[i + j] != lit[j])
                return false;
        return true;
    };
    const auto skipPast = [&] (size_t i, const char* lit) {
        for (; i < size; ++i)
            if (startsWith (i, lit))
                return i + std::strlen (lit);
        return size;
    };

    size_t i = 0;
    while (i < size)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        if (startsWith (i, "<!--"))
            i = skipPast (i + 4, "-->");
        else if (startsWith (i, "<![CDATA["))
            i = skipPast (i + 9, "]]>");
        else if (startsWith (i, "<?"))
        {
            if (sawElement)
            {
                result.instructionInsideElement = true;
                break;
            }
            i = skipPast (i + 2, "?>");
        }
        else if (startsWith (i, "<!"))
            i = skipPast (i + 2, ">");
        else if (startsWith (i, "</"))
        {
            depth = juce::jmax (0, depth - 1);
            i = skipPast (i + 2, ">");
        }
        else
        {
            // An opening tag: find its end outside quoted values.
            char quote = 0;
            char last = 0;
            size_t j = i + 1;
            for (; j < size; ++j)
            {
                const char c = text[j];
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                    continue;
                }
                if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
                if (! juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) (unsigned char) c))
                    last = c;
            }
            if (last != '/')
                maxDepth = juce::jmax (maxDepth, ++depth);
            sawElement = true;
            i = j + 1;
        }
        if (maxDepth > maxElementDepth)
            break;
    }
    result.maxDepth = maxDepth;
    return result;
}
} // namespace

int elementDepth (const char* text, size_t size) noexcept
{
    return scan (text, size).maxDepth;
}

bool hasInstructionInsideElement (const char* text, size_t size) noexcept
{
    return scan (text, size).instructionInsideElement;
}

bool isSafeToParse (const char* text, size_t size) noexcept
{
    if (text == nullptr || size == 0 || ! isValidUtf8 (text, size))
        return false;
    const auto result = scan (text, size);
    return result.maxDepth <= maxElementDepth && ! result.instructionInsideElement;
}
} // namespace nox::statescreen
