/*
 * Checks that a saved plug-in state comes back unchanged and that broken or extreme input leaves
 * the processor in a valid condition. States go in by three routes: the host's binary form, text,
 * and a ready XML element. Fingerprint captures what a load may change and is compared before and
 * after, while expectSane checks ranges when the exact outcome isn't known. The first restore of
 * an instance behaves differently from later loads, so several tests end that phase by calling the
 * firstRestoreTimer callback themselves. For random input, acceptable predicts separately whether
 * the processor should take it.
 */
#include "processor/EditedStateSetup.h"
#include "processor/PluginProcessor.h"
#include "processor/StateScreen.h"
#include "support/SavedState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using P = Noxdrav2AudioProcessor;
using nox::test::editedstate::editEverything;
using nox::test::stateOf;

void load (P& p, const juce::MemoryBlock& m)
{
    p.setStateInformation (m.getData(), (int) m.getSize());
}

// Gives the framework's binary form of an element: four marker bytes, a little-endian length, the
// XML text and a closing zero. The tests that damage blobs rely on the text starting at offset 8
// and on the last byte being that zero.
juce::MemoryBlock blobOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock m;
    juce::AudioProcessor::copyXmlToBinary (xml, m);
    return m;
}

// Everything a load may change, for "unchanged" checks.
struct Fingerprint
{
    explicit Fingerprint (P& p)
    {
        for (int i = 0; i < ParameterTable::numParameters; ++i)
            params.push_back (p.getParameterByIndex (i));
        for (auto& b : p.seqBlockData)
        {
            std::vector<float> values;
            // All the snapshots of a block are read from the records, not just the current one,
            // because the parameters show only one snapshot at a time.
            for (auto& snap : b.snapshots)
                for (int pos = 0; pos < 68; ++pos)
                    values.push_back (b.getParameterValueAt (snap, pos));
            blocks.push_back (values);
            current.push_back (b.currentSnapshot.load());
        }
        for (auto& snap : p.blockChainerData.snapshots)
        {
            chainer.push_back (snap.direction.load());
            chainer.push_back (snap.sizeMinus1.load());
            chainer.push_back (snap.speed.load());
            for (size_t k = 0; k < 64; ++k)
            {
                chainer.push_back (snap.stepBlock[k].load());
                chainer.push_back (snap.stepSnapshot[k].load());
            }
        }
        // The uistate by value: a restored state may hold 1 where the setter
        // stored 1.0.
        const auto uiTree = p.valueTreeState->state.getChildWithName ("uistate");
        for (int i = 0; i < uiTree.getNumProperties(); ++i)
        {
            const auto key = uiTree.getPropertyName (i);
            // Going through a number makes "1" and "1.0" the same text. A value that isn't numeric
            // becomes 0 here, so a change between two such texts wouldn't be seen.
            ui += key.toString() + "=" + juce::String (uiTree[key].toString().getDoubleValue()) + " ";
        }
        midiBc = p.midiBcTree.createXml()->toString();
        name = p.presetName.toString();
        thru = p.midiThru.load();
        channel = p.getEngine()->midiChannel.load();
        for (auto& m : p.mpeEnvParams)
            tables.push_back (m.saveTable());
    }
    // Names the parts that differ, for failure messages.
    std::string diff (const Fingerprint& o) const
    {
        std::string out;
        for (size_t i = 0; i < params.size() && i < o.params.size(); ++i)
            if (params[i] != o.params[i])
                out += "param " + std::to_string (i) + " " + std::to_string (params[i]) + "/" + std::to_string (o.params[i]) + "; ";
        for (size_t b = 0; b < blocks.size(); ++b)
            if (blocks[b] != o.blocks[b] || current[b] != o.current[b])
                out += "block " + std::to_string (b) + "; ";
        if (chainer != o.chainer) out += "chainer; ";
        if (ui != o.ui) out += "uistate " + ui.toStdString() + " / " + o.ui.toStdString() + "; ";
        if (midiBc != o.midiBc) out += "MidiBc; ";
        if (name != o.name) out += "name; ";
        if (thru != o.thru) out += "thru; ";
        if (channel != o.channel) out += "channel; ";
        if (tables != o.tables) out += "tables; ";
        return out.substr (0, 2000);
    }
    // A field added to this struct has to be added here and in diff as well, or a change in it
    // goes unnoticed.
    bool operator== (const Fingerprint& o) const
    {
        return params == o.params && blocks == o.blocks && current == o.current && chainer == o.chainer && ui == o.ui
            && midiBc == o.midiBc && name == o.name && thru == o.thru && channel == o.channel && tables == o.tables;
    }
    std::vector<float> params;
    std::vector<std::vector<float>> blocks;
    std::vector<int> current;
    std::vector<int> chainer;
    juce::String ui, midiBc, name;
    bool thru = false;
    int channel = 0;
    std::vector<juce::String> tables;
};

