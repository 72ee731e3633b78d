// Feeds arbitrary bytes to the processor's setStateInformation, as a host
// restoring a damaged or hostile project would. It fails (aborts) when:
//  - the load crashes, hangs or trips the address sanitizer;
//  - a blob that the framework's reader would not take as a "NOXDRAV2"
//    element changes anything;
//  - after a load any parameter is non-finite or outside its range, or any
//    record field is outside the range the players index with.
//
// With NOX_FUZZ_WRITE_CORPUS=<folder> the first run writes a few valid states
// (defaults, an edited instance, a small hand-made state) as seeds and exits.
#include "processor/PluginProcessor.h"
#include "processor/StateScreen.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
using P = Noxdrav2AudioProcessor;

P* processor = nullptr;

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "state fuzzer: %s\n", what);
    std::fflush (stderr);
    std::abort();
}

// Cheap digest of everything a load may change.
uint64_t digest (P& p)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h] (uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    auto mixFloat = [&mix] (float f) {
        uint32_t bits;
        std::memcpy (&bits, &f, sizeof bits);
        mix (bits);
    };
    for (int i = 0; i < ParameterTable::numParameters; ++i)
        mixFloat (p.getParameterByIndex (i));
    for (auto& b : p.seqBlockData)
    {
        mix ((uint64_t) b.currentSnapshot.load());
        for (auto& s : b.snapshots)
            for (int pos = 0; pos < 68; ++pos)
                mixFloat (b.getParameterValueAt (s, pos));
    }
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
    mix ((uint64_t) p.presetName.toString().hashCode64());
    mix ((uint64_t) p.midiThru.load());
    mix ((uint64_t) p.getEngine()->midiChannel.load());
    mix ((uint64_t) p.midiBcTree.createXml()->toString().hashCode64());
    mix ((uint64_t) p.valueTreeState->state.getChildWithName ("uistate").createXml()->toString().hashCode64());
    for (auto& m : p.mpeEnvParams)
        mix ((uint64_t) m.saveTable().hashCode64());
    return h;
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

void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();
    auto write = [&folder] (const juce::String& name, const juce::MemoryBlock& m) {
        folder.getChildFile (name).replaceWithData (m.getData(), m.getSize());
    };
    {
        P p;
        juce::MemoryBlock m;
        p.getStateInformation (m);
        write ("default.bin", m);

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
        m.reset();
        p.getStateInformation (m);
        write ("edited.bin", m);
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
        write ("small.bin", m);
    }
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
    new juce::ScopedJuceInitialiser_GUI();

    if (const char* seeds = std::getenv ("NOX_FUZZ_WRITE_CORPUS"))
    {
        writeSeeds (juce::File (seeds));
        std::fflush (nullptr);
        std::_Exit (0);
    }

    processor = new P(); // lives for the whole run
    processor->timerCallback (P::firstRestoreTimer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = *processor;
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    // Alternate between first restores and later loads, by the first byte, so
    // both paths see every input shape.
    p.firstRestorePending = size > 0 && (data[0] & 1) != 0;

    const bool takes = frameworkWouldTake (data, size);
    const auto before = takes ? 0 : digest (p);

    // The load sees exactly the input bytes, in their own allocation, so the
    // address sanitizer notices any read past them.
    std::unique_ptr<uint8_t[]> copy (new uint8_t[size > 0 ? size : 1]);
    if (size > 0)
        std::memcpy (copy.get(), data, size);
    p.setStateInformation (copy.get(), (int) size);

    if (! takes && digest (p) != before)
        fail ("a refused blob changed the state");
    checkSane (p);
    if (p.stateLoading.load() || (takes && p.firstRestorePending.load()))
        fail ("load flags left set");
    return 0;
}
