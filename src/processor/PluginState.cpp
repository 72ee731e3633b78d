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
#include "processor/StateScreen.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
std::unique_ptr<juce::XmlElement> parseStateText (const char* utf8, size_t size)
{
    // Only screened text reaches the framework's reader (see StateScreen.h).
    if (size > (size_t) std::numeric_limits<int>::max() || ! nox::statescreen::isSafeToParse (utf8, size))
        return {};
    auto xml = juce::parseXML (juce::String::fromUTF8 (utf8, (int) size));
    // The reader accepts an outer element cut off before its end; text cut
    // short on its way would load as half a state.
    if (xml != nullptr
        && ! nox::statescreen::closesRootElement (utf8, size, xml->getTagName().toRawUTF8(), xml->getNumChildElements() == 0))
        return {};
    return xml;
}

int uiInteger (const juce::ValueTree& ui, const juce::Identifier& key)
{
    return nox::statetext::parseInt (ui[key].toString());
}

float uiNumber (const juce::ValueTree& ui, const juce::Identifier& key)
{
    return (float) nox::statetext::parseDouble (ui[key].toString());
}

// An integer attribute read without overflow (0 when absent or without digits).
int intAttribute (const juce::XmlElement& xml, const juce::String& key)
{
    return nox::statetext::parseInt (xml.getStringAttribute (key));
}

// A double attribute, or fallback when it is absent or not finite.
double finiteAttribute (const juce::XmlElement& xml, const juce::String& key, double fallback)
{
    if (! xml.hasAttribute (key))
        return fallback;
    const double v = nox::statetext::parseDouble (xml.getStringAttribute (key));
    return std::isfinite (v) ? v : fallback;
}

} // namespace

//==============================================================================
void Noxdrav2AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = createStateXml())
        copyXmlToBinary (*xml, destData);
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
            if (auto xml = parseStateText (bytes + 8, (size_t) length))
                loadStateFromXml (*xml);
    }
    startTimer (firstRestoreTimer, 200);
}

juce::String Noxdrav2AudioProcessor::getStateAsText()
{
    if (auto xml = createStateXml())
        return xml->toString(); // declaration, 60-column wrap, CR LF line ends
    return {};
}

bool Noxdrav2AudioProcessor::loadStateFromText (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    if (auto xml = parseStateText (utf8, std::strlen (utf8)))
        return loadStateFromXml (*xml);
    return false;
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
    xml.setAttribute ("pluginVersion", (double) (float) juce::String ("1.6.5").getDoubleValue());
    xml.setAttribute ("presetName", presetName.toString());
    xml.setAttribute ("lastPresetFolder", lastPresetFolder);

    if (valueTreeState != nullptr)
    {
        const auto ui = valueTreeState->state.getChildWithName ("uistate");
        for (auto* key : { "scalelock", "bcpanel_autoscroll", "maintab", "modtab" })
            xml.setAttribute (key, uiInteger (ui, key));
        for (auto* key : { "mainscrollpos", "bcscrollpos" })
            xml.setAttribute (key, (double) uiNumber (ui, key));
        xml.setAttribute ("mwtoslider", uiInteger (ui, "mwtoslider"));
        for (int i = 1; i <= 6; ++i)
            xml.setAttribute ("rndrange" + juce::String (i), (double) uiNumber (ui, "rndrange" + juce::String (i)));
        xml.setAttribute ("midich", uiInteger (ui, "midich"));
        xml.setAttribute ("midichlock", uiInteger (ui, "midichlock"));
        for (auto* key : { "octlock", "swinglock" })
            if (ui.hasProperty (key))
                xml.setAttribute (key, uiInteger (ui, key));
    }

    for (int i = 0; i < ParameterTable::numParameters; ++i)
        xml.setAttribute (paramIds[i], (double) getParameterByIndex (i));

    for (int u = 0; u < 4; ++u)
        xml.setAttribute ("mpetblstr" + juce::String (u + 1), mpeEnvParams[(size_t) u].saveTable());
    xml.setAttribute ("midithru", midiThru.load() ? 1 : 0);

    for (auto& block : seqBlockData)
    {
        const auto tree = block.saveState();
        if (tree.isValid())
            xml.addChildElement (tree.createXml().release());
    }
    if (const auto bc = blockChainerData.saveState(); bc.isValid())
        xml.addChildElement (bc.createXml().release());
    if (midiBcTree.isValid())
        xml.addChildElement (midiBcTree.createXml().release());
    for (auto& unit : mpeEnvParams)
    {
        const auto points = unit.copyPointTreeForState();
        if (points.isValid())
            xml.addChildElement (points.createXml().release());
    }
}