// Every parameter finite and in range, every record field in range.
void expectSane (P& p)
{
    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        const float v = p.getParameterByIndex (i);
        const auto& range = p.parameterTable.parameterRanges.getReference (i);
        ASSERT_TRUE (std::isfinite (v) && v >= range.start && v <= range.end) << i << ": " << v;
    }
    for (auto& b : p.seqBlockData)
    {
        ASSERT_TRUE (b.currentSnapshot.load() >= 0 && b.currentSnapshot.load() <= 7);
        for (auto& s : b.snapshots)
        {
            // The records are checked apart from the parameters, since a bad value in a snapshot
            // that isn't shown would not appear in any parameter. The limits are the ends of the
            // matching parameter ranges, for example 0 to 3 for the direction.
            ASSERT_TRUE (s.direction.load() >= 0 && s.direction.load() <= 3);
            ASSERT_TRUE (s.sizeMinusOne.load() >= 0 && s.sizeMinusOne.load() <= 7);
            ASSERT_TRUE (s.divide.load() >= 0 && s.divide.load() <= 3);
            for (size_t k = 0; k < 8; ++k)
            {
                ASSERT_TRUE (s.pitch[k].load() >= 0 && s.pitch[k].load() <= 11);
                ASSERT_TRUE (s.octave[k].load() >= 0 && s.octave[k].load() <= 4);
                for (float f : { s.velocity[k].load(), s.gate[k].load(), s.probability[k].load(), s.shift[k].load() })
                    ASSERT_TRUE (std::isfinite (f) && f >= 0.0f && f <= 1.0f);
            }
        }
    }
    auto& c = p.blockChainerData;
    ASSERT_TRUE (c.currentSnapshot.load() >= 0 && c.currentSnapshot.load() <= 7);
    for (auto& s : c.snapshots)
    {
        ASSERT_TRUE (s.direction.load() >= 0 && s.direction.load() <= 5);
        ASSERT_TRUE (s.sizeMinus1.load() >= 0 && s.sizeMinus1.load() <= 63);
        ASSERT_TRUE (s.speed.load() >= 0 && s.speed.load() <= 6);
        for (size_t k = 0; k < 64; ++k)
        {
            ASSERT_TRUE (s.stepBlock[k].load() >= 0 && s.stepBlock[k].load() <= 10);
            ASSERT_TRUE (s.stepSnapshot[k].load() >= 0 && s.stepSnapshot[k].load() <= 8);
        }
    }
    const int channel = p.getEngine()->midiChannel.load();
    ASSERT_TRUE (channel >= 1 && channel <= 16);
}

// Whether the processor should take this blob: the binary wrapper is right,
// the text is screened as safe to parse, it parses and the root is the
// plug-in's (ignoring case).
bool acceptable (const juce::MemoryBlock& m)
{
    // A blob of 8 bytes or less has no room for text after the marker and the length, so it skips
    // the screening and is left to the decoder below, which gives no element for it.
    if (m.getSize() > 8)
    {
        const auto* bytes = static_cast<const char*> (m.getData());
        const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
        // A negative length passes this comparison and also skips the screening. The decoder then
        // returns null for it, so such a blob still counts as not acceptable.
        if (length > (int) m.getSize() - 8)
            return false; // cut off before the end it declares
        if (length > 0 && ! nox::statescreen::isSafeToParse (bytes + 8, (size_t) juce::jmin ((int) m.getSize() - 8, length)))
            return false;
    }
    // A zero tail keeps the framework's decoder inside the copy.
    juce::MemoryBlock padded (m.getSize() + 4, true);
    padded.copyFrom (m.getData(), 0, m.getSize());
    // The decoder is given the original size, not the padded one, so the added zeros don't count
    // as content.
    auto xml = juce::AudioProcessor::getXmlFromBinary (padded.getData(), (int) m.getSize());
    return xml != nullptr && xml->getTagName().equalsIgnoreCase ("NOXDRAV2");
}
} // namespace

