#pragma once

#include "engine/BlockChainerPlayer.h"
#include "engine/HeldNote.h"
#include "engine/MidiRecorder.h"
#include "core/NoxAudioProcBase.h"
#include "engine/NoxDRAV2_MidiInputProcessor.h"
#include "core/PublishedValue.h"
#include "engine/SeqBlockPlayer.h"
#include "modulation/ModMidiOutput.h"
#include "modulation/ModRouting.h"

#include <array>
#include <memory>

class BlockChainerData;
class SeqBlockData;
struct SeqGlobals;
struct ModulatorRecords;
struct ModMatrixRow;
struct MidiInputSettings;
class MidiRecData;
class NoxDRAV2_ModEngine;

// The per-block MIDI engine: follows the host transport, runs the chainer and
// the block players, the modulation engine and the recorder, and emits notes.
class NoxDRAV2_MainEngine : public NoxAudioProcBase
{
public:
    static constexpr int reservedNotes = 256;
    static constexpr int reservedRoutings = 16;
    static constexpr int numBlocks = 8;

    NoxDRAV2_MainEngine (BlockChainerData& chainerData,
                         std::array<SeqBlockData, 8>& blockData,
                         SeqGlobals& globals,
                         PublishedValue<int>& chainerPosition,
                         PublishedValue<int>& sequencePosition,
                         ModulatorRecords& modulators,
                         std::array<ModMatrixRow, 8>& matrixRows,
                         MidiInputSettings& midiInputSettings,
                         juce::ValueTree midiMapState,
                         MidiRecData& midiRecData);
    ~NoxDRAV2_MainEngine() override;

    void reset() override {}
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (juce::MidiBuffer& hostMidi,
                  juce::MidiBuffer& output,
                  NoxRootScaleHandler& scale,
                  ModDisplayValues* displayValues,
                  TransposeEvents& transposeEvents,
                  SnapshotSelection& snapshotSelection,
                  const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                  int& numSamples) override;

    // What the legato rule did with the last held note for a new note.
    enum class Legato
    {
        none,       // nothing held: the new note simply starts
        continued,  // a tied note of the same pitch goes on as the new note: no note-on
        overlaps,   // a tied note of another pitch counts down under the new note
        ended,      // the last note ended just before the new step
        collided    // the last note would have ended at or before its own start: it ends where the new note starts
    };

    // Note output, called from process.
    void emitNotes (juce::MidiBuffer& output, const HeldNoteList& notes, int n);
    // Ends every untied note whose end falls before offset.
    void endNotesDueBy (juce::MidiBuffer& output, int offset, int n);
    Legato resolveLegato (juce::MidiBuffer& output, const HeldNote& newNote, int& offset, int n);
    // Sends the note-ons and note-offs that earlier blocks left for this one.
    void sendCarriedNotes (juce::MidiBuffer& output, int n);
    void advanceHeldNotes (juce::MidiBuffer& output, int n);
    void flushAllNotes (juce::MidiBuffer& output, int n);
    void flushTiedNotes (juce::MidiBuffer& output, int n);

    // Test seam: makes every random draw and shuffle of the engine (chainer,
    // blocks and modulators) reproducible from one seed.
    void seedRandomGenerators (std::uint64_t seed);

    // Set by the processor before the first block: a standalone application
    // has no host transport to follow, so the engine stays stopped there.
    void setRunsStandalone (bool standalone) noexcept { standaloneApplication = standalone; }
    bool runsStandalone() const noexcept { return standaloneApplication; }

    const HeldNoteList& getHeldNotes() const noexcept { return heldNotes; }
    HeldNoteList& getHeldNotesForTesting() noexcept { return heldNotes; }
    BlockChainerPlayer& getChainerPlayer() noexcept { return chainerPlayer; }
    SeqBlockPlayer& getBlockPlayer (int index) noexcept { return *blockPlayers[(size_t) index]; }
    NoxDRAV2_ModEngine& getModEngine() noexcept { return *modEngine; }
    MidiRecorder& getRecorder() noexcept { return recorder; }
    juce::dsp::AudioBlock<float>& getModulationBlock() noexcept { return modulationBlock; }

