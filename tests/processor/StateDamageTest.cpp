// Saved states with a few damaged bytes, loaded over another project: each is
// refused, leaving the project byte-identical, or applied whole. Whole means
// that what the load leaves does not depend on the project it was loaded
// over: the same text loaded over two projects that differ in every value
// gives the same state, except for values the damage itself fell on (a name
// the damage changed is absent from the text, and a value a record refuses
// keeps the record's own, as they would in an undamaged partial state).
#include "processor/EditedStateSetup.h"
#include "processor/PluginProcessor.h"
#include "processor/StateScreen.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using P = Noxdrav2AudioProcessor;

std::string savedBytes (P& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return std::string (static_cast<const char*> (m.getData()), m.getSize());
}

std::string textOf (const std::string& blob) { return blob.substr (8, blob.size() - 9); }

juce::MemoryBlock blobOf (const std::string& text)
{
    juce::MemoryBlock m;
    const juce::uint32 header[2] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                     juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size()) };
    m.append (header, sizeof (header));
    m.append (text.data(), text.size());
    m.append ("", 1);
    return m;
}

// Loads the text as a host state or, when asked and possible, as a paste;
// true when it was applied.
bool load (P& p, const std::string& text, bool asPaste)
{
    const int before = p.stateApplyCount.load();
    if (asPaste && nox::statescreen::isValidUtf8 (text.data(), text.size()))
    {
        const bool loaded = p.loadStateFromText (juce::String::fromUTF8 (text.data(), (int) text.size()));
        EXPECT_EQ (loaded, p.stateApplyCount.load() != before);
    }
    else
    {
        const auto m = blobOf (text);
        p.setStateInformation (m.getData(), (int) m.getSize());
    }
    return p.stateApplyCount.load() != before;
}

// Every value of a saved state by its place: "name" for the root's
// attributes, "tag#i/.../name" below it.
void collect (const juce::XmlElement& e, const std::string& path, std::map<std::string, std::string>& out)
{
    for (int i = 0; i < e.getNumAttributes(); ++i)
        out[path + e.getAttributeName (i).toStdString()] = e.getAttributeValue (i).toStdString();
    int i = 0;
    for (auto* c : e.getChildIterator())
        collect (*c, path + c->getTagName().toStdString() + "#" + std::to_string (i++) + "/", out);
}

std::map<std::string, std::string> valuesOf (P& p)
{
    std::map<std::string, std::string> out;
    const auto xml = juce::parseXML (juce::String (textOf (savedBytes (p))));
    if (xml != nullptr)
        collect (*xml, {}, out);
    return out;
}

// A value's name without its block's number: a block's snapshots may carry
// the names of another block's fields, and the block's parameters show them.
std::string withoutBlock (const std::string& name)
{
    if (name.size() > 5 && name.compare (0, 3, "blk") == 0 && name[3] >= '1' && name[3] <= '8' && name[4] == '_')
        return "blk" + name.substr (4);
    return name;
}

std::string nameOf (const std::string& key)
{
    const auto slash = key.rfind ('/');
    return withoutBlock (slash == std::string::npos ? key : key.substr (slash + 1));
}

// What a later load never takes from a state: the editor's values and the
// two names written for information only.
bool isEditorValue (const std::string& key)
{
    static const std::set<std::string> names = { "pluginVersion", "lastPresetFolder", "scalelock", "bcpanel_autoscroll",
                                                  "maintab", "modtab", "mainscrollpos", "bcscrollpos", "mwtoslider",
                                                  "rndrange1", "rndrange2", "rndrange3", "rndrange4", "rndrange5",
                                                  "rndrange6", "midich", "midichlock", "octlock", "swinglock" };
    return key.find ('/') == std::string::npos && names.count (key) > 0;
}

bool isNameByte (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
}

// Where each name="value" of a text lies, from the white space before it to
// the byte after its closing quote: a damaged byte there can change what
// that attribute says or whether it is there at all.
struct Span
{
    size_t from, to;
    std::string name;
};

std::vector<Span> attributeSpans (const std::string& text)
{
    std::vector<Span> spans;
    for (auto eq = text.find ("=\""); eq != std::string::npos; eq = text.find ("=\"", eq + 2))
    {
        size_t start = eq;
        while (start > 0 && isNameByte (text[start - 1]))
            --start;
        const auto close = text.find ('"', eq + 2);
        if (start == eq || close == std::string::npos)
            continue;
        spans.push_back ({ start - 1, close + 1, text.substr (start, eq - start) });
    }
    return spans;
}