TEST (PluginState, BinaryFormWrapsTheRootElement)
{
    P p;
    const auto m = stateOf (p);
    // Fatal, because the lines below read the four marker bytes directly.
    ASSERT_GT (m.getSize(), 8u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (m.getData()), 4), "VC2!");
    auto xml = juce::AudioProcessor::getXmlFromBinary (m.getData(), (int) m.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "NOXDRAV2");

    // Attribute order: version, names, uistate, parameters, tables, thru.
    EXPECT_EQ (xml->getAttributeName (0), "pluginVersion");
    EXPECT_NEAR (xml->getDoubleAttribute ("pluginVersion"), 1.6, 1e-6);
    EXPECT_EQ (xml->getAttributeName (1), "presetName");
    EXPECT_EQ (xml->getAttributeName (2), "lastPresetFolder");
    // The positions follow from the counts: 3 leading attributes, 17 uistate values at 3 to 19,
    // 1373 parameters from 20, four tables from 1393 and midithru at 1397, which makes 1398 in
    // all. A new uistate value or parameter moves everything after it.
    EXPECT_EQ (xml->getAttributeName (3), "scalelock");
    EXPECT_EQ (xml->getAttributeName (17), "midichlock");
    EXPECT_EQ (xml->getAttributeName (18), "octlock");
    EXPECT_EQ (xml->getAttributeName (19), "swinglock");
    EXPECT_EQ (xml->getAttributeName (20), "blk1_seqdir");
    EXPECT_EQ (xml->getAttributeName (20 + 1372), "record_leng");
    EXPECT_EQ (xml->getAttributeName (20 + 1373), "mpetblstr1");
    EXPECT_EQ (xml->getAttributeName (20 + 1377), "midithru");
    EXPECT_EQ (xml->getNumAttributes(), 20 + 1378);

    juce::StringArray children;
    for (auto* c : xml->getChildIterator())
        children.add (c->getTagName());
    EXPECT_EQ (children.joinIntoString (" "), "seqblk1 seqblk2 seqblk3 seqblk4 seqblk5 seqblk6 seqblk7 seqblk8 bc MidiBc mpe1 mpe2 mpe3 mpe4");
}

TEST (PluginState, FullyEditedInstanceRestoresIdenticallyAndSavesTheSameBytes)
{
    P p;
    editEverything (p);
    const auto saved = stateOf (p);

    P q;
    load (q, saved);
    // After a load both flags are down again and the timer that ends the first-restore phase is
    // running.
    EXPECT_FALSE (q.firstRestorePending.load());
    EXPECT_FALSE (q.stateLoading.load());
    EXPECT_TRUE (q.isTimerRunning (P::firstRestoreTimer));

    EXPECT_TRUE (Fingerprint (q) == Fingerprint (p)) << Fingerprint (q).diff (Fingerprint (p));
    // Compares record by record with the record's own equals, so a failure names the block and the
    // snapshot.
    for (size_t b = 0; b < 8; ++b)
        for (size_t k = 0; k < 8; ++k)
            EXPECT_TRUE (q.seqBlockData[b].snapshots[k].equals (p.seqBlockData[b].snapshots[k])) << b << "/" << k;
    // Literal values guard against a hollow match: two instances that had both stayed at their
    // defaults would also have equal fingerprints.
    EXPECT_EQ (q.getEngine()->midiChannel.load(), 5);
    EXPECT_TRUE (q.midiInputSettings.snapshotByMidi.load());
    EXPECT_EQ (q.presetName.toString(), "Edited");

    const auto again = stateOf (q);
    EXPECT_TRUE (again == saved) << "saving the restored instance gives the same bytes";
    EXPECT_FALSE (q.undoManager.canUndo()) << "a load leaves nothing to undo";
}