    // Raised when a looping block ends within 0.05 beat of the loop end,
    // lowered by a restart or within 0.5 beat after the loop start; the
    // modulation units read it. The chainer takes the loop end's nearness
    // sample by sample from the block's segments instead.
    bool loopRestartArmed = false;
    bool transportStopped = false;
    bool blockResyncPending = false;
    int resyncCountdown = 0;
    float lastPpq = -1.0f;

    // Tests may fill the control channels themselves and keep the modulation
    // engine from overwriting them.
    bool renderModulation = true;

private:
    bool standaloneApplication = false;

    // What the host's transport means for one block.
    struct BlockTransport
    {
        double ppq = 0.0;
        bool playing = false;
        // The sample at which a start aligned to the beat begins.
        int alignOffset = 0;
        // The sample at which the next loop pass begins, -1 when none does,
        // and the host position of that sample.
        int restartOffset = -1;
        double restartPpq = 0.0;
        bool looping = false;
        bool hostLooping = false;
        double loopStart = 0.0;
        double loopEnd = 0.0;
        double beatsPerSample = 0.0;

        // The loop end is near at the block's first sample.
        bool armedAtStart = false;
    };

    // The host's position and loop as it reports them for one block.
    struct HostPosition
    {
        double ppq = 0.0;
        double loopStart = 0.0;
        double loopEnd = 0.0;
        // The host loops and the block begins inside the loop.
        bool looping = false;
        // The host loops, wherever the block begins.
        bool hostLooping = false;
    };

    // Where the block's host position wraps back to the loop start, or comes
    // within the last stretch before the loop end: the chainer stage splits
    // the block there as a host that splits its blocks would.
    struct LoopPoint
    {
        int sample;
        double ppq;
        bool restart; // a new pass begins here
        bool armed;   // the loop end is near from here on
    };
    struct LoopPointList
    {
        static constexpr int capacity = 64;
        std::array<LoopPoint, capacity> items;
        int count = 0;

        void add (const LoopPoint& p) noexcept
        {
            if (count < capacity)
                items[(size_t) count++] = p;
        }
    };

    // A stretch of the host block that the chainer stage plays as a block of
    // its own: the loop state and the trigger state hold all through it.
    struct Segment
    {
        int start = 0;
        int length = 0;
        double ppq = 0.0;
        bool restart = false;
        bool armed = false;
        bool triggerRunning = false;
        bool triggerReleased = false; // begins at a trigger key that stopped the chainer
    };
    static constexpr int maxSegments = LoopPointList::capacity + MidiTriggerState::maxChanges + 1;

