// Feeds arbitrary bytes to the state loads, as a host restoring a damaged or
// hostile project, a damaged preset file or a pasted text would. The mode
// comes from NOX_FUZZ_MODE:
//  - "blob" (default): the bytes are a host's state blob for
//    setStateInformation;
//  - "text": the bytes are state text for loadStateFromText (presets and the
//    clipboard);
//  - "reader": the bytes are state text for the plain reader, whose result
//    for any text it takes must be what the framework's reader gives.
// It fails (aborts) when:
//  - a load crashes, hangs or trips the address sanitizer;
//  - a load that applied nothing changes anything;
//  - a blob that the framework's reader would not take as a "NOXDRAV2"
//    element changes anything;
//  - after a load any parameter is non-finite or outside its range, or any
//    record field is outside the range the players index with;
//  - the plain reader takes a text and reads it otherwise than the
//    framework's reader;
//  - a state saved after a load does not load back to the same state and
//    the same bytes.
//
// With NOX_FUZZ_WRITE_CORPUS=<folder> the run writes valid states as seeds
// (<folder>/blob: binary states of a default, an edited and a fully edited
// instance and a small hand-made state; <folder>/text: their text forms, in
// the wrapped and the single-line layout) and a dictionary of the state's
// element and attribute names (<folder>/state.dict), then exits.
#include "processor/EditedStateSetup.h"
#include "processor/PluginProcessor.h"
#include "processor/StateReader.h"
#include "processor/StateScreen.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace
{
using P = Noxdrav2AudioProcessor;

P* processor = nullptr;
juce::ScopedJuceInitialiser_GUI* framework = nullptr;

enum class Mode
{
    blob,
    text,
    reader
};
Mode mode = Mode::blob;

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "state fuzzer: %s\n", what);
    std::fflush (stderr);
    std::abort();
}