TEST (PluginState, FirstRestoreTakesEverythingLaterLoadsKeepLockedValues)
{
    P source;
    // The values chosen here differ from the defaults, so each check below can tell a loaded value
    // from a kept one. The global octave, for instance, is 4 in the source and 2 in a new
    // instance.
    source.setParameterByIndex (609, 5.0f);  // scale root
    source.setParameterByIndex (617, 0.0f);  // a custom scale note
    source.setParameterByIndex (624, 4.0f);  // global octave
    source.setParameterByIndex (625, 0.3f);  // global swing
    source.setParameterByIndex (4, 9.0f);    // a block pitch
    source.setMainTab (1);
    source.setRandomRange (0, 0.5f);
    const auto blob = stateOf (source);

    // First restore: everything, whatever the locks of the new instance.
    {
        P first;
        first.setScaleLock (true);
        first.setOctaveLock (true);
        load (first, blob);
        EXPECT_EQ (first.getParameterByIndex (609), 5.0f);
        EXPECT_EQ (first.getParameterByIndex (624), 4.0f);
        EXPECT_FLOAT_EQ (first.getParameterByIndex (625), 0.3f);
        const auto ui = first.valueTreeState->state.getChildWithName ("uistate");
        EXPECT_EQ ((int) ui["maintab"], 1);
        // The locks belong to the uistate. The first restore replaces it as a whole, so the lock
        // set above is gone again because the source had none.
        EXPECT_EQ ((int) ui["scalelock"], 0);
        // setRandomRange counts from 0 while the property names count from 1, so range 0 is stored
        // as rndrange1.
        EXPECT_DOUBLE_EQ ((double) ui["rndrange1"], (double) 0.5f);
    }

    struct Case { bool scale, octave, swing; };
    // No lock, each lock alone, then all three together. The single cases show that a lock holds
    // back only its own group.
    const Case cases[] = { { false, false, false }, { true, false, false }, { false, true, false },
                           { false, false, true }, { true, true, true } };
    for (const auto& c : cases)
    {
        P later;
        // Ends the first-restore phase without waiting for the timer, so that the load below
        // counts as a later one and respects the locks.
        later.timerCallback (P::firstRestoreTimer);
        later.setScaleLock (c.scale);
        later.setOctaveLock (c.octave);
        later.setSwingLock (c.swing);
        // A ValueTree is a reference to shared data. Without createCopy the "before" tree would
        // change along with the live one and the comparison would pass whatever happened.
        const auto uiBefore = later.valueTreeState->state.getChildWithName ("uistate").createCopy();
        load (later, blob);
        EXPECT_EQ (later.getParameterByIndex (609), c.scale ? 0.0f : 5.0f);
        EXPECT_EQ (later.getParameterByIndex (617), c.scale ? 1.0f : 0.0f);
        EXPECT_EQ (later.getParameterByIndex (624), c.octave ? 2.0f : 4.0f);
        EXPECT_FLOAT_EQ (later.getParameterByIndex (625), c.swing ? 1.0f : 0.3f);
        // The block pitch belongs to none of the three locks, so it is loaded in every case.
        EXPECT_EQ (later.getParameterByIndex (4), 9.0f);
        EXPECT_TRUE (later.valueTreeState->state.getChildWithName ("uistate").isEquivalentTo (uiBefore))
            << "a later load leaves the uistate alone";
    }
}

TEST (PluginState, OutputChannelFromTheStoredChannel)
{
    struct Case { const char* midich; int channel; };
    // The stored channel counts from 0 and the engine's from 1: "4" gives 5 and "15" gives 16.
    // Values outside the range end at 1 or 16, an absent attribute gives 1, and the last case has
    // more digits than a 32-bit integer can hold.
    const Case cases[] = { { "15", 16 }, { "40", 16 }, { nullptr, 1 }, { "0", 1 }, { "-7", 1 }, { "4", 5 },
                           { "99999999999", 16 } };
    for (const auto& c : cases)
    {
        P p;
        juce::XmlElement xml ("NOXDRAV2");
        if (c.midich != nullptr)
            xml.setAttribute ("midich", c.midich);
        ASSERT_TRUE (p.loadStateFromXml (xml));
        EXPECT_EQ (p.getEngine()->midiChannel.load(), c.channel) << (c.midich ? c.midich : "absent");
    }
}

TEST (PluginState, LoadShowsEachBlocksCurrentSnapshotFromItsChild)
{
    for (bool firstRestore : { true, false })
    {
        P p;
        if (! firstRestore)
            p.timerCallback (P::firstRestoreTimer);
        // Makes sure that the size starts at 3, so the 6 expected later can only come from the
        // load.
        ASSERT_EQ (p.getParameterByIndex (2), 3.0f);

        juce::XmlElement xml ("NOXDRAV2");
        // Snapshot numbers count from 0, so this selects the third child, the one with size 6 and
        // divide 2.
        xml.setAttribute ("blk1_snap", 2);
        xml.setAttribute ("blk1_seqsize", 1); // stale: the child decides
        auto* block = xml.createNewChildElement ("seqblk1");
        for (int k = 0; k < 3; ++k)
        {
            // The outer element stands for the block and its children, which have the same tag,
            // for the snapshots. A child's position decides which snapshot it fills: sizes 5, 5
            // and 6 go to snapshots 0, 1 and 2.
            auto* child = block->createNewChildElement ("seqblk1");
            child->setAttribute ("blk1_seqsize", k == 2 ? 6 : 5);
            child->setAttribute ("blk1_seqdiv", k == 2 ? 2 : 0);
        }
        ASSERT_TRUE (p.loadStateFromXml (xml));
        EXPECT_EQ (p.seqBlockData[0].currentSnapshot.load(), 2);
        EXPECT_EQ (p.getParameterByIndex (2), 6.0f);
        EXPECT_EQ (p.getParameterByIndex (1), 2.0f);
        EXPECT_EQ (p.seqBlockData[0].snapshots[0].sizeMinusOne.load(), 5);
        EXPECT_EQ (p.seqBlockData[0].snapshots[2].sizeMinusOne.load(), 6);
        EXPECT_EQ (p.seqBlockData[0].snapshots[4].sizeMinusOne.load(), 3) << "a snapshot the child lacks is kept";
        // The parameters shown for the current snapshot were changed by the load, yet that must
        // not become a step the user can undo.
        EXPECT_FALSE (p.undoManager.canUndo());
    }
}