    // The steps of one block, in order.
    BlockTransport followTransport (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position, int n);
    // The steps of followTransport, in order.
    void followHostTempo (const juce::Optional<double>& tempo);
    static HostPosition readHostPosition (const juce::AudioPlayHead::PositionInfo& position) noexcept;
    // With a start aligned to the beat: starts playing at the first sample
    // that reaches the nearest beat, if this block reaches it.
    void waitForAlignedStart (BlockTransport& transport, double startTempo, int n);
    void followLoop (BlockTransport& transport, const HostPosition& host, int n);
    double preparedSampleRate() const noexcept;
    void findLoopRestart (BlockTransport& transport, double loopStart, double loopEnd, int n);
    void startAfterStop();
    void renderUnits (juce::dsp::AudioBlock<float> controlBlock, ModDisplayValues* displayValues,
                      const BlockTransport& transport, int n);
    // Splits the block into `segments`; returns how many.
    int splitIntoSegments (const BlockTransport& transport, int n) noexcept;
    // Plays the chainer, the block players and the note output over one
    // segment, with event positions counted from the segment's start.
    void playSegment (juce::MidiBuffer& output, NoxRootScaleHandler& scale, const BlockTransport& transport,
                      const Segment& segment, juce::dsp::AudioBlock<float> controlBlock,
                      SnapshotSelection& snapshotSelection);
    void playChainerStep (juce::MidiBuffer& output, NoxRootScaleHandler& scale, const ChainerStepResult& chainer,
                          juce::dsp::AudioBlock<float> controlBlock, const BlockTransport& transport, int n);
    // The steps of playChainerStep, in order.
    HostBlock hostBlockOf (NoxRootScaleHandler& scale, juce::dsp::AudioBlock<float> controlBlock, bool playing,
                           int n) noexcept;
    // Where the playing chainer step's pass ends in this block (-1: it does not).
    int passEndAt (int restartOffset) noexcept;
    // The block of the previous chainer step, played up to the sample where
    // the new one begins; block -1 when none plays.
    struct EndingStep
    {
        BlockStepResult result;
        int block = -1;
    };
    EndingStep playEndingStep (const HostBlock& host, const ChainerStepResult& chainer, int passEnd) noexcept;
    void playChainerBlock (const HostBlock& host, const ChainerStepResult& chainer, const EndingStep& ending,
                           int continuingEnd, double ppq) noexcept;
    void sendBlockNotes (juce::MidiBuffer& output, int n);
    void stopPlaying (juce::MidiBuffer& output, int n);

    void propagateTempo();
    void sendNoteOn (juce::MidiBuffer& output, const HeldNote& note, int position);
    void sendNoteOff (juce::MidiBuffer& output, const HeldNote& note, int position);
    bool supersededOnItsSample (const HeldNoteList& notes, size_t index, int n) const noexcept;
    void removeEndedNotes() noexcept;
    static int velocityByte (float velocity) noexcept;

    BlockChainerPlayer chainerPlayer;
    std::array<SeqBlockData, 8>& blockData;
    std::array<std::unique_ptr<SeqBlockPlayer>, numBlocks> blockPlayers;
    PublishedValue<int>& sequencePosition;
    bool recordingOpen = true;
    NoxDRAV2_MidiInputProcessor midiInput;
    MidiTriggerState midiTrigger;
    HeldNoteList heldNotes;
    HeldNoteList newNotes;
    SeqGlobals& globals;
    std::unique_ptr<NoxDRAV2_ModEngine> modEngine;
    ModMidiOutput midiOutput;
    juce::AudioBuffer<float> modulationStorage;
    juce::dsp::AudioBlock<float> modulationBlock;
    std::array<ModMatrixRow, 8>& matrixRows;
    std::array<ModRoutingList, numBlocks> blockRoutings;
    ModRoutingList globalRoutings;
    ModRoutingList pitchBendRoutings;
    ModRoutingList controllerRoutings;
    MidiRecorder recorder;
    MidiRecData& recData;

    // The block that played in the last host block and its chainer rate, for
    // the end of its chainer step when the next one begins inside a block.
    int playingBlock = -1;
    float playingRate = 1.0f;
    double playingIncrement = 0.0;
    // A loop restart has ended the pass and the restart's chainer step has
    // not begun yet: the block of the pass's last chainer step stays silent.
    bool passEnded = false;

    // The host position the next block starts at if the host neither jumps
    // nor relocates (wrapped at the loop end as a looping host wraps it), and
    // whether a loop pass begins exactly at that block's first sample. A
    // position behind it by more than a block is a jump back.
    bool loopFollowed = false;
    double expectedPpq = 0.0;
    double lastBlockBeats = 0.0;
    bool restartDueAtStart = false;

    // This block's loop points and segments, and where the chainer stage's
    // output is gathered when it splits a block.
    LoopPointList loopPoints;
    std::array<Segment, maxSegments> segments;
    juce::MidiBuffer segmentOutput;

    JUCE_DECLARE_NON_COPYABLE (NoxDRAV2_MainEngine)
};
