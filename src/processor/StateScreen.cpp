#include "processor/StateScreen.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>
#include <limits>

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
namespace
{
// The scan of isWellFormed: a cursor over the text that refuses at the first
// thing the framework's reader would read differently from a whole element.
class WellFormedScan
{
public:
    WellFormedScan (const char* text, size_t size) noexcept : p (text), end (text + size) {}

    bool document() noexcept
    {
        if (! skipMarkupBefore())
            return false;
        // Open elements by name, innermost last.
        const char* names[maxElementDepth + 1] = {};
        size_t lengths[maxElementDepth + 1] = {};
        int depth = 0;
        do
        {
            const char* name = nullptr;
            size_t length = 0;
            bool selfClosed = false;
            if (! startTag (name, length, selfClosed))
                return false;
            if (! selfClosed)
            {
                if (depth >= maxElementDepth)
                    return false;
                names[depth] = name;
                lengths[depth] = length;
                ++depth;
            }
            // Content up to the next child's start tag or the root's end.
            while (depth > 0)
            {
                if (p >= end || *p == 0)
                    return false;
                if (*p == '&')
                {
                    if (! reference())
                        return false;
                    continue;
                }
                if (*p != '<')
                {
                    ++p;
                    continue;
                }
                if (startsWith ("<!--"))
                {
                    if (! skipPast (4, "-->"))
                        return false;
                    continue;
                }
                if (startsWith ("<![CDATA["))
                {
                    if (! skipPast (9, "]]>"))
                        return false;
                    continue;
                }
                if (! startsWith ("</"))
                    break;
                p += 2;
                const auto n = lengths[depth - 1];
                if ((size_t) (end - p) < n || std::memcmp (p, names[depth - 1], n) != 0)
                    return false;
                p += n;
                skipSpace();
                if (p >= end || *p != '>')
                    return false;
                ++p;
                --depth;
            }
        } while (depth > 0);

        while (p < end && (isSpace (*p) || *p == 0))
            ++p;
        return p == end;
    }

private:
    const char* p;
    const char* const end;

    static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static bool isNameByte (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':'
            || c == '.';
    }

    bool startsWith (const char* lit) const noexcept { return startsWithAt (p, (size_t) (end - p), 0, lit); }

    // Moves past the literal that opened a construct (skip bytes) and then
    // past its closing literal; false when it is never closed.
    bool skipPast (size_t skip, const char* close) noexcept
    {
        const auto n = std::strlen (close);
        for (const char* q = p + skip; q + n <= end; ++q)
        {
            if (std::memcmp (q, close, n) == 0)
            {
                p = q + n;
                return true;
            }
        }
        return false;
    }

    void skipSpace() noexcept
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    // White space, comments and processing instructions.
    bool skipMarkupBefore() noexcept
    {
        for (;;)
        {
            skipSpace();
            if (startsWith ("<!--"))
            {
                if (! skipPast (4, "-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast (2, "?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    bool name (const char*& start, size_t& length) noexcept
    {
        start = p;
        while (p < end && isNameByte (*p))
            ++p;
        length = (size_t) (p - start);
        return length > 0;
    }

    // At '&': a named reference or a numeric one, each ending in ';'. The
    // reader reads a numeric one up to its ';', over a quote too.
    bool reference() noexcept
    {
        ++p;
        for (const char* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto n = std::strlen (named);
            bool same = (size_t) (end - p) >= n;
            for (size_t i = 0; same && i < n; ++i)
                same = (p[i] >= 'A' && p[i] <= 'Z' ? (char) (p[i] - 'A' + 'a') : p[i]) == named[i];
            if (same)
            {
                p += n;
                return true;
            }
        }
        if (p >= end || *p != '#')
            return false;
        ++p;
        const bool hex = p < end && (*p == 'x' || *p == 'X');
        if (hex)
            ++p;
        int digits = 0;
        while (p < end && (hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p) >= 0 : (*p >= '0' && *p <= '9')))
        {
            ++p;
            ++digits;
        }
        if (digits == 0 || digits > (hex ? 8 : 12) || p >= end || *p != ';')
            return false;
        ++p;
        return true;
    }

    bool quotedValue() noexcept
    {
        if (p >= end || (*p != '"' && *p != '\''))
            return false;
        const char quote = *p++;
        for (;;)
        {
            if (p >= end || *p == 0)
                return false;
            if (*p == quote)
            {
                ++p;
                return true;
            }
            if (*p == '&')
            {
                if (! reference())
                    return false;
                continue;
            }
            ++p;
        }
    }

    // A start tag: its name and attributes up to "/>" or '>'.
    bool startTag (const char*& tag, size_t& length, bool& selfClosed) noexcept
    {
        if (p >= end || *p != '<')
            return false;
        ++p;
        if (! name (tag, length))
            return false;
        for (;;)
        {
            skipSpace();
            if (p >= end)
                return false;
            if (*p == '>')
            {
                ++p;
                selfClosed = false;
                return true;
            }
            if (*p == '/')
            {
                if (p + 1 >= end || p[1] != '>')
                    return false;
                p += 2;
                selfClosed = true;
                return true;
            }
            const char* attribute = nullptr;
            size_t attributeLength = 0;
            if (! name (attribute, attributeLength))
                return false;
            skipSpace();
            if (p >= end || *p != '=')
                return false;
            ++p;
            skipSpace();
            if (! quotedValue())
                return false;
        }
    }
};
} // namespace

bool isWellFormed (const char* text, size_t size) noexcept
{
    if (text == nullptr || size == 0)
        return false;
    WellFormedScan scan (text, size);
    return scan.document();
}

std::unique_ptr<juce::XmlElement> parse (const char* text, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max() || ! isSafeToParse (text, size) || ! isWellFormed (text, size))
        return {};
    auto xml = juce::parseXML (juce::String::fromUTF8 (text, (int) size));
    if (xml != nullptr && ! closesRootElement (text, size, xml->getTagName().toRawUTF8(), xml->getNumChildElements() == 0))
        return {};
    return xml;
}
} // namespace nox::statescreen