TEST (PluginState, TextForm)
{
    P p;
    p.presetName = "Text";
    p.setParameterByIndex (100, 3.0f);
    const auto text = p.getStateAsText();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n"));
    const std::string raw = text.toStdString();
    for (size_t i = 0; i < raw.size(); ++i)
    {
        if (raw[i] == '\n')
        {
            ASSERT_EQ (raw[i - 1], '\r') << "line end at " << i;
        }
    }

    // Lines wrap at 60 columns: a line only goes on past column 60 with the one
    // attribute that crossed it.
    juce::StringArray lines;
    // Each of the two characters separates on its own, so every line end also yields an empty
    // entry, which the next line removes.
    lines.addTokens (text, "\r\n", "");
    lines.removeEmptyStrings();
    EXPECT_GT (lines.size(), 100);
    for (const auto& line : lines)
    {
        // Finds where the last attribute of the line starts. Cutting at the last =" first drops
        // its value, so spaces inside that value don't count. For a="1" b="2" this leaves a="1" b,
        // and the last space is at 5, so the part before it is a="1".
        const int lastAttribute = line.trimEnd().upToLastOccurrenceOf ("=\"", false, false).lastIndexOfChar (' ');
        if (line.length() > 60 && lastAttribute > 0 && ! line.trimStart().startsWithChar ('<'))
        {
            EXPECT_LE (line.substring (0, lastAttribute).trimStart().length(), 60) << line;
        }
    }

    P q;
    // Stopped first so that the check after the load means something: loading from text must not
    // start this timer, unlike setStateInformation.
    q.stopTimer (P::firstRestoreTimer);
    EXPECT_TRUE (q.loadStateFromText (text));
    EXPECT_FALSE (q.isTimerRunning (P::firstRestoreTimer));
    EXPECT_TRUE (Fingerprint (q) == Fingerprint (p)) << Fingerprint (q).diff (Fingerprint (p));

    const Fingerprint before (q);
    EXPECT_FALSE (q.loadStateFromText ("not xml at all"));
    EXPECT_FALSE (q.loadStateFromText (""));
    // Text cut short anywhere (a partial paste) loads nothing, not half a state.
    for (const double part : { 0.1, 0.5, 0.99 })
        EXPECT_FALSE (q.loadStateFromText (text.substring (0, (int) (text.length() * part)))) << part;
    // Removes only the closing tag of the root. All the values are still there, but the text
    // counts as incomplete.
    EXPECT_FALSE (q.loadStateFromText (text.upToLastOccurrenceOf ("</", false, false)));
    EXPECT_TRUE (Fingerprint (q) == before);
}

TEST (PluginState, RootTagIsComparedIgnoringCase)
{
    struct Case { const char* tag; bool applied; };
    const Case cases[] = { { "NOXDRAV2", true }, { "noxdrav2", true }, { "NoxDrav2", true },
                           { "NOXDRAV3", false }, { "NOXDRAV", false }, { "uistate", false } };
    for (const auto& c : cases)
    {
        P p;
        juce::XmlElement xml (c.tag);
        // Both attributes differ from a new instance's values. An applied state therefore has to
        // change the fingerprint, which lets the check below expect equality exactly when the root
        // was refused.
        xml.setAttribute ("global_oct", 4);
        xml.setAttribute ("presetName", "Foreign");
        const Fingerprint before (p);
        EXPECT_EQ (p.loadStateFromXml (xml), c.applied) << c.tag;
        EXPECT_EQ (Fingerprint (p) == before, ! c.applied) << c.tag;
        // Both flags are down even after a refused root, so a foreign state uses up the first
        // restore as well.
        EXPECT_FALSE (p.firstRestorePending.load());
        EXPECT_FALSE (p.stateLoading.load());
    }
}

