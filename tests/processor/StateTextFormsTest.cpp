// The state text is written straight from the state's attributes and trees;
// it must be, byte for byte, what the framework writes for the same element,
// in the binary form for hosts and in the text form for presets and the
// clipboard.
#include "processor/FullLoadTestSetup.h"
#include "processor/EditedStateSetup.h"
#include "processor/PluginProcessor.h"
#include "processor/StateReader.h"
#include "processor/StateWriter.h"

#include <gtest/gtest.h>

#include <cstring>

#include <functional>

namespace
{
using P = Noxdrav2AudioProcessor;

juce::MemoryBlock savedBlob (P& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

juce::MemoryBlock frameworkBlob (P& p)
{
    juce::MemoryBlock m;
    juce::AudioProcessor::copyXmlToBinary (*p.createStateXml(), m);
    return m;
}

// Inserts text right after the tag name of the first element named tag and
// after the tag name of that element's first child.
juce::String withExtraAttributes (const juce::String& text, const juce::String& tag, const juce::String& attributes)
{
    const auto start = text.indexOf ("<" + tag);
    if (start < 0 || juce::CharacterFunctions::isLetterOrDigit (text[start + 1 + tag.length()]))
        return {};
    const auto afterTag = start + 1 + tag.length();
    auto result = text.substring (0, afterTag) + attributes + text.substring (afterTag);
    const auto child = result.indexOfChar (afterTag, '<');
    auto nameEnd = child + 1;
    while (juce::CharacterFunctions::isLetterOrDigit (result[nameEnd]) || result[nameEnd] == '_')
        ++nameEnd;
    return result.substring (0, nameEnd) + attributes + result.substring (nameEnd);
}

struct Case
{
    const char* name;
    std::function<void (P&)> prepare;
};

TEST (StateTextForms, AreWhatTheFrameworkWritesForTheSameElement)
{
    const Case cases[] = {
        { "defaults", [] (P&) {} },
        { "playing load",
          [] (P& p) {
              nox::test::fullload::setFullPattern (p);
              nox::test::fullload::setFourLfos (p);
              nox::test::fullload::setOtherEngineKinds (p);
              nox::test::fullload::setEightRows (p);
          } },
        { "every value edited", [] (P& p) { nox::test::editedstate::editEverything (p); } },
        { "texts that need escaping and wrapping",
          [] (P& p) {
              p.presetName = juce::String::fromUTF8 ("Quote \" <tag> & amp; \t tab\r\nnew line \xc3\xbc\xc3\xaf \xf0\x9f\x98\x80 'x' %~{}");
              p.lastPresetFolder = "/a/folder/with a long name that runs far beyond sixty columns/and on/and on";
          } },
        { "trees read from outside text with a name twice and binary data",
          [] (P& p) {
              auto text = p.getStateAsText();
              const juce::MemoryBlock bytes ("\x01\x02\xff", 3);
              text = withExtraAttributes (text, "seqblk1", " twice=\"1\" twice=\"2\" base64:blob=\"" + bytes.toBase64Encoding() + "\"");
              text = withExtraAttributes (text, "bc", " twice=\"a\" twice=\"b\"");
              ASSERT_TRUE (text.contains ("twice=\"2\""));
              ASSERT_TRUE (p.loadStateFromText (text));
              p.midiBcTree.setProperty ("twice", 3.25, nullptr);
              p.midiBcTree.setProperty ("number", 0.1 + 0.2, nullptr);
          } },
    };

    for (const auto& c : cases)
    {
        P p;
        c.prepare (p);
        const auto blob = savedBlob (p);
        const auto expected = frameworkBlob (p);
        EXPECT_EQ (blob.getSize(), expected.getSize()) << c.name;
        EXPECT_TRUE (blob == expected) << c.name;
        EXPECT_EQ (p.getStateAsText(), p.createStateXml()->toString()) << c.name;
    }
}

// The records write their snapshots into trees they keep between saves; a save
// after an edit, and after the patterns are set back, holds what the same
// values give in a record that was never saved.
TEST (StateTextForms, ASaveAfterAnEditHoldsTheEdit)
{
    P edited, fresh, freshReset;
    const auto defaults = savedBlob (edited);
    for (auto* p : { &edited, &fresh, &freshReset })
        nox::test::editedstate::editEverything (*p);
    const auto afterEdit = savedBlob (edited);
    EXPECT_FALSE (afterEdit == defaults);
    EXPECT_TRUE (afterEdit == frameworkBlob (fresh));
    EXPECT_EQ (edited.getStateAsText(), fresh.getStateAsText());

    for (auto* p : { &edited, &freshReset })
        for (auto& block : p->seqBlockData)
            block.initialiseAllSnapshots();
    const auto afterReset = savedBlob (edited);
    EXPECT_FALSE (afterReset == afterEdit);
    EXPECT_TRUE (afterReset == frameworkBlob (freshReset));
    EXPECT_EQ (edited.getStateAsText(), freshReset.getStateAsText());
}

// Saves share the texts of numbers they formatted before; a text is the
// framework's for its number, before and after the set is emptied at its bound.
TEST (StateTextForms, NumberTextsAreTheFrameworksAcrossTheirBound)
{
    nox::statewriter::NumberTexts numbers;
    const int count = (int) nox::statewriter::NumberTexts::maxTexts + 1000;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < count; i += pass == 0 ? 1 : 97)
        {
            const double v = (i - 300) / 3.0;
            ASSERT_EQ (numbers.ofDouble (v), juce::var (v).toString()) << i;
        }
}

TEST (StateTextForms, BinaryFormLoadsBackToTheSameBytes)
{
    P source;
    nox::test::editedstate::editEverything (source);
    const auto blob = savedBlob (source);

    P fresh;
    fresh.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (savedBlob (fresh) == blob);
    EXPECT_EQ (fresh.getStateAsText(), source.getStateAsText());
}

// What a load leaves behind, as far as a save and the parameters tell.
struct Loaded
{
    explicit Loaded (P& p) : blob (savedBlob (p)), text (p.getStateAsText())
    {
        for (int i = 0; i < ParameterTable::numParameters; ++i)
            parameters.push_back (p.getParameterByIndex (i));
        channel = p.getEngine()->midiChannel.load();
        thru = p.midiThru.load();
    }
    bool operator== (const Loaded& o) const
    {
        return blob == o.blob && text == o.text && parameters == o.parameters && channel == o.channel && thru == o.thru;
    }
    juce::MemoryBlock blob;
    juce::String text;
    std::vector<float> parameters;
    int channel = 0;
    bool thru = false;
};

bool plainReaderTakes (const juce::String& text)
{
    nox::statereader::ReadState read;
    return nox::statereader::read (text.toRawUTF8(), text.getNumBytesAsUTF8(), read);
}

TEST (StateTextForms, PlainReaderLoadsWhatTheFrameworkReaderLoads)
{
    P edited;
    nox::test::editedstate::editEverything (edited);
    edited.presetName = juce::String::fromUTF8 ("a<b>&\"c\" 'd'\r\n\t \xc3\xbc \xf0\x9f\x98\x80");
    edited.midiBcTree.setProperty ("note", juce::String::fromUTF8 ("x & y < z > \"q\"\n\xc3\xa9"), nullptr);
    const auto blob = savedBlob (edited);
    const auto single = juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
    const auto wrapped = edited.getStateAsText();
    P plain;
    const auto defaults = plain.getStateAsText();

    struct TextCase
    {
        const char* name;
        juce::String text;
        bool plain;
    };
    const TextCase cases[] = {
        { "binary form", single, true },
        { "text form", wrapped, true },
        { "defaults", defaults, true },
        { "no declaration", wrapped.fromFirstOccurrenceOf ("?>", false, false), true },
        { "element closed by its end tag", "<NOXDRAV2 global_swg=\"0.7\"><MidiBc midibc=\"1\"></MidiBc></NOXDRAV2>", true },
        { "root tag in other case", "<noxdrav2 presetName=\"&#65;&amp;&lt;\" midithru=\"yes\"/>", true },
        { "a root attribute twice", "<NOXDRAV2 presetName=\"one\" presetName=\"two\" global_swg=\"0.2\" global_swg=\"0.9\"/>", true },
        { "a comment", wrapped.replace ("<MidiBc", "<!-- c --><MidiBc"), false },
        { "a hexadecimal reference", "<NOXDRAV2 presetName=\"&#x41;\"/>", false },
        { "an upper-case entity", "<NOXDRAV2 presetName=\"&AMP;\"/>", false },
        { "single quotes", "<NOXDRAV2 presetName='x'/>", false },
        { "text content", "<NOXDRAV2 presetName=\"x\">text<MidiBc midibc=\"1\"/></NOXDRAV2>", false },
        { "a child attribute twice", "<NOXDRAV2><MidiBc midibc=\"1\" midibc=\"0\"/></NOXDRAV2>", false },
        { "binary data", "<NOXDRAV2><MidiBc base64:midibc=\"" + juce::MemoryBlock ("\x01", 1).toBase64Encoding() + "\"/></NOXDRAV2>", false },
        { "another end tag", "<NOXDRAV2><MidiBc midibc=\"1\"></Other></NOXDRAV2>", false },
        { "something after the root", "<NOXDRAV2/><NOXDRAV2/>", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (plainReaderTakes (c.text), c.plain) << c.name;

        P viaText;
        const bool loaded = viaText.loadStateFromText (c.text);
        P viaFramework;
        bool frameworkLoaded = false;
        if (auto xml = juce::parseXML (c.text))
            frameworkLoaded = viaFramework.loadStateFromXml (*xml);
        if (! c.plain && ! loaded)
            continue; // refused by the screen, the framework's reader or the end check
        EXPECT_EQ (loaded, frameworkLoaded) << c.name;
        EXPECT_TRUE (Loaded (viaText) == Loaded (viaFramework)) << c.name;
    }
}
} // namespace

namespace
{
// The full text of an edited state with part of it replaced, starting at the
// first occurrence of marker after the first occurrence of after.
juce::String damaged (const juce::String& text, const juce::String& after, const juce::String& marker, int length, const juce::String& with)
{
    const auto at = text.indexOf (text.indexOf (after), marker);
    if (at < 0)
        return {};
    return text.substring (0, at) + with + text.substring (at + length);
}

// The framework's binary form of a state text, from the text's bytes as they
// are (valid UTF-8 or not).
juce::MemoryBlock blobOfBytes (const char* bytes)
{
    juce::MemoryBlock m;
    const auto size = std::strlen (bytes);
    const juce::uint32 header[2] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                     juce::ByteOrder::swapIfBigEndian ((juce::uint32) size) };
    m.append (header, sizeof (header));
    m.append (bytes, size);
    m.append ("", 1);
    return m;
}

juce::MemoryBlock blobOfText (const juce::String& text) { return blobOfBytes (text.toRawUTF8()); }
} // namespace

