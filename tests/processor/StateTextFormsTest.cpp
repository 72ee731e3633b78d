// The state text is written straight from the state's attributes and trees;
// it must be, byte for byte, what the framework writes for the same element,
// in the binary form for hosts and in the text form for presets and the
// clipboard.
#include "modulation/FullLoadTestSetup.h"
#include "processor/EditedStateSetup.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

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
} // namespace
