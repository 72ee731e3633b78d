#include "processor/StateWriter.h"

#include "core/TreeProperties.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace nox::statewriter
{
namespace
{
constexpr int lineWrapLength = 60;
constexpr const char* newLine = "\r\n";

// Characters written as they are; every other one is written as an entity.
constexpr std::array<bool, 128> makeLegalCharacters()
{
    std::array<bool, 128> legal {};
    for (int c = 0; c < 128; ++c)
        legal[(size_t) c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    for (const char c : std::string_view (" .,;:-()_+=?!$#@[]/|*%~{}'\\"))
        legal[(size_t) (unsigned char) c] = true;
    return legal;
}
constexpr auto legalCharacters = makeLegalCharacters();

class Writer
{
public:
    Writer (Layout layoutToUse, NumberTexts& numberTexts) : layout (layoutToUse), numbers (numberTexts) {}

    std::string text;

    void header()
    {
        text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        if (layout == Layout::singleLine)
            text += ' ';
        else
            text.append (newLine).append (newLine);
    }

    void footer()
    {
        if (layout == Layout::wrapped)
            text += newLine;
    }

    int rootIndent() const { return layout == Layout::singleLine ? -1 : 0; }

    void root (const juce::String& tag, const StateContent& content)
    {
        const int indent = rootIndent();
        auto element = open (tag, indent);
        for (const auto& [name, value] : content.attributes)
            attribute (element, name, value);
        if (content.children.empty())
        {
            text += "/>";
            return;
        }
        text += '>';
        for (const auto& child : content.children)
        {
            if (indent >= 0)
                text += newLine;
            tree (child, childIndent (indent));
        }
        close (tag, indent);
    }

private:
    struct OpenElement
    {
        int indent;
        size_t attributeIndent;
        int lineLength;
    };

    const Layout layout;
    NumberTexts& numbers;
    std::vector<const char*> names;

    // No name twice, no binary data.
    bool plainProperties (const nox::treeproperties::Entries& entries)
    {
        names.clear();
        for (int i = 0; i < entries.size(); ++i)
        {
            if (entries[i].value.isBinaryData())
                return false;
            names.push_back (entries[i].name.getCharPointer().getAddress());
        }
        // Identifiers are pooled: one name, one address.
        std::sort (names.begin(), names.end());
        return std::adjacent_find (names.begin(), names.end()) == names.end();
    }

    static int childIndent (int indent) { return indent + (indent >= 0 ? 2 : 0); }

    void spaces (int count)
    {
        if (count > 0)
            text.append ((size_t) count, ' ');
    }

    void appendRaw (const char* utf8) { text.append (utf8, std::strlen (utf8)); }
    void append (const juce::String& s) { appendRaw (s.toRawUTF8()); }

    OpenElement open (const juce::String& tag, int indent)
    {
        if (indent >= 0)
            spaces (indent);
        text += '<';
        append (tag);
        return { indent, (size_t) (indent + tag.length() + 1), 0 };
    }

    void wrapIfLong (OpenElement& e)
    {
        if (e.lineLength > lineWrapLength && e.indent >= 0)
        {
            text += newLine;
            spaces ((int) e.attributeIndent);
            e.lineLength = 0;
        }
    }

    void attribute (OpenElement& e, const juce::String& name, const juce::String& value)
    {
        wrapIfLong (e);
        const auto start = text.size();
        text += ' ';
        append (name);
        text += "=\"";
        escape (value, true);
        text += '"';
        e.lineLength += (int) (text.size() - start);
    }

    // A tree property: integers and flags are written as the framework's
    // conversion to text writes them, without making that text first.
    void attribute (OpenElement& e, juce::CharPointer_UTF8 name, const juce::var& value)
    {
        wrapIfLong (e);
        const auto start = text.size();
        text += ' ';
        appendRaw (name.getAddress());
        text += "=\"";
        if (value.isInt() || value.isInt64() || value.isBool())
        {
            char digits[24];
            const auto end = std::to_chars (digits, digits + sizeof (digits), value.isBool() ? ((bool) value ? 1 : 0) : (juce::int64) value).ptr;
            text.append (digits, (size_t) (end - digits));
        }
        else if (value.isDouble())
        {
            escape (numbers.ofDouble ((double) value), true);
        }
        else
        {
            escape (value.toString(), true);
        }
        text += '"';
        e.lineLength += (int) (text.size() - start);
    }

    void close (const juce::String& tag, int indent)
    {
        if (indent >= 0)
        {
            text += newLine;
            spaces (indent);
        }
        text += "</";
        append (tag);
        text += '>';
    }

    void escape (const juce::String& s, bool changeNewLines)
    {
        auto t = s.getCharPointer();
        for (;;)
        {
            // Runs of characters written as they are go in at once.
            const auto* run = t.getAddress();
            const auto* runEnd = run;
            while ((unsigned char) *runEnd < 128 && legalCharacters[(size_t) (unsigned char) *runEnd])
                ++runEnd;
            if (runEnd != run)
            {
                text.append (run, (size_t) (runEnd - run));
                t = juce::CharPointer_UTF8 (runEnd);
            }
            const auto c = (juce::uint32) t.getAndAdvance();
            if (c == 0)
                break;
            if (c < 128 && legalCharacters[c])
            {
                text += (char) c;
                continue;
            }
            switch (c)
            {
                case '&': text += "&amp;"; break;
                case '"': text += "&quot;"; break;
                case '>': text += "&gt;"; break;
                case '<': text += "&lt;"; break;
                case '\n':
                case '\r':
                    if (! changeNewLines)
                    {
                        text += (char) c;
                        break;
                    }
                    [[fallthrough]];
                default:
                    // A value beyond U+10FFFF (a file name in no valid UTF-8
                    // can bring one) is no character; it is written as the
                    // replacement character, which reads back.
                    text += "&#";
                    text += std::to_string (c <= 0x10ffff ? (int) c : 0xfffd);
                    text += ';';
                    break;
            }
        }
    }

    void tree (const juce::ValueTree& t, int indent)
    {
        // A tree's properties are read as the tree's own lookup finds them, the
        // first entry of a name. A tree read from outside text may hold a name
        // twice, and one with binary data is written under another name; both
        // are rare, and the framework's own conversion handles them.
        const nox::treeproperties::Entries entries (t);
        const int numProperties = entries.size();
        if (numProperties > 0 && (! entries.valid() || ! plainProperties (entries)))
        {
            if (auto xml = t.createXml())
                element (*xml, indent);
            return;
        }

        const auto tag = t.getType().toString();
        auto e = open (tag, indent);
        for (int i = 0; i < numProperties; ++i)
            attribute (e, entries[i].name.getCharPointer(), entries[i].value);

        const int numChildren = t.getNumChildren();
        if (numChildren == 0)
        {
            text += "/>";
            return;
        }
        text += '>';
        for (int i = 0; i < numChildren; ++i)
        {
            if (indent >= 0)
                text += newLine;
            tree (t.getChild (i), childIndent (indent));
        }
        close (tag, indent);
    }

    // The framework's writer, for an element that is already built.
    void element (const juce::XmlElement& xml, int indent)
    {
        if (xml.isTextElement())
        {
            if (indent >= 0)
                spaces (indent);
            escape (xml.getText(), false);
            return;
        }
        auto e = open (xml.getTagName(), indent);
        for (int i = 0; i < xml.getNumAttributes(); ++i)
            attribute (e, xml.getAttributeName (i), xml.getAttributeValue (i));

        if (xml.getFirstChildElement() == nullptr)
        {
            text += "/>";
            return;
        }
        text += '>';
        bool lastWasText = false;
        for (auto* child : xml.getChildIterator())
        {
            if (child->isTextElement())
            {
                escape (child->getText(), false);
                lastWasText = true;
                continue;
            }
            if (indent >= 0 && ! lastWasText)
                text += newLine;
            element (*child, lastWasText ? 0 : childIndent (indent));
            lastWasText = false;
        }
        if (indent >= 0 && ! lastWasText)
        {
            text += newLine;
            spaces (indent);
        }
        text += "</";
        append (xml.getTagName());
        text += '>';
    }
};
} // namespace

const juce::String& NumberTexts::ofDouble (double value)
{
    juce::uint64 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    auto found = doubles.find (bits);
    if (found == doubles.end())
    {
        if (doubles.size() >= maxTexts)
            doubles.clear();
        found = doubles.emplace (bits, juce::var (value).toString()).first;
    }
    return found->second;
}

std::string writeState (const juce::String& tag, const StateContent& content, Layout layout, NumberTexts& numbers)
{
    Writer writer (layout, numbers);
    writer.text.reserve (1 << 18);
    writer.header();
    writer.root (tag, content);
    writer.footer();
    return std::move (writer.text);
}
} // namespace nox::statewriter