TEST (StateTextForms, TextRefusedHalfwayLeavesTheStateByteIdentical)
{
    P source;
    nox::test::editedstate::editEverything (source);
    source.presetName = "Other";
    const auto blob = savedBlob (source);
    const auto single = juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
    const auto wrapped = source.getStateAsText();

    // Each damage lies past the root's attributes and the first children, so
    // the plain reader has read much of the text before it refuses, and the
    // framework's reader refuses the text too.
    struct DamageCase
    {
        const char* name;
        const char* after;
        const char* marker;
        int length;
        const char* with;
    };
    const DamageCase damages[] = {
        { "the rest cut off and the root closed", "<seqblk5", "<seqblk5 ", 1 << 30, "</NOXDRAV2>" },
        { "a value's closing quote lost", "<seqblk5", "\" ", 1, "" },
        { "an attribute without a value", "<seqblk5", " blk5_seqsize=", 14, " blk5_seqsize " },
        { "a stray character inside a tag", "<bc", " bc_", 1, " ] bc_" },
        { "an element without a name", "<seqblk6", "<seqblk6 ", 8, "< " },
    };

    for (const auto& d : damages)
    {
        for (const auto* form : { &single, &wrapped })
        {
            const auto text = damaged (*form, d.after, d.marker, d.length, d.with);
            ASSERT_TRUE (text.isNotEmpty()) << d.name;
            ASSERT_FALSE (plainReaderTakes (text)) << d.name;
            ASSERT_GT (text.indexOf ("<seqblk4"), 0) << d.name;

            for (bool binary : { false, true })
            {
                P p;
                nox::test::editedstate::editEverything (p);
                const auto before = savedBlob (p);
                const auto beforeText = p.getStateAsText();
                const int applied = p.stateApplyCount.load();
                if (binary)
                {
                    const auto m = blobOfText (text);
                    p.setStateInformation (m.getData(), (int) m.getSize());
                }
                else
                {
                    EXPECT_FALSE (p.loadStateFromText (text)) << d.name;
                }
                EXPECT_EQ (p.stateApplyCount.load(), applied) << d.name << (binary ? " (binary)" : " (text)");
                EXPECT_TRUE (savedBlob (p) == before) << d.name << (binary ? " (binary)" : " (text)");
                EXPECT_EQ (p.getStateAsText(), beforeText) << d.name << (binary ? " (binary)" : " (text)");
            }
        }
    }

    // A zero byte halfway through a blob's text.
    auto zero = blobOfText (single);
    static_cast<char*> (zero.getData())[8 + single.indexOf ("<seqblk5")] = 0;
    P p;
    nox::test::editedstate::editEverything (p);
    const auto before = savedBlob (p);
    p.setStateInformation (zero.getData(), (int) zero.getSize());
    EXPECT_TRUE (savedBlob (p) == before);
}