// Cheap digest of everything a load may change; parts, when given, gets the
// digest so far after each part (parameters, blocks, chainer, the rest one by
// one), to tell what changed.
uint64_t digest (P& p, std::vector<uint64_t>* parts = nullptr)
{

    uint64_t h = 1469598103934665603ull;
    auto mix = [&h] (uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    auto mixFloat = [&mix] (float f) {
        uint32_t bits;
        std::memcpy (&bits, &f, sizeof bits);
        mix (bits);
    };
    const auto part = [&h, parts] {
        if (parts != nullptr)
            parts->push_back (h);
    };
    for (int i = 0; i < ParameterTable::numParameters; ++i)
        mixFloat (p.getParameterByIndex (i));
    part();
    for (auto& b : p.seqBlockData)
    {
        mix ((uint64_t) b.currentSnapshot.load());
        for (auto& s : b.snapshots)
            for (int pos = 0; pos < 68; ++pos)
                mixFloat (b.getParameterValueAt (s, pos));
    }
    part();
    for (auto& s : p.blockChainerData.snapshots)
    {
        mix ((uint64_t) s.direction.load());
        mix ((uint64_t) s.sizeMinus1.load());
        mix ((uint64_t) s.speed.load());
        for (size_t k = 0; k < 64; ++k)
        {
            mix ((uint64_t) s.stepBlock[k].load());
            mix ((uint64_t) s.stepSnapshot[k].load());
        }
    }
    part();
    mix ((uint64_t) p.presetName.toString().hashCode64());
    part();
    mix ((uint64_t) p.midiThru.load());
    part();
    mix ((uint64_t) p.getEngine()->midiChannel.load());
    part();
    mix ((uint64_t) p.midiBcTree.createXml()->toString().hashCode64());
    part();
    mix ((uint64_t) p.valueTreeState->state.getChildWithName ("uistate").createXml()->toString().hashCode64());
    part();
    for (auto& m : p.mpeEnvParams)
        mix ((uint64_t) m.saveTable().hashCode64());
    part();
    return h;
}

const char* const digestParts[] = { "parameters", "blocks", "chainer", "preset name", "midi thru", "channel", "MidiBc", "uistate", "envelope tables" };

// Every parameter, then every block's current snapshot and snapshot fields.
std::vector<float> parameterValues (P& p)
{
    std::vector<float> v;
    for (int i = 0; i < ParameterTable::numParameters; ++i)
        v.push_back (p.getParameterByIndex (i));
    for (auto& b : p.seqBlockData)
    {
        v.push_back ((float) b.currentSnapshot.load());
        for (auto& s : b.snapshots)
            for (int pos = 0; pos < 68; ++pos)
                v.push_back (b.getParameterValueAt (s, pos));
    }
    return v;
}

// Names on stderr the first part that differs, and a differing parameter.
void reportChange (P& p, const std::vector<uint64_t>& before, const std::vector<float>& parametersBefore)
{
    std::vector<uint64_t> after;
    digest (p, &after);
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
    {
        if (after[i] != before[i])
        {
            std::fprintf (stderr, "state fuzzer: first changed part: %s\n", digestParts[i]);
            break;
        }
    }
    const auto now = parameterValues (p);
    for (size_t i = 0; i < now.size(); ++i)
    {
        if (now[i] == parametersBefore[i])
            continue;
        if (i < (size_t) ParameterTable::numParameters)
            std::fprintf (stderr, "state fuzzer: parameter %d (%s) %g -> %g\n", (int) i, p.paramIds[(int) i].toRawUTF8(),
                          (double) parametersBefore[i], (double) now[i]);
        else
        {
            const auto k = i - (size_t) ParameterTable::numParameters;
            const auto perBlock = (size_t) (1 + 8 * 68);
            const auto inBlock = k % perBlock;
            std::fprintf (stderr, "state fuzzer: block %d %s %d position %d: %g -> %g\n", (int) (k / perBlock + 1),
                          inBlock == 0 ? "current snapshot" : "snapshot", inBlock == 0 ? 0 : (int) ((inBlock - 1) / 68 + 1),
                          inBlock == 0 ? 0 : (int) ((inBlock - 1) % 68), (double) parametersBefore[i], (double) now[i]);
        }
    }
}


void checkSane (P& p)
{
    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        const float v = p.getParameterByIndex (i);
        const auto& range = p.parameterTable.parameterRanges.getReference (i);
        if (! std::isfinite (v) || v < range.start || v > range.end)
            fail ("parameter out of range");
    }
    for (auto& b : p.seqBlockData)
    {
        if (b.currentSnapshot.load() < 0 || b.currentSnapshot.load() > 7)
            fail ("block snapshot index");
        for (auto& s : b.snapshots)
        {
            if (s.direction.load() < 0 || s.direction.load() > 3 || s.sizeMinusOne.load() < 0 || s.sizeMinusOne.load() > 7
                || s.divide.load() < 0 || s.divide.load() > 3)
                fail ("block snapshot head");
            for (size_t k = 0; k < 8; ++k)
            {
                if (s.pitch[k].load() < 0 || s.pitch[k].load() > 11 || s.octave[k].load() < 0 || s.octave[k].load() > 4)
                    fail ("block step");
                for (float f : { s.velocity[k].load(), s.gate[k].load(), s.probability[k].load(), s.shift[k].load() })
                    if (! std::isfinite (f) || f < 0.0f || f > 1.0f)
                        fail ("block step fraction");
            }
        }
    }
    for (auto& s : p.blockChainerData.snapshots)
    {
        if (s.direction.load() < 0 || s.direction.load() > 5 || s.sizeMinus1.load() < 0 || s.sizeMinus1.load() > 63
            || s.speed.load() < 0 || s.speed.load() > 6)
            fail ("chainer snapshot head");
        for (size_t k = 0; k < 64; ++k)
            if (s.stepBlock[k].load() < 0 || s.stepBlock[k].load() > 10 || s.stepSnapshot[k].load() < 0 || s.stepSnapshot[k].load() > 8)
                fail ("chainer step");
    }
    const int channel = p.getEngine()->midiChannel.load();
    if (channel < 1 || channel > 16)
        fail ("midi channel");
}

