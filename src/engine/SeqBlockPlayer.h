#pragma once

#include "engine/BlockChainerPlayer.h"
#include "engine/HeldNote.h"
#include "engine/NoxBlkMornet.h"
#include "modulation/ModRouting.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

class SeqBlockData;
struct SeqBlockSnapshot;
class NoxRootScaleHandler;

// One modulation value sampled for a step or a host block.
struct ModValue
{
    float value = 0.0f;
    int kind = 0;
};

// What a block player reports for one host block: the last step that started.
struct BlockStepResult
{
    int sampleOffset = -1;
    int step = -1;
    bool triggered = false;
};

// What one host block hands every sequence block it plays: the transport,
// the global settings, the modulation rendered for the block, the routings
// that every block reads, and the list the new notes go to.
struct HostBlock
{
    const NoxRootScaleHandler& scale;
    juce::dsp::AudioBlock<float> modBuffer;
    const ModRoutingList& globalRoutings;
    HeldNoteList& newNotes;
    bool playing = false;
    int globalOctave = 0;
    int transpose = 0;
    // 0 transposes before quantising, anything else after.
    int transposeAfterScale = 0;
    float swing = 0.0f;
    int n = 0;
};

// Plays one sequence block: snapshot choice at each chainer step, the block's
// steps laid over the chainer step, modulation, probability, note number and
// note length.
class SeqBlockPlayer
{
public:
    static constexpr int reservedRoutings = 32;

    explicit SeqBlockPlayer (SeqBlockData& data);

    void prepare (const juce::dsp::ProcessSpec& spec) { blockSequencer.prepare (spec); }
    void setBpm (double newBpm) { blockSequencer.setBpm ((float) newBpm); }

    // blockRoutings is taken over (its contents exchanged with the player's
    // list); the host block's global routings are only read.
    // sampleLimit >= 0 plays only the samples before it: the end of a chainer
    // step that finishes inside the host block. routingsTaken: this player has
    // already taken this host block's routings in an earlier call.
    BlockStepResult process (const HostBlock& host, const ChainerStepResult& chainerStep, ModRoutingList& blockRoutings,
                             int sampleLimit = -1, bool routingsTaken = false) noexcept;

    // mode 0: one value per direction or swing routing, from the middle of the
    // source's range over the host block; mode 1: one value per routing at
    // sample index.
    void sampleModulation (const juce::dsp::AudioBlock<float>& modBuffer, int mode, int index, int n) noexcept;
    // Applies the host-block values (direction, swing) in list order.
    void applyBlockModulation (int& direction, float& swing) const noexcept;

    // Makes probability draws and the sequencer's random directions reproducible.
    void seedRandom (std::uint64_t seed) noexcept;

    NoxBlkMornet blockSequencer;
    StepQueue stepQueue;
    int activeSnapshot = 0;
    SeqBlockData& data;
    juce::Random random;
    std::array<float, 8> shiftCopy { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    std::vector<ModValue> modValues; // reserved at construction; never shrinks
    ModRoutingList routings;

private:
    // Steps of the active snapshot and how often each repeats in a chainer step.
    struct StepGrid
    {
        int numSteps = 1;
        int repeats = 1;
    };

    // One step's note settings after the step's modulation.
    struct StepNote
    {
        int pitch = 0;
        int octave = 0;
        bool tie = false;
        float velocity = 0.0f;
        float gate = 0.0f;
        int globalOctave = 0;
        int transpose = 0;
    };

    // Takes this host block's routings (only on the first call for the block)
    // and samples their host-block values; false when no routing applies.
    bool takeRoutings (const HostBlock& host, ModRoutingList& blockRoutings, bool routingsTaken) noexcept;
    // Picks the snapshot for a chainer step that begins in this block and
    // restarts the block's steps.
    void beginChainerStep (const ChainerStepResult& chainerStep) noexcept;
    // Runs the step sequencer over the block's samples; the steps that start
    // go to stepQueue.
    void queueSteps (const HostBlock& host, const ChainerStepResult& chainerStep, const SeqBlockSnapshot& S,
                     StepGrid grid, int sampleLimit) noexcept;
    // Samples the step's own modulation values and applies the step position
    // offset among them; returns the step that plays.
    int stepMovedByModulation (const HostBlock& host, int sampleOffset, int step, int numSteps) noexcept;
    // The on switch and the probability draw, both after modulation.
    bool stepPlays (const SeqBlockSnapshot& S, int step) noexcept;
    StepNote modulatedStep (const HostBlock& host, const SeqBlockSnapshot& S, int step) const noexcept;
    static int noteNumber (const HostBlock& host, const StepNote& s) noexcept;
    // Adds the step's note, with its length from the gate, to the host block's new notes.
    void playStep (const HostBlock& host, const ChainerStepResult& chainerStep, const SeqBlockSnapshot& S,
                   StepGrid grid, int sampleOffset, int step) const noexcept;

    JUCE_DECLARE_NON_COPYABLE (SeqBlockPlayer)
};