TEST (StateTextForms, LongerFormsOfCharactersAreRefused)
{
    // A quote or an angle bracket in a longer form than UTF-8 allows: the
    // framework's reader decodes it as the character itself, the plain reader
    // would not, so the two would read different states from one text.
    const char* texts[] = {
        "<NOXDRAV2 presetName=\"a\xe0\x80\xa2 global_swg=\xe0\x80\xa2" "0.25\"/>",
        "<NOXDRAV2 presetName=\"a\xf0\x80\x80\xa2 global_swg=\xf0\x80\x80\xa2" "0.25\"/>",
        "<NOXDRAV2 presetName=\"x\xe0\x80\xa2\xe0\x80\xbe\xe0\x80\xbcMidiBc midibc=\xe0\x80\xa2" "1\"/>",
    };
    // They can only arrive as bytes, in the binary form: text that reaches the
    // plug-in as a juce::String (the clipboard, a preset archive) has been
    // decoded already, and the framework's own string of such bytes is not
    // safe to make (it copies the bytes into room counted for the decoded
    // characters).
    for (const auto* text : texts)
    {
        P p;
        nox::test::editedstate::editEverything (p);
        const auto before = savedBlob (p);
        const int applied = p.stateApplyCount.load();
        const auto m = blobOfBytes (text);
        p.setStateInformation (m.getData(), (int) m.getSize());
        EXPECT_EQ (p.stateApplyCount.load(), applied) << text;
        EXPECT_TRUE (savedBlob (p) == before) << text;
    }
}

