// The plug-in state: the "NOXDRAV2" element with the parameters, the editor's
// uistate values and locks, and the children the records write; its binary
// wrapper for the host and the text form for presets and the clipboard.
//
// Everything read here is outside input (a host project, a shared preset, the
// clipboard). A blob or text that is not a state is refused before anything
// changes; inside a state every value is brought into its parameter's or
// field's range and non-finite numbers are skipped.
#include "processor/PluginProcessor.h"

#include "core/StateText.h"
#include "processor/StateReader.h"
#include "processor/StateScreen.h"
#include "processor/StateWriter.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
int uiInteger (const juce::ValueTree& ui, const juce::Identifier& key)
{
    return nox::statetext::parseInt (ui[key].toString());
}

float uiNumber (const juce::ValueTree& ui, const juce::Identifier& key)
{
    return (float) nox::statetext::parseDouble (ui[key].toString());
}

// A tree read by the framework's conversion keeps every attribute of a name
// that the text repeats; lookups find the first, while the conversion back to
// text lets the last one win, so the next save would hold another value than
// the record loaded. Only the first of each name is kept, in every tree below.
void keepFirstOfEachName (juce::ValueTree& tree)
{
    const int numProperties = tree.getNumProperties();
    std::unordered_set<const void*> seen;
    seen.reserve ((size_t) numProperties);
    bool repeated = false;
    for (int i = 0; i < numProperties && ! repeated; ++i)
        repeated = ! seen.insert (tree.getPropertyName (i).getCharPointer().getAddress()).second;
    if (repeated)
    {
        std::vector<std::pair<juce::Identifier, juce::var>> first;
        seen.clear();
        for (int i = 0; i < numProperties; ++i)
        {
            const auto name = tree.getPropertyName (i);
            if (seen.insert (name.getCharPointer().getAddress()).second)
                first.emplace_back (name, tree[name]);
        }
        tree.removeAllProperties (nullptr);
        for (const auto& [name, value] : first)
            tree.setProperty (name, value, nullptr);
    }
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        auto child = tree.getChild (i);
        keepFirstOfEachName (child);
    }
}

// The root element's attributes, walked once into a lookup by name. A search
// by name on the element walks every attribute before the one it finds, which
// for one lookup per parameter grows with the square of their number. As in
// that search, the first attribute of a name is the one found; one the
// framework decoded as binary data carries another name in the text and is
// never found.
class RootAttributes
{
public:
    explicit RootAttributes (const juce::XmlElement& xml)
    {
        juce::NamedValueSet all;
        all.setFromXmlAttributes (xml);
        texts.reserve ((size_t) all.size());
        positions.reserve ((size_t) all.size());
        for (int i = 0; i < all.size(); ++i)
            if (! all.getValueAt (i).isBinaryData())
                add (all.getName (i).toString(), all.getValueAt (i).toString());
    }

    explicit RootAttributes (const std::vector<std::pair<juce::String, juce::String>>& attributes)
    {
        texts.reserve (attributes.size());
        positions.reserve (attributes.size());
        for (const auto& [name, value] : attributes)
            add (name, value);
    }

    const juce::String* find (const juce::String& name) const
    {
        const auto found = positions.find (name);
        return found != positions.end() ? &texts[found->second] : nullptr;
    }

    // The attribute's text, or empty when it is absent.
    juce::String text (const juce::String& name) const
    {
        const auto* v = find (name);
        return v != nullptr ? *v : juce::String();
    }

    // As the framework reads a flag: true when the text starts with 1, t or y.
    bool flag (const juce::String& name, bool fallback) const
    {
        const auto* v = find (name);
        if (v == nullptr)
            return fallback;
        const auto first = *(v->getCharPointer().findEndOfWhitespace());
        return first == '1' || first == 't' || first == 'y' || first == 'T' || first == 'Y';
    }

    // An integer without overflow (0 when absent or without digits).
    int integer (const juce::String& name) const { return nox::statetext::parseInt (text (name)); }

    // A double, or fallback when it is absent or not finite.
    double finite (const juce::String& name, double fallback) const
    {
        const auto* v = find (name);
        if (v == nullptr)
            return fallback;
        const double d = nox::statetext::parseDouble (*v);
        return std::isfinite (d) ? d : fallback;
    }

private:
    struct StringHash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };

    // The first attribute of a name is the one found.
    void add (const juce::String& name, const juce::String& value)
    {
        if (positions.emplace (name, texts.size()).second)
            texts.push_back (value);
    }

    std::vector<juce::String> texts;
    std::unordered_map<juce::String, size_t, StringHash> positions;
};

