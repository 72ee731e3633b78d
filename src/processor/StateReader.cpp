/*
 * Reads a saved state's XML text into a ReadState, accepting just a strict subset of XML. One
 * cursor moves forward through the caller's buffer, and the first thing outside the subset makes
 * every level return false up to read(). The outer element is kept as a tag, a list of attribute
 * strings and a list of children, while each child becomes a ValueTree with its whole subtree.
 * root() and tree() share element() and differ in the callbacks they pass to it.
 */
#include "processor/StateReader.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace nox::statereader
{
namespace
{
// Matched byte for byte. Any other form of declaration stays unread, and the parse then fails at
// its '?', which cannot start a name.
constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// ASCII only, so a tag or attribute name with any other character is refused.
bool isNameChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
}

class Reader
{
public:
    Reader (const char* textToRead, size_t size) : p (textToRead), end (textToRead + size) {}

    bool document (ReadState& out)
    {
        // JUCE strings end at a zero byte, so one inside the text would silently cut a value
        // short.
        if (std::memchr (p, 0, (size_t) (end - p)) != nullptr)
            return false;
        if ((size_t) (end - p) >= declaration.size() && std::string_view (p, declaration.size()) == declaration)
            p += declaration.size();
        skipSpace();
        if (! root (out))
            return false;
        // Only white space may follow the outer element; a second element or stray text makes the
        // result false.
        skipSpace();
        return p == end;
    }

private:
    const char* p;
    const char* const end;
    // Keys are views into the input text, so the text must outlive the reader. Names that recur
    // across elements reuse one Identifier instead of building it again.
    std::unordered_map<std::string_view, juce::Identifier> names;
    // The latest decoded attribute value. quoted() overwrites it, so the add callback has to take
    // its copy before the next attribute is read.
    juce::String value;

    void skipSpace() noexcept
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    bool at (char c) const noexcept { return p < end && *p == c; }

    bool name (std::string_view& result) noexcept
    {
        const auto* start = p;
        while (p < end && isNameChar (*p))
            ++p;
        result = std::string_view (start, (size_t) (p - start));
        return p > start;
    }

    const juce::Identifier& identifier (std::string_view text)
    {
        auto found = names.find (text);
        if (found == names.end())
            found = names.emplace (text, juce::Identifier (juce::String::fromUTF8 (text.data(), (int) text.size()))).first;
        return found->second;
    }

    static bool isBinaryName (std::string_view n) noexcept { return n.substr (0, 7) == "base64:"; }

    // A double-quoted value after "name=", decoded into value.
    bool quoted()
    {
        if (! at ('"'))
            return false;
        ++p;
        value.clear();
        // Start of the literal stretch not yet copied. For a&amp;b the stretch "a" is appended,
        // entity() adds '&', and run restarts at "b".
        const auto* run = p;
        for (;;)
        {
            if (p >= end)
                return false;
            const char c = *p;
            if (c == '"')
            {
                value.appendCharPointer (juce::CharPointer_UTF8 (run), juce::CharPointer_UTF8 (p));
                ++p;
                return true;
            }
            if (c != '&')
            {
                ++p;
                continue;
            }
            value.appendCharPointer (juce::CharPointer_UTF8 (run), juce::CharPointer_UTF8 (p));
            if (! entity())
                return false;
            run = p;
        }
    }

    bool entity()
    {
        static constexpr std::pair<std::string_view, char> named[] = {
            { "&amp;", '&' }, { "&quot;", '"' }, { "&apos;", '\'' }, { "&lt;", '<' }, { "&gt;", '>' }
        };
        // Bounded by the end of the input, so an entity cut off there fails to match instead of
        // being read past the buffer.
        const std::string_view rest (p, (size_t) (end - p));
        for (const auto& [text, c] : named)
        {
            if (rest.substr (0, text.size()) == text)
            {
                value += c;
                p += text.size();
                return true;
            }
        }
        if (rest.size() < 4 || rest[1] != '#')
            return false;
        size_t i = 2;
        juce::uint32 code = 0;
        // At most seven digits are taken, which cannot overflow 32 bits. For "&#13;" i goes from 2
        // to 4, code becomes 13 and the cursor moves on by 5. Hexadecimal forms leave i at 2 and
        // are refused.
        while (i < rest.size() && i < 9 && rest[i] >= '0' && rest[i] <= '9')
            code = code * 10 + (juce::uint32) (rest[i++] - '0');
        // Zero would end the string, and surrogates or values above 0x10ffff are not Unicode
        // characters.
        if (i == 2 || i >= rest.size() || rest[i] != ';' || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        value += juce::String::charToString ((juce::juce_wchar) code);
        p += i + 1;
        return true;
    }

    // Attributes up to the end of a start tag; false for anything outside the
    // subset. selfClosed tells which way the tag ended.
    template <typename AddAttribute>
    bool attributes (bool& selfClosed, AddAttribute&& add)
    {
        for (;;)
        {
            // Noted before the space is skipped, because an attribute needs white space in front
            // of it: a="1"b="2" is refused, while "/>" and ">" may follow directly.
            const bool spaced = p < end && isSpace (*p);
            skipSpace();
            if (at ('>'))
            {
                ++p;
                selfClosed = false;
                return true;
            }
            if (at ('/'))
            {
                ++p;
                if (! at ('>'))
                    return false;
                ++p;
                selfClosed = true;
                return true;
            }
            std::string_view n;
            // JUCE marks binary properties with the base64: prefix and decodes them on reading.
            // Values here stay plain text, so such a name is refused rather than stored undecoded.
            if (! spaced || ! name (n) || isBinaryName (n) || ! at ('='))
                return false;
            ++p;
            if (! quoted() || ! add (n))
                return false;
        }
    }

    bool closingTag (std::string_view tag)
    {
        skipSpace();
        // The 3 counts "</" and ">", so tag "bc" needs 5 characters. This check keeps the
        // comparison below inside the buffer.
        if ((size_t) (end - p) < tag.size() + 3 || p[0] != '<' || p[1] != '/')
            return false;
        p += 2;
        if (std::string_view (p, tag.size()) != tag)
            return false;
        p += tag.size();
        // Also refuses a longer name that merely begins with the tag, such as "</bcd>" for "bc".
        if (! at ('>'))
            return false;
        ++p;
        return true;
    }

    // Child elements up to the parent's closing tag.
    template <typename AddChild>
    bool children (std::string_view parentTag, AddChild&& add)
    {
        for (;;)
        {
            skipSpace();
            if (p + 1 < end && p[0] == '<' && p[1] == '/')
                return closingTag (parentTag);
            // Text content, comments and the end of the input all fail here, since a child must
            // begin with '<' and a name.
            if (! add())
                return false;
        }
    }

    // An element: the name and attributes of its start tag, then its children
    // up to its end tag.
    template <typename OnTag, typename AddAttribute, typename AddChild>
    bool element (std::string_view& tag, OnTag&& onTag, AddAttribute&& addAttribute, AddChild&& addChild)
    {
        if (! at ('<'))
            return false;
        ++p;
        if (! name (tag))
            return false;
        // Runs before the attributes are read, because the callbacks that store them need their
        // target to exist.
        onTag();
        bool selfClosed = false;
        if (! attributes (selfClosed, addAttribute))
            return false;
        return selfClosed || children (tag, addChild);
    }

    // One child element, handed to use with its tag.
    template <typename Use>
    bool child (Use&& use)
    {
        juce::ValueTree c;
        std::string_view childTag;
        if (! tree (c, childTag))
            return false;
        use (c, childTag);
        return true;
    }

    // Recurses through element(), children() and child() for nested elements. The result is
    // assigned only on success, so a failed subtree never reaches its parent.
    bool tree (juce::ValueTree& result, std::string_view& tag)
    {
        juce::ValueTree t;
        const bool ok = element (
            tag,
            [this, &t, &tag] { t = juce::ValueTree (identifier (tag)); },
            [this, &t] (std::string_view n) {
                // A name given twice is not a form the plug-in writes: the
                // count that does not grow tells it without a second search
                // of the element's names.
                const auto before = t.getNumProperties();
                t.setProperty (identifier (n), value, nullptr);
                return t.getNumProperties() > before;
            },
            [this, &t] { return child ([&t] (const juce::ValueTree& c, std::string_view) { t.appendChild (c, nullptr); }); });
        if (ok)
            result = t;
        return ok;
    }

    bool root (ReadState& out)
    {
        std::string_view tag;
        return element (
            tag,
            [&out, &tag] {
                out.tag = juce::String::fromUTF8 (tag.data(), (int) tag.size());
                // Room made up front to avoid regrowing the list; it is not a limit.
                out.attributes.reserve (2048);
            },
            [this, &out] (std::string_view n) {
                // Pairs keep the order of the text, and names are not compared with earlier ones
                // as tree() does.
                out.attributes.emplace_back (juce::String::fromUTF8 (n.data(), (int) n.size()), value);
                return true;
            },
            [this, &out] {
                return child ([&out] (const juce::ValueTree& c, std::string_view childTag) {
                    out.children.emplace_back (juce::String::fromUTF8 (childTag.data(), (int) childTag.size()), c);
                });
            });
    }
};
} // namespace

// Entries are appended as they are read, so out should start empty, and after a false result it
// may hold part of a state and must be discarded.
bool read (const char* text, size_t size, ReadState& out)
{
    if (text == nullptr || size == 0)
        return false;
    Reader reader (text, size);
    return reader.document (out);
}
} // namespace nox::statereader