TEST (StateTextForms, ReferencesBeyondTheLastCharacterAreRefused)
{
    // The framework's reader makes such a reference a value that is no
    // character, and the largest of them would be saved as "&#-1;", which
    // reads back as other text.
    const char* refused[] = {
        "<NOXDRAV2 presetName=\"a&#4294967295;b\"/>", "<NOXDRAV2 presetName=\"a&#xffffffff;b\"/>",
        "<NOXDRAV2 presetName=\"a&#1114112;b\"/>",    "<NOXDRAV2><MidiBc note=\"&#99999999999999;\"/></NOXDRAV2>",
        "<NOXDRAV2 presetName=\"&#1 ;\"/>",
    };
    for (const auto* text : refused)
    {
        P p;
        nox::test::editedstate::editEverything (p);
        const auto before = savedBlob (p);
        EXPECT_FALSE (p.loadStateFromText (text)) << text;
        EXPECT_TRUE (savedBlob (p) == before) << text;
    }

    P p;
    ASSERT_TRUE (p.loadStateFromText ("<NOXDRAV2 presetName=\"&#1114111;&#x41;&#65;\"/>"));
    EXPECT_EQ (p.getPresetNameText(), juce::String::charToString ((juce::juce_wchar) 0x10ffff) + "AA");

    // A name holding such a value some other way is saved as the replacement
    // character, and the save loads back to the same bytes.
    p.presetName = "x" + juce::String::charToString ((juce::juce_wchar) 0x1fffff);
    const auto blob = savedBlob (p);
    P q;
    q.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (q.getPresetNameText(), "x" + juce::String::charToString ((juce::juce_wchar) 0xfffd));
    EXPECT_TRUE (savedBlob (q) == blob);
}