// What the processor should take: the framework's binary reader yields a
// "NOXDRAV2" element from text that the screen lets through (text it refuses
// would trip the reader itself).
bool frameworkWouldTake (const uint8_t* data, size_t size)
{
    if (size > 8)
    {
        const auto length = (int) juce::ByteOrder::littleEndianInt (data + 4);
        if (length > (int) size - 8)
            return false; // cut off before the end it declares
        if (length > 0 && ! nox::statescreen::isSafeToParse (reinterpret_cast<const char*> (data) + 8, (size_t) juce::jmin ((int) size - 8, length)))
            return false;
    }
    // Padded copy: the framework's UTF-8 decoder may read past a truncated
    // sequence at the very end.
    juce::MemoryBlock padded (size + 4, true);
    if (size > 0)
        padded.copyFrom (data, 0, size);
    auto xml = juce::AudioProcessor::getXmlFromBinary (padded.getData(), (int) size);
    return xml != nullptr && xml->getTagName().equalsIgnoreCase ("NOXDRAV2");
}

// The framework's reading of text, as the processor does it (screened first).
std::unique_ptr<juce::XmlElement> frameworkRead (const char* text, size_t size)
{
    if (! nox::statescreen::isSafeToParse (text, size))
        return {};
    return juce::parseXML (juce::String::fromUTF8 (text, (int) size));
}

bool sameTree (const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a.getType() != b.getType() || a.getNumProperties() != b.getNumProperties() || a.getNumChildren() != b.getNumChildren())
        return false;
    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        const auto name = a.getPropertyName (i);
        if (name != b.getPropertyName (i) || a[name].toString() != b[name].toString())
            return false;
    }
    for (int i = 0; i < a.getNumChildren(); ++i)
        if (! sameTree (a.getChild (i), b.getChild (i)))
            return false;
    return true;
}

// The plain reader against the framework's reader on one text.
void checkReader (const uint8_t* data, size_t size)
{
    // Its own allocation, so that any read past the text is noticed.
    std::unique_ptr<char[]> text (new char[size > 0 ? size : 1]);
    if (size > 0)
        std::memcpy (text.get(), data, size);

    // The reader is safe on any bytes, screened or not.
    nox::statereader::ReadState read;
    const bool plain = nox::statereader::read (text.get(), size, read);
    if (! plain || ! nox::statescreen::isSafeToParse (text.get(), size))
        return;

    const auto xml = frameworkRead (text.get(), size);
    if (xml == nullptr)
        fail ("the plain reader took text the framework's reader refuses");
    if (xml->getTagName() != read.tag)
        fail ("root tag differs");
    if (xml->getNumAttributes() != (int) read.attributes.size())
        fail ("number of root attributes differs");
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        if (xml->getAttributeName (i) != read.attributes[(size_t) i].first
            || xml->getAttributeValue (i) != read.attributes[(size_t) i].second)
            fail ("root attribute differs");
    if (xml->getNumChildElements() != (int) read.children.size())
        fail ("number of children differs");
    int i = 0;
    for (auto* child : xml->getChildIterator())
    {
        const auto& [tag, tree] = read.children[(size_t) i++];
        if (child->getTagName() != tag || ! sameTree (juce::ValueTree::fromXml (*child), tree))
            fail ("child differs");
    }
}

// Names in a state's text: tags and attribute names, each once.
void collectNames (const juce::XmlElement& xml, std::set<juce::String>& names)
{
    names.insert (xml.getTagName());
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        names.insert (xml.getAttributeName (i));
    for (auto* child : xml.getChildIterator())
        collectNames (*child, names);
}