// What a state holds, in the order it is written: the root's attributes (the
// editor's values, the parameters, the envelope tables), then the records'
// children.
void collectState (Noxdrav2AudioProcessor& p, nox::statewriter::StateContent& content, nox::statewriter::NumberTexts& numbers)
{
    auto& attributes = content.attributes;
    attributes.reserve ((size_t) ParameterTable::numParameters + 32);
    const auto add = [&attributes] (const juce::String& name, const juce::String& value) { attributes.emplace_back (name, value); };
    const auto addInteger = [&add] (const juce::String& name, int value) { add (name, juce::String (value)); };
    const auto addNumber = [&add, &numbers] (const juce::String& name, double value) { add (name, numbers.ofDouble (value)); };

    addNumber ("pluginVersion", (double) (float) juce::String ("1.6.5").getDoubleValue());
    add ("presetName", p.getPresetNameText());
    add ("lastPresetFolder", p.lastPresetFolder);

    if (p.valueTreeState != nullptr)
    {
        const auto ui = p.valueTreeState->state.getChildWithName ("uistate");
        for (auto* key : { "scalelock", "bcpanel_autoscroll", "maintab", "modtab" })
            addInteger (key, uiInteger (ui, key));
        for (auto* key : { "mainscrollpos", "bcscrollpos" })
            addNumber (key, (double) uiNumber (ui, key));
        addInteger ("mwtoslider", uiInteger (ui, "mwtoslider"));
        for (int i = 1; i <= 6; ++i)
            addNumber ("rndrange" + juce::String (i), (double) uiNumber (ui, "rndrange" + juce::String (i)));
        addInteger ("midich", uiInteger (ui, "midich"));
        addInteger ("midichlock", uiInteger (ui, "midichlock"));
        for (auto* key : { "octlock", "swinglock" })
            if (ui.hasProperty (key))
                addInteger (key, uiInteger (ui, key));
    }

    for (int i = 0; i < ParameterTable::numParameters; ++i)
        addNumber (p.paramIds[i], (double) p.getParameterByIndex (i));

    for (int u = 0; u < 4; ++u)
        add ("mpetblstr" + juce::String (u + 1), p.mpeEnvParams[(size_t) u].saveTable());
    addInteger ("midithru", p.midiThru.load() ? 1 : 0);

    auto& children = content.children;
    const auto addChild = [&children] (const juce::ValueTree& tree) {
        if (tree.isValid())
            children.push_back (tree);
    };
    for (auto& block : p.seqBlockData)
        addChild (block.saveState());
    addChild (p.blockChainerData.saveState());
    addChild (p.midiBcTree);
    for (auto& unit : p.mpeEnvParams)
        addChild (unit.copyPointTreeForState());
}

// The steps of loadStateContent, in order.

// Only the first restore of an instance takes the GUI settings of the state.
// Integers cannot be non-finite; numbers fall back to their default when they
// are, and the random ranges (exponent bases later) stay in 0..1.
void restoreUiSettings (Noxdrav2AudioProcessor& p, const RootAttributes& attributes, juce::ValueTree& ui)
{
    for (auto* key : { "scalelock", "bcpanel_autoscroll", "maintab", "modtab" })
        ui.setProperty (key, attributes.integer (key), nullptr);
    for (auto* key : { "mainscrollpos", "bcscrollpos" })
        ui.setProperty (key, attributes.finite (key, 0.0), nullptr);
    ui.setProperty ("mwtoslider", attributes.integer ("mwtoslider"), nullptr);
    for (int i = 1; i <= 6; ++i)
    {
        const auto key = "rndrange" + juce::String (i);
        ui.setProperty (key, juce::jlimit (0.0, 1.0, attributes.finite (key, 1.0)), nullptr);
    }
    ui.setProperty ("midich", attributes.integer ("midich"), nullptr);
    if (p.engine != nullptr)
    {
        const auto channel = (juce::int64) nox::statetext::parseInt (ui["midich"].toString()) + 1;
        p.engine->midiChannel = (int) juce::jlimit ((juce::int64) 1, (juce::int64) 16, channel);
    }
    ui.setProperty ("octlock", attributes.integer ("octlock"), nullptr);
    ui.setProperty ("swinglock", attributes.integer ("swinglock"), nullptr);
}

// The settings the user locked against loads: they keep their values.
struct LoadLocks
{
    bool scale = false;
    bool octave = false;
    bool swing = false;

    bool keeps (int index) const noexcept
    {
        return (scale && index >= ParameterTable::scaleBase && index < ParameterTable::globalOctaveIndex)
            || (octave && index == ParameterTable::globalOctaveIndex)
            || (swing && index == ParameterTable::globalSwingIndex);
    }
};