TEST (PluginState, HostileStatesLoadClampedOrAreRefused)
{
    struct Case { const char* text; bool applied; };
    const juce::String deep = juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000);
    const juce::String deepInside = "<NOXDRAV2 global_oct=\"4\">" + juce::String::repeatedString ("<seqblk1>", 5000) + "</NOXDRAV2>";
    // About a million characters in one attribute, but flat and well formed. It is expected to
    // load, so length alone is no reason to refuse a text.
    const juce::String hugeName = "<NOXDRAV2 presetName=\"" + juce::String::repeatedString ("x", 1 << 20) + "\"/>";
    // The order matters: the end of the test picks entries 0, 1 and 5 by position, so new cases
    // belong at the end of the list.
    const Case cases[] = {
        { "<NOXDRAV2 blk1_seqsize=\"1e308\" blk1_seqdir=\"-1e308\" global_swg=\"-5\" record_leng=\"1e12\"/>", true },
        { "<NOXDRAV2 blk1_seqsize=\"nan\" blk1_seqdir=\"inf\" global_swg=\"-inf\" midich=\"nan\" rndrange1=\"nan\" mainscrollpos=\"inf\"/>", true },
        { "<NOXDRAV2 rndrange2=\"-4\" rndrange3=\"1e30\" maintab=\"-99999999999999\"/>", true },
        { "<NOXDRAV2><seqblk1><seqblk1 blk1_seqsize=\"-5\" blk1_seqdiv=\"-1\" blk1_pitch_stp1=\"99\" blk1_oct_stp1=\"-3\" blk1_vel_stp1=\"nan\"/><x/><y/><z/><a/><b/><c/><d/><e/><f/></seqblk1></NOXDRAV2>", true },
        { "<NOXDRAV2><bc><chainer bc_seqsize=\"-1\" bc_seqspd=\"9\" bc_seqdir=\"7\" bc_stpsnap1=\"20\"/><chainer bc_seqsize=\"100\"/></bc></NOXDRAV2>", true },
        { "<NOXDRAV2><seqblk1><seqblk1 blk1_seqsize=\"6\"/></seqblk1><seqblk1><seqblk1 blk1_seqsize=\"1\"/></seqblk1></NOXDRAV2>", true },
        { "<NOXDRAV2><MidiBc midibc=\"nan\"/><mpe1 junk=\"1\"/><mpe2/></NOXDRAV2>", true },
        { "<NOXDRAV2 mpetblstr1=\"2000000000.A\" mpetblstr2=\"-1.A\" mpetblstr3=\"4096.\"/>", true },
        { "<NOXDRAV2><seqblk3/><bc/><MidiBc/></NOXDRAV2>", true },
        // The framework's reader takes an outer element that lacks its end;
        // such a text was cut short and is refused.
        { "<NOXDRAV2 blk1_seqsize=\"5\"", false },
        { "<NOXDRAV2 blk1_seqsize=\"5\"/>", true },
        { "<NOXDRAV2 blk1_seqsize=\"5\"><seqblk1>", false },
        { "<FOREIGN blk1_seqsize=\"5\"/>", false },
        { "", false },
    };

    std::vector<std::pair<juce::String, bool>> all;
    for (const auto& c : cases)
        all.emplace_back (c.text, c.applied);
    all.emplace_back (deep, false);
    all.emplace_back (deepInside, false);
    all.emplace_back (hugeName, true);
    // A processing instruction inside an element followed by text (the reader
    // would loop for ever).
    all.emplace_back ("<?xml version=\"1.0\"?><NOXDRAV2 global_oct=\"4\"><?xml version=\"1.0\"?>`<seqblk1/></NOXDRAV2>", false);
    // Stray UTF-8 lead bytes (the reader's decoder would step past the end).
    all.emplace_back (juce::String ("<NOXDRAV2 presetName=\"a\"/>") + juce::String (juce::CharPointer_UTF8 ("\xff")), false);
    all.emplace_back (juce::String (juce::CharPointer_UTF8 ("<NOXDRAV2 presetName=\"\xf0\"/>")), false);
    all.emplace_back (juce::String (juce::CharPointer_UTF8 ("<NOXDRAV2 presetName=\"\xc3\xa9t\xc3\xa9\"/>")), true);

    for (const auto& [text, applied] : all)
    {
        // Every text goes through both routes, each time into a new, fully edited instance.
        // Starting from edited values matters for the refused texts, because a reset to the
        // defaults would go unnoticed in a plain instance.
        for (bool binary : { false, true })
        {
            P p;
            editEverything (p);
            const Fingerprint before (p);
            if (binary)
            {
                // The wrapper is built by hand because the framework's function needs an XML
                // element, and several of these texts don't parse. The length counts the UTF-8
                // bytes without the closing zero.
                juce::MemoryBlock m;
                m.append ("VC2!", 4);
                const auto* utf8 = text.toRawUTF8();
                const auto len = (juce::uint32) std::strlen (utf8);
                const auto le = juce::ByteOrder::swapIfBigEndian (len);
                m.append (&le, 4);
                m.append (utf8, len);
                m.append ("\0", 1);
                load (p, m);
            }
            else
            {
                EXPECT_EQ (p.loadStateFromText (text), applied) << text.substring (0, 80);
            }
            // setStateInformation returns nothing, so on the binary route an unchanged fingerprint
            // is the only sign that the state was refused.
            if (! applied)
            {
                EXPECT_TRUE (Fingerprint (p) == before) << text.substring (0, 80) << (binary ? " binary " : " text ") << Fingerprint (p).diff (before);
            }
            expectSane (p);
        }
    }

    // Specific outcomes of the first cases.
    P p;
    p.loadStateFromText (cases[0].text);
    // Finite values beyond the range are clamped to its nearer end: 1e308 becomes 7, the largest
    // size, while -1e308 and a swing of -5 become 0.
    EXPECT_EQ (p.getParameterByIndex (2), 7.0f);
    EXPECT_EQ (p.getParameterByIndex (0), 0.0f);
    EXPECT_EQ (p.getParameterByIndex (625), 0.0f);
    P q;
    // Moved away from the default of 3, so that keeping the value and resetting it give different
    // results.
    q.setParameterByIndex (2, 5.0f);
    q.loadStateFromText (cases[1].text);
    EXPECT_EQ (q.getParameterByIndex (2), 5.0f) << "a non-finite value is skipped";
    const auto ui = q.valueTreeState->state.getChildWithName ("uistate");
    EXPECT_EQ ((double) ui["rndrange1"], 1.0);
    EXPECT_EQ ((double) ui["mainscrollpos"], 0.0);
    P r;
    r.loadStateFromText (cases[5].text);
    EXPECT_EQ (r.seqBlockData[0].snapshots[0].sizeMinusOne.load(), 6) << "the first of two equal children counts";
}