TEST (StateTextForms, ElementsWithHostileNumbersOfAttributesAreRefused)
{
    // Far more attributes in one record's element than any state has: the
    // load would spend minutes matching them by name.
    const auto withAttributes = [] (int count) {
        juce::String text ("<NOXDRAV2><MidiBc");
        for (int i = 0; i < count; ++i)
            text << " a" << i << "=\"\"";
        return text + "/></NOXDRAV2>";
    };
    P p;
    nox::test::editedstate::editEverything (p);
    const auto before = savedBlob (p);
    for (const auto& text : { withAttributes (40000), withAttributes (40000).replace ("<MidiBc", "<!-- c --><MidiBc") })
    {
        EXPECT_FALSE (p.loadStateFromText (text));
        const auto m = blobOfText (text);
        p.setStateInformation (m.getData(), (int) m.getSize());
        EXPECT_TRUE (savedBlob (p) == before);
    }

    // A record's element with a few thousand extra attributes still loads.
    EXPECT_TRUE (p.loadStateFromText (withAttributes (3000)));
    EXPECT_EQ (p.midiBcTree.getNumProperties(), 3000);
}

TEST (StateTextForms, ANameTwiceInARecordsElementSavesTheValueThatLoaded)
{
    // The record takes the first of the two (the one put in front); the save
    // must hold that one too, so that the next load gives the same pattern.
    P source;
    const auto text = withExtraAttributes (source.getStateAsText(), "seqblk1", " blk1_pitch_stp7=\"9\"");
    ASSERT_TRUE (text.isNotEmpty());
    for (bool binary : { false, true })
    {
        const auto twice = binary ? blobOfText (text) : juce::MemoryBlock();
        P p;
        if (binary)
            p.setStateInformation (twice.getData(), (int) twice.getSize());
        else
            ASSERT_TRUE (p.loadStateFromText (text));
        EXPECT_EQ (p.seqBlockData[0].snapshots[0].pitch[6].load(), 9);

        const auto saved = savedBlob (p);
        P q;
        q.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (q.seqBlockData[0].snapshots[0].pitch[6].load(), 9) << (binary ? "binary" : "text");
        EXPECT_TRUE (savedBlob (q) == saved) << (binary ? "binary" : "text");
    }
}