LoadLocks locksOf (const juce::ValueTree& ui)
{
    const auto locked = [&ui] (const char* key) {
        return ui.hasProperty (key) && nox::statetext::parseDouble (ui[key].toString()) > 0.0;
    };
    return { locked ("scalelock"), locked ("octlock"), locked ("swinglock") };
}

// Parameters in index order; each change reaches the routing at once. The
// value is snapped and clamped by p.setParameterByIndex; a non-finite one is
// skipped.
void loadParameters (Noxdrav2AudioProcessor& p, const RootAttributes& attributes, const LoadLocks& locks)
{
    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        if (locks.keeps (i))
            continue;
        const auto* text = attributes.find (p.paramIds[i]);
        if (text == nullptr)
            continue;
        const double v = nox::statetext::parseDouble (*text);
        if (std::isfinite (v))
            p.setParameterByIndex (i, (float) juce::jlimit (-1.0e9, 1.0e9, v));
    }
}

// Children by name; a missing child leaves its record as it is.
template <typename ChildTrees>
void loadRecords (Noxdrav2AudioProcessor& p, const RootAttributes& attributes, ChildTrees&& childTree)
{
    for (int b = 0; b < 8; ++b)
        p.seqBlockData[(size_t) b].loadState (childTree ("seqblk" + juce::String (b + 1)));

    p.blockChainerData.loadState (childTree ("bc"));

    const auto midiBc = childTree ("MidiBc");
    if (midiBc.isValid())
    {
        p.midiBcTree = midiBc;
        p.midiInputSettings.snapshotByMidi.exchange (nox::statetext::parseInt (p.midiBcTree["midibc"].toString()) > 0);
    }

    for (int u = 0; u < 4; ++u)
        p.mpeEnvParams[(size_t) u].restorePointTree (childTree ("mpe" + juce::String (u + 1)));
    for (int u = 0; u < 4; ++u)
        p.mpeEnvParams[(size_t) u].loadTable (attributes.text ("mpetblstr" + juce::String (u + 1)));
}

// The parameters were set before the records took their snapshots from the
// children; show each block's and the chainer's current snapshot now, so
// that what the editor and host see is what plays.
void showCurrentSnapshots (Noxdrav2AudioProcessor& p)
{
    p.deferUndoCommit = true;
    for (int b = 0; b < 8; ++b)
        p.pushBlockSnapshotToParameters (b);
    p.pushChainerSnapshotToParameters();
    p.deferUndoCommit = false;
    p.pushedChainerSnapshot = juce::jlimit (0, BlockChainerData::numSnapshots - 1, p.blockChainerData.currentSnapshot.load());
    p.cancelPendingSnapshotWork();
}

// The number texts every save of every instance shares, with the lock a save
// holds while it uses them (saves run on the message thread or a host's own).
struct SharedNumberTexts
{
    juce::CriticalSection lock;
    nox::statewriter::NumberTexts numbers;
};

SharedNumberTexts& sharedNumberTexts()
{
    static SharedNumberTexts shared;
    return shared;
}

// Loads a state from its root element's tag, its attributes and its children
// by tag (an invalid tree for a missing child). Children are matched ignoring
// case, as the framework's element lookup does.
template <typename ChildTrees>
bool loadStateContent (Noxdrav2AudioProcessor& p, const juce::String& tag, const RootAttributes& attributes, ChildTrees&& childTree)
{
    if (! tag.equalsIgnoreCase (p.rootTag))
    {
        p.firstRestorePending = false;
        p.stateLoading = false;
        return false;
    }

    // Recalls, pushes and announcements asked for before the load would write
    // the values of the state it replaces over the loaded ones.
    const juce::ScopedLock lock (p.stateLoadLock);
    p.stateLoading = true;
    p.cancelPendingSnapshotWork();

    p.setPresetName (attributes.text ("presetName"));
    p.midiThru.store (attributes.flag ("midithru", false));

    const bool firstRestore = p.firstRestorePending.load();
    auto ui = p.valueTreeState != nullptr ? p.valueTreeState->state.getChildWithName ("uistate") : juce::ValueTree();
    if (firstRestore && ui.isValid())
        restoreUiSettings (p, attributes, ui);
    const auto locks = ! firstRestore && ui.isValid() ? locksOf (ui) : LoadLocks {};

    loadParameters (p, attributes, locks);
    loadRecords (p, attributes, childTree);
    showCurrentSnapshots (p);

    p.firstRestorePending = false;
    p.stateLoading = false;
    p.commitWithoutUndo();
    p.stateApplyCount.fetch_add (1);
    return true;
}

