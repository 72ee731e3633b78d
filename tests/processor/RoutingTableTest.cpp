// Every one of the 1373 parameters, moved away from its default, must change
// exactly the record field it belongs to (and fields derived from it), with its
// conversion, and nothing else.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace
{
using Dump = std::map<std::string, double>;

// Builds the numbered part of a key: n ("pitch", 3) is "pitch3".
std::string n (const char* stem, int i) { return stem + std::to_string (i); }

// Loads an atomic of whatever type and widens it to double, so switches, indices and floats can
// share one map and be compared with a plain !=.
template <typename T>
double val (const std::atomic<T>& a) { return (double) a.load(); }

// Copies the routed records into a flat map from name to value. Two dumps taken around a parameter
// change show which fields moved. The names must match those built by expectationFor, and a record
// field that is not listed here can change without the test noticing.
Dump dumpRecords (Noxdrav2AudioProcessor& p)
{
    Dump d;
    auto& c = p.blockChainerData;
    d["chainer.onOff"] = val (c.onOff);
    d["chainer.current"] = val (c.currentSnapshot);
    // Every snapshot is dumped, not just the current one, so a write that lands in the wrong
    // snapshot shows up as an unexpected change.
    for (int s = 0; s < 8; ++s)
    {
        const auto& snap = c.snapshots[(size_t) s];
        const auto pre = "chainer.s" + std::to_string (s) + ".";
        d[pre + "direction"] = val (snap.direction);
        d[pre + "sizeMinus1"] = val (snap.sizeMinus1);
        d[pre + "speed"] = val (snap.speed);
        for (int k = 0; k < 64; ++k)
        {
            d[pre + n ("stepBlock", k)] = val (snap.stepBlock[(size_t) k]);
            d[pre + n ("stepSnapshot", k)] = val (snap.stepSnapshot[(size_t) k]);
        }
    }
    for (int b = 0; b < 8; ++b)
    {
        auto& blk = p.seqBlockData[(size_t) b];
        // Block numbers in the keys count from 1 as in the parameter ids, while snapshots and
        // steps count from 0: "blk1.s0.pitch0" is the first step of seqBlockData[0].
        const auto pb = n ("blk", b + 1) + ".";
        d[pb + "current"] = val (blk.currentSnapshot);
        for (int s = 0; s < 8; ++s)
        {
            const auto& snap = blk.snapshots[(size_t) s];
            const auto pre = pb + "s" + std::to_string (s) + ".";
            d[pre + "direction"] = val (snap.direction);
            d[pre + "divide"] = val (snap.divide);
            d[pre + "sizeMinusOne"] = val (snap.sizeMinusOne);
            for (int k = 0; k < 8; ++k)
            {
                d[pre + n ("pitch", k)] = val (snap.pitch[(size_t) k]);
                d[pre + n ("on", k)] = val (snap.on[(size_t) k]);
                d[pre + n ("tie", k)] = val (snap.tie[(size_t) k]);
                d[pre + n ("octave", k)] = val (snap.octave[(size_t) k]);
                d[pre + n ("velocity", k)] = val (snap.velocity[(size_t) k]);
                d[pre + n ("gate", k)] = val (snap.gate[(size_t) k]);
                d[pre + n ("probability", k)] = val (snap.probability[(size_t) k]);
                d[pre + n ("shift", k)] = val (snap.shift[(size_t) k]);
            }
        }
    }
    d["globals.octave"] = val (p.seqGlobals.octave);
    d["globals.swing"] = val (p.seqGlobals.swing);
    d["globals.transpose"] = val (p.seqGlobals.transpose);
    d["globals.transposeOrder"] = val (p.seqGlobals.transposeOrder);
    d["scale.customMode"] = val (p.scaleHandler.customMode);
    d["scale.root"] = val (p.scaleHandler.root);
    d["scale.rootShift"] = val (p.scaleHandler.rootShift);
    d["scale.scaleIndex"] = val (p.scaleHandler.scaleIndex);
    for (int k = 0; k < 12; ++k)
        d[n ("scale.customNoteOn", k)] = val (p.scaleHandler.customNoteOn[(size_t) k]);
    d["midi.transposeByMidi"] = val (p.midiInputSettings.transposeByMidi);
    d["midi.triggerOn"] = val (p.midiInputSettings.triggerOn);
    d["midi.triggerMode"] = val (p.midiInputSettings.triggerMode);
    // The keys of the modulation units repeat the wording of the parameter ids, with units and
    // steps counted from 1. expectationFor can then derive most of them from the id by moving the
    // unit number, without a table of names.
    for (int u = 0; u < 4; ++u)
    {
        const auto& slot = p.modSlotParams.slots[(size_t) u];
        const auto ps = n ("slot", u + 1) + ".";
        d[ps + "engine"] = val (slot.engine);
        // One parameter may change both this field and smoothingOn; the shared start of their
        // names lets a single prefix cover the two.
        d[ps + "smoothing"] = val (slot.smoothing);
        d[ps + "smoothingOn"] = val (slot.smoothingOn);

        const auto& l = p.lfoParams[(size_t) u];
        const auto pl = n ("lfo", u + 1) + ".";
        d[pl + "wave"] = val (l.wave);
        d[pl + "rate"] = val (l.rate);
        d[pl + "ratesync"] = val (l.rateSync);
        d[pl + "ph"] = val (l.phaseParam);
        d[pl + "phinv"] = val (l.invert);
        d[pl + "offst"] = val (l.offset);
        d[pl + "jit"] = val (l.jitter);
        d[pl + "sat"] = val (l.saturate);
        d[pl + "squ"] = val (l.square);

        const auto& q = p.probLfoParams[(size_t) u];
        const auto pq = n ("plfo", u + 1) + ".";
        for (int k = 0; k < 8; ++k)
            d[pq + n ("wp", k + 1)] = val (q.weight[(size_t) k]);
        d[pq + "raterngonoff"] = val (q.rateRangeOn);
        d[pq + "raterngmin"] = val (q.rateRangeMin);
        d[pq + "raterngmax"] = val (q.rateRangeMax);
        d[pq + "phrngonoff"] = val (q.phaseRangeOn);
        d[pq + "phrngmin"] = val (q.phaseRangeMin);
        d[pq + "phrngmax"] = val (q.phaseRangeMax);
        d[pq + "rate"] = val (q.rate);
        d[pq + "sync"] = val (q.sync);
        d[pq + "ph"] = val (q.phase);
        d[pq + "phinv"] = val (q.phaseInvert);
        d[pq + "sat"] = val (q.saturationSwitch);
        d[pq + "squ"] = val (q.squareSwitch);

        const auto& s = p.pallikParams[(size_t) u];
        const auto pp = n ("slfo", u + 1) + ".";
        d[pp + "spd"] = val (s.speed);
        d[pp + "start"] = val (s.start);
        d[pp + "size"] = val (s.sizeMinusOne);
        d[pp + "swg"] = val (s.swing);
        d[pp + "stepratemode"] = val (s.rateMode);
        for (int k = 0; k < 16; ++k)
        {
            d[pp + n ("w", k + 1)] = val (s.wave[(size_t) k]);
            d[pp + n ("vl", k + 1)] = val (s.value[(size_t) k]);
            d[pp + n ("on", k + 1)] = val (s.on[(size_t) k]);
            d[pp + n ("m1_r", k + 1)] = val (s.rateIndex[(size_t) k]);
            d[pp + n ("m2_r", k + 1)] = val (s.rateFactor[(size_t) k]);
        }

        const auto& m = p.mpeEnvParams[(size_t) u];
        const auto pm = n ("corvel", u + 1) + ".";
        d[pm + "frate"] = val (m.freeRate);
        d[pm + "srate"] = val (m.syncRate);
        d[pm + "sync"] = val (m.syncOn);

        const auto& h = p.sahParams[(size_t) u];
        const auto ph = n ("sah", u + 1) + ".";
        d[ph + "srcwave"] = val (h.sourceWave);
        d[ph + "srcrate"] = val (h.sourceRate);
        d[ph + "srcsync"] = val (h.sourceSync);
        d[ph + "srcph"] = val (h.sourcePhase);
        d[ph + "dstrate"] = val (h.clockRate);
        d[ph + "dstsync"] = val (h.clockSync);
    }
    for (int r = 0; r < 8; ++r)
    {
        const auto& row = p.modMatrixRows[(size_t) r];
        const auto pr = n ("modmx", r + 1) + ".";
        d[pr + "src"] = val (row.source);
        // The target parameter is stored as three fields. They share "trg." so that a change in
        // one or more of them is accepted as its effect.
        d[pr + "trg.kind"] = val (row.kind);
        d[pr + "trg.block"] = val (row.targetBlock);
        d[pr + "trg.cc"] = val (row.ccNumber);
        d[pr + "dep"] = val (row.depth);
        d[pr + "min"] = val (row.minimum);
        d[pr + "rng"] = val (row.range);
    }
    d["recorder.recordLength"] = val (p.midiRecData.recordLength);
    return d;
}

// The record field (or field prefix, ending in '.') that a parameter id feeds,
// and the value it must hold when the conversion is a plain one.
struct Expectation
{
    // Empty when the parameter must leave all dumped fields alone.
    std::string field;
    bool prefix = false;
    // Left empty where the value is stored through a curve or split over fields; the test then
    // checks only that the right field changed.
    std::optional<double> value;
};

// Translates a parameter id and its test value into the field that should change. An empty result
// means the parameter is skipped, whereas an Expectation with an empty field is still tested and
// must change nothing.
std::optional<Expectation> expectationFor (const juce::String& id, float v, bool stepped)
{
    // A stepped parameter is expected as a whole number, a continuous one as it was set.
    const auto plain = [&] (std::string field) {
        return Expectation { std::move (field), false, stepped ? std::optional<double> ((double) (int) v) : std::optional<double> ((double) v) };
    };
    // A switch is stored as on for values above 0, so the expected value is 1 or 0 whatever the
    // size of v.
    const auto sw = [&] (std::string field) { return Expectation { std::move (field), false, (double) (v > 0.0f) }; };
    const auto trailing = [] (const juce::String& s) { return s.getTrailingIntValue(); };

    if (id.startsWith ("blk"))
    {
        // For "blk3_pitch_stp5", b is 3, the suffix is "pitch_stp5" and step is 4, which leads to
        // "blk3.s0.pitch4". Snapshot 0 is right only while it is the current one, and the test
        // never sets the block snapshot selectors.
        const int b = id.substring (3).getIntValue();
        const auto pre = "blk" + std::to_string (b) + ".s0.";
        const auto suffix = id.fromFirstOccurrenceOf ("_", false, false);
        const int step = trailing (id) - 1;
        if (suffix == "seqdir") return plain (pre + "direction");
        if (suffix == "seqdiv") return plain (pre + "divide");
        if (suffix == "seqsize") return plain (pre + "sizeMinusOne");
        if (suffix == "snap") return std::nullopt; // recalls the snapshot: tested on its own
        if (suffix.startsWith ("lock_stp")) return Expectation { "", false, {} };
        static const std::map<juce::String, std::pair<std::string, bool>> rows {
            { "pitch_stp", { "pitch", false } }, { "onoff_stp", { "on", true } }, { "tie_stp", { "tie", true } },
            { "oct_stp", { "octave", false } },  { "vel_stp", { "velocity", false } }, { "gate_stp", { "gate", false } },
            { "prob_stp", { "probability", false } }, { "shift_stp", { "shift", false } },
        };
        // Removing the step number leaves the row's name. An unknown name makes at() throw, so a
        // block parameter without an entry in the table can't slip through unchecked.
        const auto r = rows.at (suffix.trimCharactersAtEnd ("0123456789"));
        return r.second ? sw (pre + r.first + std::to_string (step)) : plain (pre + r.first + std::to_string (step));
    }
    if (id == "scaler_mode") return sw ("scale.customMode");
    if (id == "scaler_n_root") return plain ("scale.root");
    if (id == "scaler_n_shift") return sw ("scale.rootShift");
    if (id == "scaler_n_scale") return plain ("scale.scaleIndex");
    if (id.startsWith ("scaler_c_b")) return sw ("scale.customNoteOn" + std::to_string (trailing (id) - 1));
    if (id == "global_oct") return plain ("globals.octave");
    if (id == "global_swg") return plain ("globals.swing");
    if (id == "transp_tp") return plain ("globals.transpose");
    if (id == "transp_order") return plain ("globals.transposeOrder");
    if (id == "transp_miditp") return sw ("midi.transposeByMidi");
    if (id == "mtrig_onoff") return sw ("midi.triggerOn");
    if (id == "mtrig_mode") return plain ("midi.triggerMode");
    if (id == "bc_onoff") return sw ("chainer.onOff");
    if (id == "bc_seqsnap") return plain ("chainer.current");
    if (id.startsWith ("bc_stpblk")) return plain ("chainer.s0.stepBlock" + std::to_string (trailing (id) - 1));
    if (id.startsWith ("bc_stpsnap")) return plain ("chainer.s0.stepSnapshot" + std::to_string (trailing (id) - 1));
    if (id == "bc_seqdir") return plain ("chainer.s0.direction");
    if (id == "bc_seqsize") return plain ("chainer.s0.sizeMinus1");
    if (id == "bc_seqspd") return plain ("chainer.s0.speed");
    if (id == "record_leng") return plain ("recorder.recordLength");

    // Has to come before the test for "mod", which these ids also start with; otherwise
    // "modmx1_src" would be read as a modulation unit.
    if (id.startsWith ("modmx"))
    {
        const auto row = id.upToFirstOccurrenceOf ("_", false, false);
        const auto field = id.fromFirstOccurrenceOf ("_", false, false);
        const auto pre = row.toStdString() + ".";
        if (field == "src") return plain (pre + "src");
        if (field == "trg") return Expectation { pre + "trg.", true, {} };
        if (field == "rng" || field == "min") return plain (pre + field.toStdString());
        return Expectation { pre + field.toStdString(), false, {} }; // depth is curved
    }
    if (id.startsWith ("mod"))
    {
        // For "mod2_slfo_vl3", unit is 2 and rest is "slfo_vl3". That splits into the kind "slfo"
        // and the field "vl3", and the name becomes "slfo2.vl3", the key used in the dump.
        const auto unit = id.substring (3).getIntValue();
        const auto rest = id.fromFirstOccurrenceOf ("_", false, false);
        if (rest == "activeeng") return plain ("slot" + std::to_string (unit) + ".engine");
        if (rest == "smth") return Expectation { "slot" + std::to_string (unit) + ".smoothing", true, {} };
        const auto kind = rest.upToFirstOccurrenceOf ("_", false, false).toStdString();
        const auto field = rest.fromFirstOccurrenceOf ("_", false, false).toStdString();
        const auto name = kind + std::to_string (unit) + "." + field;
        if (kind == "slfo" && (field == "wave" || field.rfind ("lk", 0) == 0))
            return Expectation { "", false, {} }; // the editor's own step-LFO parameters
        // The offset is stored as -1 to 1 for a parameter of 0 to 1, so 0.3 becomes -0.4. Only
        // names that begin with "lfo" match; in "plfo" and "slfo" it is found at position 1.
        if (name.find ("lfo") == 0 && field == "offst")
            return Expectation { name, false, ((double) v - 0.5) * 2.0 };
        if ((kind == "slfo" && field.rfind ("m2_r", 0) == 0) || (kind == "corvel" && field == "srate"))
            return Expectation { name, false, {} }; // stored through a rate curve or scale
        if (kind == "slfo" && field.rfind ("on", 0) == 0)
            return Expectation { name, false, (double) v };
        // The field names alone don't make a switch: the parameter must be stepped too. The search
        // for "onoff" catches both "raterngonoff" and "phrngonoff".
        const bool isSwitch = stepped && (field == "ratesync" || field == "phinv" || field == "sat" || field == "squ"
                                          || field == "sync" || field.find ("onoff") != std::string::npos
                                          || field == "srcsync" || field == "dstsync");
        return isSwitch ? sw (name) : plain (name);
    }
    // An id that no rule knows is skipped by the loop, but it then lowers the count checked at the
    // end of the test.
    return std::nullopt;
}

// Picks a value that is sure to differ from the default, as an unchanged value would leave nothing
// to detect. A stepped parameter moves one up, or one down from the top: with a range of 0 to 7
// and a default of 7 it gets 6. A continuous one gets 0.3, or 0.7 if its default is within 0.05 of
// that.
float testValueFor (const ParameterTable& t, int i)
{
    const auto& r = t.parameterRanges.getReference (i);
    const float def = t.defaultValues[i];
    if (r.interval > 0.0f)
        return def + 1.0f <= r.end ? def + 1.0f : def - 1.0f;
    return std::abs (def - 0.3f) > 0.05f ? 0.3f : 0.7f;
}
} // namespace