bool Noxdrav2AudioProcessor::loadStateFromXml (const juce::XmlElement& xml)
{
    if (! xml.getTagName().equalsIgnoreCase (rootTag))
    {
        firstRestorePending = false;
        stateLoading = false;
        return false;
    }

    stateLoading = true;

    presetName = xml.getStringAttribute ("presetName");
    midiThru.store (xml.getBoolAttribute ("midithru", false));

    const bool firstRestore = firstRestorePending.load();
    auto ui = valueTreeState != nullptr ? valueTreeState->state.getChildWithName ("uistate") : juce::ValueTree();

    if (firstRestore && ui.isValid())
    {
        // Integers cannot be non-finite; numbers fall back to their default when
        // they are, and the random ranges (exponent bases later) stay in 0..1.
        for (auto* key : { "scalelock", "bcpanel_autoscroll", "maintab", "modtab" })
            ui.setProperty (key, intAttribute (xml, key), nullptr);
        for (auto* key : { "mainscrollpos", "bcscrollpos" })
            ui.setProperty (key, finiteAttribute (xml, key, 0.0), nullptr);
        ui.setProperty ("mwtoslider", intAttribute (xml, "mwtoslider"), nullptr);
        for (int i = 1; i <= 6; ++i)
        {
            const auto key = "rndrange" + juce::String (i);
            ui.setProperty (key, juce::jlimit (0.0, 1.0, finiteAttribute (xml, key, 1.0)), nullptr);
        }
        ui.setProperty ("midich", intAttribute (xml, "midich"), nullptr);
        if (engine != nullptr)
        {
            const auto channel = (juce::int64) nox::statetext::parseInt (ui["midich"].toString()) + 1;
            engine->midiChannel = (int) juce::jlimit ((juce::int64) 1, (juce::int64) 16, channel);
        }
        ui.setProperty ("octlock", intAttribute (xml, "octlock"), nullptr);
        ui.setProperty ("swinglock", intAttribute (xml, "swinglock"), nullptr);
    }

    bool scaleLocked = false, octaveLocked = false, swingLocked = false;
    if (! firstRestore && ui.isValid())
    {
        const auto locked = [&ui] (const char* key) {
            return ui.hasProperty (key) && nox::statetext::parseDouble (ui[key].toString()) > 0.0;
        };
        scaleLocked = locked ("scalelock");
        octaveLocked = locked ("octlock");
        swingLocked = locked ("swinglock");
    }

    // Parameters in index order; each change reaches the routing at once. The
    // value is snapped and clamped by setParameterByIndex; a non-finite one is
    // skipped.
    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        if (scaleLocked && i >= ParameterTable::scaleBase && i < ParameterTable::globalOctaveIndex)
            continue;
        if (octaveLocked && i == ParameterTable::globalOctaveIndex)
            continue;
        if (swingLocked && i == ParameterTable::globalSwingIndex)
            continue;
        const auto& id = paramIds[i];
        if (! xml.hasAttribute (id))
            continue;
        const double v = nox::statetext::parseDouble (xml.getStringAttribute (id));
        if (std::isfinite (v))
            setParameterByIndex (i, (float) juce::jlimit (-1.0e9, 1.0e9, v));
    }

    // Children by name; a missing child leaves its record as it is.
    for (int b = 0; b < 8; ++b)
        if (auto* child = xml.getChildByName ("seqblk" + juce::String (b + 1)))
            seqBlockData[(size_t) b].loadState (juce::ValueTree::fromXml (*child));

    if (auto* child = xml.getChildByName ("bc"))
        blockChainerData.loadState (juce::ValueTree::fromXml (*child));

    if (auto* child = xml.getChildByName ("MidiBc"))
    {
        const auto tree = juce::ValueTree::fromXml (*child);
        if (tree.isValid())
        {
            midiBcTree = tree;
            midiInputSettings.snapshotByMidi.exchange (nox::statetext::parseInt (midiBcTree["midibc"].toString()) > 0);
        }
    }

    for (int u = 0; u < 4; ++u)
        if (auto* child = xml.getChildByName ("mpe" + juce::String (u + 1)))
            mpeEnvParams[(size_t) u].restorePointTree (juce::ValueTree::fromXml (*child));
    for (int u = 0; u < 4; ++u)
        mpeEnvParams[(size_t) u].loadTable (xml.getStringAttribute ("mpetblstr" + juce::String (u + 1)));

    // The parameters were set before the records took their snapshots from the
    // children; show each block's and the chainer's current snapshot now, so
    // that what the editor and host see is what plays.
    deferUndoCommit = true;
    for (int b = 0; b < 8; ++b)
        pushBlockSnapshotToParameters (b);
    pushChainerSnapshotToParameters();
    deferUndoCommit = false;
    pushedChainerSnapshot = juce::jlimit (0, BlockChainerData::numSnapshots - 1, blockChainerData.currentSnapshot.load());
    requestedChainerSnapshot = pushedChainerSnapshot;

    firstRestorePending = false;
    stateLoading = false;
    commitWithoutUndo();
    return true;
}