void writeSeeds (const juce::File& folder)
{
    const auto blobs = folder.getChildFile ("blob");
    const auto texts = folder.getChildFile ("text");
    blobs.createDirectory();
    texts.createDirectory();
    std::set<juce::String> names;

    auto write = [&] (const juce::String& name, const juce::MemoryBlock& m) {
        blobs.getChildFile (name + ".bin").replaceWithData (m.getData(), m.getSize());
        const auto* bytes = static_cast<const char*> (m.getData());
        if (m.getSize() > 9)
            texts.getChildFile (name + "-line.xml").replaceWithData (bytes + 8, m.getSize() - 9);
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (m.getData(), (int) m.getSize()))
        {
            texts.getChildFile (name + ".xml").replaceWithText (xml->toString());
            collectNames (*xml, names);
        }
    };
    auto save = [] (P& p) {
        juce::MemoryBlock m;
        p.getStateInformation (m);
        return m;
    };

    {
        P p;
        write ("default", save (p));

        for (int b = 0; b < 8; ++b)
            p.setParameterByIndex (76 * b + 3, (float) (b % 8));
        for (int i = 0; i < ParameterTable::numParameters; i += 3)
        {
            const auto& range = p.parameterTable.parameterRanges.getReference (i);
            p.setParameterByIndex (i, range.end * 0.5f);
        }
        p.setMainTab (1);
        p.setRandomRange (2, 0.3f);
        p.midiBcTree.setProperty ("midibc", 1, nullptr);
        write ("edited", save (p));
    }
    {
        P p;
        nox::test::editedstate::editEverything (p);
        p.presetName = juce::String::fromUTF8 ("a<b>&\"c\" 'd'\r\n\t \xc3\xbc \xf0\x9f\x98\x80");
        write ("full", save (p));
    }
    {
        juce::XmlElement xml ("NOXDRAV2");
        xml.setAttribute ("presetName", "Seed");
        xml.setAttribute ("midithru", 1);
        xml.setAttribute ("midich", 3);
        xml.setAttribute ("blk1_seqsize", 5);
        xml.setAttribute ("blk1_snap", 2);
        xml.setAttribute ("bc_seqsize", 12);
        xml.setAttribute ("global_swg", 0.75);
        auto* blk = xml.createNewChildElement ("seqblk1");
        for (int k = 0; k < 3; ++k)
        {
            auto* c = blk->createNewChildElement ("seqblk1");
            c->setAttribute ("blk1_seqsize", 6);
            c->setAttribute ("blk1_pitch_stp1", 4);
            c->setAttribute ("blk1_vel_stp2", 0.25);
            c->setAttribute ("blk1_onoff_stp3", 0);
        }
        auto* bc = xml.createNewChildElement ("bc");
        auto* chainer = bc->createNewChildElement ("chainer");
        chainer->setAttribute ("bc_seqsize", 9);
        chainer->setAttribute ("bc_stpblk1", 3);
        chainer->setAttribute ("bc_stpsnap1", 2);
        xml.createNewChildElement ("MidiBc")->setAttribute ("midibc", 1);
        juce::MemoryBlock m;
        juce::AudioProcessor::copyXmlToBinary (xml, m);
        write ("small", m);
    }

    // A dictionary of the names in the forms they take in the text, and the
    // text's other tokens.
    juce::String dict;
    const auto entry = [&dict] (const juce::String& token) {
        dict << '"' << token.replace ("\\", "\\\\").replace ("\"", "\\\"") << "\"\n";
    };
    for (const auto& n : names)
    {
        entry ("<" + n);
        entry ("</" + n + ">");
        entry (" " + n + "=\"");
    }
    for (auto* token : { "\"/>", "\">", "/>", "&amp;", "&quot;", "&apos;", "&lt;", "&gt;", "&#", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                         "<!--", "-->", "<![CDATA[", "]]>", "base64:", "VC2!", "nan", "inf", "1e308", "-1" })
        entry (token);
    // Longer forms of quote, angle brackets and slash, and numbers of
    // characters beyond the valid ones.
    for (auto* token : { "\\xe0\\x80\\xa2", "\\xe0\\x80\\xbc", "\\xe0\\x80\\xbe", "\\xf0\\x80\\x80\\xaf", "\\xed\\xa0\\x80" })
        dict << '"' << token << "\"\n";
    for (auto* token : { "&#55296;", "&#1114112;", "&#4294967295;", "&#x110000;", "&#xffffffff;", "&#0;", "&#-1;" })
        entry (token);
    folder.getChildFile ("state.dict").replaceWithText (dict);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // A private home, so the settings file of whoever runs this is never touched.
    const auto home = juce::File::createTempFile ("noxfuzz");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    // Kept for the whole process: the fuzzer ends the process without
    // unwinding, and tearing the framework down under static destructors is
    // not something it supports.
    framework = new juce::ScopedJuceInitialiser_GUI();

    if (const char* seeds = std::getenv ("NOX_FUZZ_WRITE_CORPUS"))
    {
        writeSeeds (juce::File (seeds));
        std::fflush (nullptr);
        std::_Exit (0);
    }

    if (const char* m = std::getenv ("NOX_FUZZ_MODE"))
    {
        if (std::strcmp (m, "text") == 0)
            mode = Mode::text;
        else if (std::strcmp (m, "reader") == 0)
            mode = Mode::reader;
        else if (std::strcmp (m, "blob") != 0)
            fail ("NOX_FUZZ_MODE is blob, text or reader");
    }

    processor = new P(); // lives for the whole run
    processor->timerCallback (P::firstRestoreTimer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max() / 2)
        return 0;
    if (mode == Mode::reader)
    {
        checkReader (data, size);
        return 0;
    }

    auto& p = *processor;

    // Alternate between first restores and later loads, by the first byte, so
    // both paths see every input shape.
    p.firstRestorePending = size > 0 && (data[0] & 1) != 0;

    const bool takes = mode == Mode::blob && frameworkWouldTake (data, size);
    const auto before = digest (p);
    const int appliedBefore = p.stateApplyCount.load();

    if (mode == Mode::blob)
    {
        // The load sees exactly the input bytes, in their own allocation, so
        // the address sanitizer notices any read past them.
        std::unique_ptr<uint8_t[]> copy (new uint8_t[size > 0 ? size : 1]);
        if (size > 0)
            std::memcpy (copy.get(), data, size);
        p.setStateInformation (copy.get(), (int) size);
    }
    else
    {
        // Text as a preset file or the clipboard hands it over: a string made
        // from the bytes (a zero tail keeps the framework's decoder inside the
        // copy at a cut-off sequence).
        juce::MemoryBlock padded (size + 4, true);
        if (size > 0)
            padded.copyFrom (data, 0, size);
        const auto text = juce::String::fromUTF8 (static_cast<const char*> (padded.getData()), (int) size);
        const bool loaded = p.loadStateFromText (text);
        if (loaded != (p.stateApplyCount.load() != appliedBefore))
            fail ("the load's result and the applied count disagree");
    }

    const bool applied = p.stateApplyCount.load() != appliedBefore;
    if (! applied && digest (p) != before)
        fail ("a load that applied nothing changed the state");
    if (mode == Mode::blob && ! takes && applied)
        fail ("a refused blob was applied");
    checkSane (p);
    if (p.stateLoading.load() || (applied && p.firstRestorePending.load()))
        fail ("load flags left set");

    if (applied)
    {
        // What the plug-in took it saves as a state that it takes again, that
        // changes nothing and that saves to the same bytes.
        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        std::vector<uint64_t> parts;
        const auto loaded = digest (p, &parts);
        const auto parameters = parameterValues (p);
        const int count = p.stateApplyCount.load();
        p.setStateInformation (saved.getData(), (int) saved.getSize());
        if (p.stateApplyCount.load() == count)
            fail ("a state the plug-in saved was refused");
        if (digest (p) != loaded)
        {
            reportChange (p, parts, parameters);
            fail ("loading a state the plug-in saved changed it");
        }
        juce::MemoryBlock again;
        p.getStateInformation (again);
        if (again != saved)
            fail ("saving a reloaded state gave other bytes");
    }
    return 0;
}