// Loads state text: screened, then read by the plain reader when it is in the
// forms this plug-in writes, otherwise by the framework's reader. False when
// the text was refused or is not a state.
bool loadStateText (Noxdrav2AudioProcessor& p, const char* utf8, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max() || ! nox::statescreen::isSafeToParse (utf8, size))
        return false;
    nox::statereader::ReadState read;
    if (nox::statereader::read (utf8, size, read))
        return loadStateContent (p, read.tag, RootAttributes (read.attributes), [&read] (const juce::String& name) {
            for (const auto& [tag, tree] : read.children)
                if (tag.equalsIgnoreCase (name))
                    return tree;
            return juce::ValueTree();
        });
    // Only screened text, read to its end, reaches the framework's reader
    // (see StateScreen.h).
    if (auto xml = nox::statescreen::parse (utf8, size))
        return p.loadStateFromXml (*xml);
    return false;
}
} // namespace

//==============================================================================
void Noxdrav2AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The framework's binary form: "VC2!", the text's length, the single-line
    // text and a zero byte.
    //
    // A host may save from a thread other than ours while the housekeeping
    // timer is half-way through a recall. The recall took the snapshot's
    // values before the host's newest ones arrived and is writing them back,
    // so a save taken between would hold values the plug-in is about to
    // replace, and the project would reopen with what the host never saw.
    // Recalls and pushes run under this lock; the save waits for them.
    const juce::ScopedLock loadGuard (stateLoadLock);
    settlePendingSnapshotWork();
    nox::statewriter::StateContent content;
    auto& shared = sharedNumberTexts();
    const juce::ScopedLock numbersLock (shared.lock);
    collectState (*this, content, shared.numbers);
    const auto text = nox::statewriter::writeState (rootTag, content, nox::statewriter::Layout::singleLine, shared.numbers);

    destData.setSize (8 + text.size() + 1, false);
    auto* bytes = static_cast<char*> (destData.getData());
    const juce::uint32 header[2] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                     juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size()) };
    std::memcpy (bytes, header, sizeof (header));
    std::memcpy (bytes + 8, text.data(), text.size());
    bytes[8 + text.size()] = 0;
}

void Noxdrav2AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The framework's binary form ("VC2!", a positive length, then the text),
    // checked here so the text can be screened before it is parsed. A blob
    // shorter than the length it declares was cut off on its way here: the
    // framework would parse what is left, and the reader accepts an element
    // cut off before its end, so half a project would load over the current
    // one. Such a blob is refused.
    if (data != nullptr && sizeInBytes > 8)
    {
        const auto* bytes = static_cast<const char*> (data);
        const auto magic = juce::ByteOrder::littleEndianInt (bytes);
        const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
        if (magic == 0x21324356 && length > 0 && length <= sizeInBytes - 8)
            loadStateText (*this, bytes + 8, (size_t) length);
    }
    startTimer (firstRestoreTimer, 200);
}

juce::String Noxdrav2AudioProcessor::getStateAsText()
{
    // Declaration, 60-column wrap, CR LF line ends, as the element's toString().
    nox::statewriter::StateContent content;
    auto& shared = sharedNumberTexts();
    const juce::ScopedLock numbersLock (shared.lock);
    collectState (*this, content, shared.numbers);
    const auto text = nox::statewriter::writeState (rootTag, content, nox::statewriter::Layout::wrapped, shared.numbers);
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

bool Noxdrav2AudioProcessor::loadStateFromText (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return loadStateText (*this, utf8, std::strlen (utf8));
}

std::unique_ptr<juce::XmlElement> Noxdrav2AudioProcessor::createStateXml()
{
    auto xml = std::make_unique<juce::XmlElement> (rootTag);
    saveStateToXml (*xml);
    return xml;
}

//==============================================================================
void Noxdrav2AudioProcessor::saveStateToXml (juce::XmlElement& xml)
{
    nox::statewriter::StateContent content;
    {
        auto& shared = sharedNumberTexts();
        const juce::ScopedLock numbersLock (shared.lock);
        collectState (*this, content, shared.numbers);
    }
    for (const auto& [name, value] : content.attributes)
        xml.setAttribute (name, value);
    for (const auto& child : content.children)
        xml.addChildElement (child.createXml().release());
}

bool Noxdrav2AudioProcessor::loadStateFromXml (const juce::XmlElement& xml)
{
    return loadStateContent (*this, xml.getTagName(), RootAttributes (xml), [&xml] (const juce::String& name) {
        const auto* child = xml.getChildByName (name);
        if (child == nullptr)
            return juce::ValueTree();
        auto tree = juce::ValueTree::fromXml (*child);
        keepFirstOfEachName (tree);
        return tree;
    });
}