// A project with every value the plug-in writes present: every value moved,
// the four envelope tables drawn (an empty table is no value), no locks.
void editAll (P& p)
{
    nox::test::editedstate::editEverything (p);
    juce::Array<float> table;
    for (int i = 0; i < MpeEnvParams::tableSize; ++i)
        table.add ((float) (i % 7) / 7.0f);
    for (auto& unit : p.mpeEnvParams)
        unit.pushTable (table);
    p.setScaleLock (false);
    p.setOctaveLock (false);
    p.setSwingLock (false);
}

// The same with every value the load takes away from editAll's: a value a
// load left from one of the two shows against the other's.
void editAllOtherwise (P& p)
{
    editAll (p);

    const auto bump = [] (auto& field, int max) { field = (field.load() + 1) % (max + 1); };
    const auto away = [] (auto& field) { field = field.load() > 0.5f ? field.load() - 0.375f : field.load() + 0.375f; };
    for (auto& block : p.seqBlockData)
    {
        for (auto& s : block.snapshots)
        {
            bump (s.direction, SeqBlockSnapshot::maxDirection);
            bump (s.sizeMinusOne, SeqBlockSnapshot::maxSizeMinusOne);
            bump (s.divide, SeqBlockSnapshot::maxDivide);
            for (size_t k = 0; k < (size_t) SeqBlockSnapshot::numSteps; ++k)
            {
                bump (s.pitch[k], SeqBlockSnapshot::maxPitch);
                bump (s.octave[k], SeqBlockSnapshot::maxOctave);
                s.on[k] = ! s.on[k].load();
                s.tie[k] = ! s.tie[k].load();
                away (s.velocity[k]);
                away (s.gate[k]);
                away (s.probability[k]);
                away (s.shift[k]);
            }
        }
    }
    for (auto& s : p.blockChainerData.snapshots)
    {
        bump (s.direction, 5);
        bump (s.sizeMinus1, 63);
        bump (s.speed, 6);
        for (size_t j = 0; j < 64; ++j)
        {
            bump (s.stepBlock[j], 10);
            bump (s.stepSnapshot[j], 8);
        }
    }
    // The other parameters at their defaults (editAll moved each away); the
    // snapshots' own come from the snapshots below.
    for (int i = 0; i < ParameterTable::numParameters; ++i)
        if (i != ParameterTable::chainerSnapshotIndex && ! (i < ParameterTable::scaleBase && i % 76 == 3))
            p.setParameterByIndex (i, p.parameterTable.defaultValues[i]);
    for (int b = 0; b < 8; ++b)
        p.pushBlockSnapshotToParameters (b);
    p.pushChainerSnapshotToParameters();

    juce::Array<float> table;
    for (int i = 0; i < MpeEnvParams::tableSize; ++i)
        table.add (0.9f - (float) (i % 5) / 7.0f);
    for (auto& unit : p.mpeEnvParams)
        unit.pushTable (table);
    p.midiBcTree.setProperty ("midibc", 0, nullptr);
    p.midiThru = false;
    p.presetName = "Otherwise";
}

struct Damage
{
    std::string text;
    std::set<std::string> touched;
    std::string where;
};

Damage damage (const std::string& base, const std::vector<Span>& spans, juce::Random& rng)
{
    static const char significant[] = "\"'<>/=&;# \t\r\nx0.-e";
    Damage d { base, {}, {} };
    for (int k = 0, n = 1 + rng.nextInt (3); k < n; ++k)
    {
        const auto pos = (size_t) rng.nextInt ((int) base.size());
        const char with = rng.nextBool() ? (char) rng.nextInt (256) : significant[rng.nextInt ((int) sizeof (significant) - 1)];
        for (const auto& span : spans)
            if (pos >= span.from && pos <= span.to)
                d.touched.insert (withoutBlock (span.name));
        d.text[pos] = with;
        d.where += std::to_string (pos) + ": \"" + base.substr (pos > 30 ? pos - 30 : 0, 60) + "\" byte " + std::to_string ((int) (unsigned char) with) + "; ";
    }
    return d;
}
} // namespace