TEST (PluginState, GarbageBlobsNeverChangeTheState)
{
    P p;
    editEverything (p);
    const auto good = stateOf (p);
    const Fingerprint before (p);

    std::vector<juce::MemoryBlock> blobs;
    blobs.emplace_back();
    blobs.emplace_back ("VC2!", 4);
    blobs.emplace_back ("VC2!\0\0\0\0\0", 9);
    // The blob's length field isn't adjusted, so it declares more text than is left after the cut.
    // The cuts at 4 and 8 leave no text at all.
    for (size_t cut : { (size_t) 4, (size_t) 8, (size_t) 9, (size_t) 100, good.getSize() / 2, good.getSize() - 30 })
        blobs.emplace_back (good.getData(), cut);
    {
        // Cut inside the root's attributes: the reader would still give a root
        // element holding only the attributes before the cut.
        const auto text = juce::String::fromUTF8 (static_cast<const char*> (good.getData()) + 8, (int) good.getSize() - 9);
        // Ends the cut right after the closing quote of the first block pitch, so what remains
        // holds only whole attributes. The character position is used as a byte offset, which
        // holds as long as the text before it is plain ASCII.
        const int cut = text.indexOf (text.indexOf ("blk1_pitch_stp1"), "\" ") + 1;
        ASSERT_GT (cut, 0);
        blobs.emplace_back (good.getData(), (size_t) (8 + cut));
        auto closed = blobs.back();
        closed.append ("/>", 2); // even closed it stays shorter than declared
        blobs.push_back (closed);
    }
    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[3] = '?';
    blobs.push_back (wrongMagic);
    auto negativeLength = good;
    // Byte 7 is the highest byte of the little-endian length, so 0xff makes it negative when read
    // as a signed integer.
    static_cast<unsigned char*> (negativeLength.getData())[7] = 0xff;
    blobs.push_back (negativeLength);

    for (const auto& m : blobs)
    {
        // Checks the test's own samples: one that turned out to be loadable would prove nothing
        // about garbage.
        ASSERT_FALSE (acceptable (m)) << m.getSize() << " of " << good.getSize();
        load (p, m);
        EXPECT_TRUE (Fingerprint (p) == before) << m.getSize();
        EXPECT_TRUE (p.isTimerRunning (P::firstRestoreTimer)) << "the first-restore window is closed in any case";
    }
    // A null pointer with a positive size and a valid pointer with a negative size both have to
    // leave the state as it is.
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (good.getData(), -5);
    EXPECT_TRUE (Fingerprint (p) == before);
}

