#include "processor/StateScreen.h"

#include <juce_core/juce_core.h>

#include <algorithm>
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
        // Only the shortest form of a character, and no surrogates or values
        // beyond U+10FFFF. The framework's reader decodes and re-encodes text,
        // so a longer form of, say, a quote would end a value there, while
        // the plain reader, which compares bytes, reads on.
        const unsigned char second = extra > 0 ? p[i + 1] : 0;
        if ((c == 0xe0 && second < 0xa0) || (c == 0xed && second > 0x9f) || (c == 0xf0 && second < 0x90)
            || (c == 0xf4 && second > 0x8f))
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
// White space as the framework's test sees a single byte; ASCII bytes (nearly
// every byte of a state) are answered without the library call.
inline bool isSpaceByte (unsigned char c) noexcept
{
    if (c < 0x80)
        return c == ' ' || (c >= '\t' && c <= '\r');
    return juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) c);
}

struct TagScan
{
    int maxDepth = 0;
    // Attribute counts, over-estimated by counting each '=' outside quoted
    // values (every attribute has one).
    size_t mostInOneChild = 0;
    size_t total = 0;
};

TagScan scanTags (const char* text, size_t size) noexcept
{
    TagScan scan;
    int depth = 0;
    bool inRoot = true;
    auto& maxDepth = scan.maxDepth;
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
            i = skipPast (i + 2, "?>");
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
            size_t attributes = 0;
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
                else if (c == '=')
                    ++attributes;
                if (! isSpaceByte ((unsigned char) c))
                    last = c;
            }
            if (last != '/')
                maxDepth = juce::jmax (maxDepth, ++depth);
            scan.total += attributes;
            if (! inRoot)
                scan.mostInOneChild = std::max (scan.mostInOneChild, attributes);
            inRoot = false;
            i = j + 1;
        }
        if (maxDepth > maxElementDepth || scan.total > maxAttributes)
            break;
    }
    return scan;
}
} // namespace

int elementDepth (const char* text, size_t size) noexcept
{
    return scanTags (text, size).maxDepth;
}

bool hasTooManyAttributes (const char* text, size_t size) noexcept
{
    const auto scan = scanTags (text, size);
    return scan.mostInOneChild > maxChildAttributes || scan.total > maxAttributes;
}

namespace
{
bool startsWithAt (const char* text, size_t size, size_t i, const char* lit) noexcept
{
    for (size_t j = 0; lit[j] != 0; ++j)
        if (i + j >= size || text[i + j] != lit[j])
            return false;
    return true;
}
} // namespace

bool hasInstructionInsideElement (const char* text, size_t size) noexcept
{
    // A plain search, quotes or not: the reader's idea of where a tag ends can
    // differ from any scan's on damaged text, and no state this plug-in writes
    // has "<?" after its root's start (values escape '<').
    size_t i = 0;
    while (i < size && ! (text[i] == '<' && i + 1 < size && text[i + 1] != '?' && text[i + 1] != '!'))
        ++i;
    for (; i + 1 < size; ++i)
        if (text[i] == '<' && text[i + 1] == '?')
            return true;
    return false;
}

bool hasDeclarationBlock (const char* text, size_t size) noexcept
{
    for (size_t i = 0; i + 1 < size; ++i)
        if (text[i] == '<' && text[i + 1] == '!' && ! startsWithAt (text, size, i, "<!--") && ! startsWithAt (text, size, i, "<![CDATA["))
            return true;
    return false;
}

bool hasBadCharacterReference (const char* text, size_t size) noexcept
{
    constexpr juce::int64 maxCharacter = 0x10ffff;
    for (size_t i = 0; i + 2 < size; ++i)
    {
        if (text[i] != '&' || text[i + 1] != '#')
            continue;
        size_t j = i + 2;
        juce::int64 code = 0;
        if (text[j] == 'x' || text[j] == 'X')
        {
            // Hexadecimal digits up to ';' or the first other character, at
            // most eight; the reader keeps the value read so far.
            int digits = 0;
            for (++j; j < size && text[j] != ';'; ++j)
            {
                const int d = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[j]);
                if (d < 0)
                    break;
                if (++digits > 8)
                    return true;
                code = code * 16 + d;
            }
        }
        else if (text[j] >= '0' && text[j] <= '9')
        {
            // The reader takes up to twelve characters up to ';', digits or
            // not, each as its distance from '0'.
            int digits = 0;
            for (; j < size && text[j] != ';'; ++j)
            {
                const auto c = (unsigned char) text[j];
                if (c >= 0x80 || ++digits > 12)
                    return true;
                code = code * 10 + ((int) c - '0');
            }
        }
        else
        {
            continue; // not a reference: the reader keeps the '&'
        }
        if (code < 0 || code > maxCharacter)
            return true;
    }
    return false;
}

bool closesRootElement (const char* text, size_t size, const char* tag, bool mayBeSelfClosed) noexcept
{
    if (text == nullptr || tag == nullptr)
        return false;
    auto isSpace = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; };
    while (size > 0 && isSpace (text[size - 1]))
        --size;
    if (size < 2 || text[size - 1] != '>')
        return false;
    if (text[size - 2] == '/')
        return mayBeSelfClosed;

    --size;
    while (size > 0 && isSpace (text[size - 1]))
        --size;
    const size_t n = std::strlen (tag);
    return n > 0 && size >= n + 2 && std::memcmp (text + size - n, tag, n) == 0 && text[size - n - 1] == '/'
        && text[size - n - 2] == '<';
}

bool isSafeToParse (const char* text, size_t size) noexcept
{
    if (text == nullptr || size == 0 || ! isValidUtf8 (text, size))
        return false;
    if (hasInstructionInsideElement (text, size) || hasDeclarationBlock (text, size) || hasBadCharacterReference (text, size))
        return false;
    const auto scan = scanTags (text, size);
    return scan.maxDepth <= maxElementDepth && scan.mostInOneChild <= maxChildAttributes && scan.total <= maxAttributes;
}
} // namespace nox::statescreen