TEST (RoutingTable, EachParameterChangesExactlyItsOwnField)
{
    // One processor serves all parameters, so each pass must leave it at its defaults for the
    // next.
    auto p = std::make_unique<Noxdrav2AudioProcessor>();
    const auto& table = p->parameterTable;
    int checked = 0;

    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        const auto& id = p->paramIds[i];
        const float v = testValueFor (table, i);
        const auto expected = expectationFor (id, v, table.isStepped (i));
        if (! expected)
            continue;
        SCOPED_TRACE (id + " = " + juce::String (v));

        // Taken anew for each parameter, directly before the change, so that only the effect of
        // this one call lies between the two dumps.
        const auto before = dumpRecords (*p);
        p->setParameterByIndex (i, v);
        const auto after = dumpRecords (*p);

        std::vector<std::string> changed;
        // Compares exactly, without a tolerance, so even the smallest change to another field is
        // reported. Both dumps hold the same keys, so at() always finds its entry.
        for (const auto& [name, value] : after)
            if (before.at (name) != value)
                changed.push_back (name);

        if (expected->field.empty())
        {
            // The message is evaluated only when the check fails, that is when the list has an
            // entry, so front() is never called on an empty list.
            EXPECT_TRUE (changed.empty()) << "an unrouted id changed " << changed.front();
        }
        else
        {
            EXPECT_FALSE (changed.empty()) << "nothing changed";
            for (const auto& name : changed)
            {
                // rfind with position 0 tests whether the name starts with the prefix:
                // "modmx1.trg.cc" passes for "modmx1.trg.", "modmx1.src" does not.
                const bool ok = expected->prefix ? name.rfind (expected->field, 0) == 0 : name == expected->field;
                EXPECT_TRUE (ok) << "changed " << name << ", expected " << expected->field;
            }
            if (expected->value && ! expected->prefix)
            {
                EXPECT_NEAR (after.at (expected->field), *expected->value, 1e-6);
            }
        }

        // Without this the next parameters would start from moved values. For the chainer's
        // snapshot selector it also brings back snapshot 0, where the expected "chainer.s0."
        // fields are.
        p->setParameterByIndex (i, table.defaultValues[i]);
        // The timer callback is called by hand, so whatever it changes happens between two
        // parameters and not within the next pair of dumps.
        if (id == "bc_seqsnap")
            p->timerCallback (Noxdrav2AudioProcessor::chainerPushTimer);
        ++checked;
    }
    // 1365 parameters. The fixed count makes the test fail if a new or renamed id matches no rule
    // and is silently skipped.
    EXPECT_EQ (checked, 1373 - 8); // all but the eight block snapshot selectors
}