TEST (PluginState, MutatedBlobsFromAFixedSeed)
{
    // A small state (fast to mutate and load) and the full one.
    P source;
    editEverything (source);
    const auto full = source.createStateXml();
    // Takes a selection of the edited values with the nesting of a real state, so that a random
    // change has a good chance of hitting a value, a tag or the structure.
    juce::XmlElement small ("NOXDRAV2");
    for (auto* key : { "presetName", "midithru", "midich", "rndrange1", "maintab", "blk1_seqsize", "blk1_snap", "blk1_pitch_stp1",
                       "blk2_vel_stp3", "bc_seqsize", "bc_seqsnap", "bc_stpblk1", "global_swg", "global_oct", "scaler_n_root",
                       "mod1_activeeng", "modmx1_trg", "record_leng", "mpetblstr2" })
        small.setAttribute (key, full->getStringAttribute (key));
    auto* blk = small.createNewChildElement ("seqblk1");
    for (int k = 0; k < 3; ++k)
    {
        auto* child = blk->createNewChildElement ("seqblk1");
        for (auto* key : { "blk1_seqdir", "blk1_seqsize", "blk1_pitch_stp1", "blk1_onoff_stp2", "blk1_vel_stp1", "blk1_oct_stp4" })
            child->setAttribute (key, full->getChildByName ("seqblk1")->getChildElement (k)->getStringAttribute (key));
    }
    auto* bc = small.createNewChildElement ("bc");
    for (int k = 0; k < 2; ++k)
    {
        auto* child = bc->createNewChildElement ("chainer");
        for (auto* key : { "bc_seqdir", "bc_seqsize", "bc_seqspd", "bc_stpblk1", "bc_stpsnap1" })
            child->setAttribute (key, full->getChildByName ("bc")->getChildElement (k)->getStringAttribute (key));
    }
    small.createNewChildElement ("MidiBc")->setAttribute ("midibc", 1);
    const auto smallBlob = blobOf (small);
    const auto fullBlob = blobOf (*full);

    P p;
    // Puts the instance past its first restore, so all the mutations below take the path of a
    // later load. The same instance is used throughout and carries the values of accepted
    // mutations into the next round.
    p.timerCallback (P::firstRestoreTimer);
    juce::Random rng (20240611);
    int accepted = 0, refused = 0;

    // Works on its own copy, so the two base blobs stay intact for the next round. The pointer is
    // taken before the switch and must not be used after setSize, which may move the data. Only
    // the truncating case resizes, and it doesn't touch the pointer again.
    const auto mutate = [&rng] (juce::MemoryBlock m) {
        auto* bytes = static_cast<unsigned char*> (m.getData());
        const int size = (int) m.getSize();
        switch (rng.nextInt (5))
        {
            case 0: // truncate
                m.setSize ((size_t) rng.nextInt (size));
                break;
            case 1: // flip a few bytes
                for (int i = 0, n = 1 + rng.nextInt (8); i < n; ++i)
                    bytes[rng.nextInt (size)] ^= (unsigned char) (1 + rng.nextInt (255));
                break;
            case 2: // printable noise inside the text, which keeps more of it parseable
                for (int i = 0, n = 1 + rng.nextInt (4); i < n; ++i)
                    bytes[8 + rng.nextInt (size - 9)] = (unsigned char) "0123456789-+.e\"<>/ =naifx"[rng.nextInt (25)];
                break;
            case 3: // a different length field
                bytes[4 + rng.nextInt (4)] = (unsigned char) rng.nextInt (256);
                break;
            default: // a slice of the text repeated elsewhere
            {
                const int from = 8 + rng.nextInt (size - 9);
                const int len = juce::jmin (size - 1 - from, 1 + rng.nextInt (64));
                // Keeps the target inside the text. With a size of 100 and a length of 10, to runs
                // from 8 to 89, so the last byte written is 98 and the closing zero at 99 stays.
                const int to = 8 + rng.nextInt (size - 9 - len + 1);
                // Source and target may overlap, which memmove allows and memcpy doesn't.
                std::memmove (bytes + to, bytes + from, (size_t) len);
                break;
            }
        }
        return m;
    };

    for (int i = 0; i < 3000; ++i)
    {
        // One round in 30 uses the full state, 100 of the 3000, because it takes longer to load.
        const auto m = mutate (i % 30 == 0 ? fullBlob : smallBlob);
        const bool ok = acceptable (m);
        if (ok)
        {
            ++accepted;
            load (p, m);
            // An accepted mutation may have changed any value, so there is no exact result to
            // compare with and only the ranges are checked.
            ASSERT_NO_FATAL_FAILURE (expectSane (p)) << "mutation " << i;
        }
        else
        {
            ++refused;
            const Fingerprint before (p);
            load (p, m);
            ASSERT_TRUE (Fingerprint (p) == before) << "mutation " << i;
        }
    }
    // Shows that both branches were really exercised. If nearly everything were refused, the range
    // checks above would hardly ever run.
    EXPECT_GT (accepted, 100);
    EXPECT_GT (refused, 100);
}