TEST (StateDamage, RandomByteDamageIsRefusedOrLoadsWhole)
{
    P source;
    editAll (source);
    source.presetName = "Source";
    const auto single = textOf (savedBytes (source));
    const auto wrapped = source.getStateAsText().toStdString();

    // Two projects that differ in every value the load takes from a state
    // (and in most values of the records), each as its full state loaded
    // leaves it.
    const auto projectOf = [] (P& p, const std::string& blob) {
        p.timerCallback (P::firstRestoreTimer);
        EXPECT_TRUE (load (p, textOf (blob), false));
        return savedBytes (p);
    };
    P first;
    editAll (first);
    first.presetName = "First";
    const auto firstBlob = savedBytes (first);
    P overFirst;
    const auto firstProject = projectOf (overFirst, firstBlob);
    P second;
    editAllOtherwise (second);
    const auto secondBlob = savedBytes (second);
    P overSecond;
    const auto secondProject = projectOf (overSecond, secondBlob);
    {
        // A leak shows where the two differ: in every parameter and most
        // record values, after any place a damage can lie.
        const auto a = valuesOf (overFirst), b = valuesOf (overSecond);
        int same = 0, sameAtRoot = 0;
        std::string sameKeys;
        for (const auto& [key, value] : a)
        {
            if (! isEditorValue (key) && b.count (key) > 0 && b.at (key) == value)
            {
                ++same;
                if (key.find ('/') == std::string::npos)
                {
                    ++sameAtRoot;
                    sameKeys += key + " ";
                }
            }
        }
        EXPECT_LT (same * 2, (int) a.size()) << same << " of " << a.size();
        EXPECT_LE (sameAtRoot, 9) << "the snapshot selectors only: " << sameKeys;
    }

    const auto reset = [&] (P& p, const std::string& project, const std::string& blob) {
        if (savedBytes (p) != project)
        {
            ASSERT_TRUE (load (p, textOf (blob), false));
            ASSERT_TRUE (savedBytes (p) == project) << "a full state loads back to the same project";
        }
    };

    const auto singleSpans = attributeSpans (single), wrappedSpans = attributeSpans (wrapped);
    juce::Random rng (31);
    int refused = 0, whole = 0;
    for (int i = 0; i < 600; ++i)
    {
        const auto d = i % 2 == 0 ? damage (single, singleSpans, rng) : damage (wrapped, wrappedSpans, rng);
        const bool asPaste = i % 4 >= 2;
        SCOPED_TRACE ("case " + std::to_string (i));

        if (! load (overFirst, d.text, asPaste))
        {
            ++refused;
            ASSERT_TRUE (savedBytes (overFirst) == firstProject) << "a refused text changes nothing";
            continue;
        }
        ASSERT_TRUE (load (overSecond, d.text, asPaste)) << "what is taken over one project is taken over any";
        ++whole;
        const auto overA = valuesOf (overFirst), overB = valuesOf (overSecond);
        ASSERT_EQ (overA.size(), overB.size());
        std::string leaked;
        for (const auto& [key, value] : overA)
        {
            if (isEditorValue (key) || (overB.count (key) > 0 && overB.at (key) == value) || d.touched.count (nameOf (key)) > 0)
                continue;
            leaked += key + " ";
        }
        EXPECT_TRUE (leaked.empty()) << "values of the previous project: " << leaked.substr (0, 400) << " damage " << d.where;

        reset (overFirst, firstProject, firstBlob);
        reset (overSecond, secondProject, secondBlob);
    }
    RecordProperty ("refused", refused);
    RecordProperty ("whole", whole);
    EXPECT_GT (refused, 300);
    EXPECT_GT (whole, 50);
}

TEST (StateDamage, OneByteThatUnquotesAValueOrClosesTheRootEarlyIsRefused)
{
    P source;
    nox::test::editedstate::editEverything (source);
    const auto single = textOf (savedBytes (source));
    auto unquoted = single;
    unquoted[unquoted.find (" scaler_mode=\"") + 13] = 'x';
    auto closed = single;
    closed[closed.find ("<seqblk2") + 1] = '/';
    auto childUnquoted = single;
    childUnquoted[childUnquoted.find ("=\"", childUnquoted.find ("<seqblk3")) + 1] = 'x';

    for (const auto& text : { unquoted, closed, childUnquoted })
    {
        for (bool asPaste : { false, true })
        {
            P p;
            p.timerCallback (P::firstRestoreTimer);
            const auto before = savedBytes (p);
            EXPECT_FALSE (load (p, text, asPaste));
            EXPECT_EQ (savedBytes (p), before);
        }
    }
}
