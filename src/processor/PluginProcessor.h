#pragma once

#include "engine/BlockChainerData.h"
#include "engine/MidiInputSettings.h"
#include "engine/MidiRecData.h"
#include "engine/NoxDRAV2_MainEngine.h"
#include "engine/NoxRootScaleHandler.h"
#include "core/ParameterRoutes.h"
#include "core/PublishedValue.h"
#include "engine/SeqBlockData.h"
#include "engine/SeqGlobals.h"
#include "modulation/LfoParams.h"
#include "modulation/ModMatrixRow.h"
#include "modulation/ModSlotParams.h"
#include "modulation/ModulatorRecords.h"
#include "modulation/MpeEnvParams.h"
#include "modulation/PallikParams.h"
#include "modulation/ProbLfoParams.h"
#include "modulation/SahParams.h"
#include "processor/NoxParamBase.h"
#include "processor/PluginSettingState.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

// The plug-in processor: answers the host, owns every engine data record and
// the main engine, and hands audio-thread work that needs the message thread
// to its numbered timers.
class Noxdrav2AudioProcessor : public juce::AudioProcessor,
                               public NoxParamBase,
                               public PluginSettingState
{
public:
    // Timer ids. 2, 5, 6, 7 and 8 are the processor's live timers; the
    // housekeeping timer runs while the processor lives and turns requests the
    // audio thread raises into starts of the live timers and block snapshot
    // recalls, and copies published values into their juce::Values.
    enum TimerId
    {
        modifiedMarkTimer = 2,
        transposeTimer = 5,
        firstRestoreTimer = 6,
        snapshotKeyTimer = 7,
        chainerPushTimer = 8,
        housekeepingTimer = 9
    };
    static constexpr int housekeepingIntervalMs = 5;

    Noxdrav2AudioProcessor();
    ~Noxdrav2AudioProcessor() override;

    // juce::AudioProcessor
    const juce::String getName() const override { return "NOX-DRAV2"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // Bypassed: silence, and the host's MIDI as it came.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override { return std::numeric_limits<double>::infinity(); }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // NoxParamBase
    void setMidiChannel (int channel) override;
    void timerCallback (int timerId) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Fills the id lists of every record and the lookup from id to record.
    void initParameterRouting();

    // Snapshot copies (PluginProcessor_SnapshotCopies.cpp).
    void copyChainerSnapshot (int from, int to);
    void copyBlockSnapshot (int fromBlock, int fromSnapshot, int toBlock, int toSnapshot);
    // Writes the chainer's current snapshot into parameters 632..762 (timer 8
    // and the end of a state load).
    void pushChainerSnapshotToParameters();
    // Writes block's current snapshot into its parameters, as a recall does.
    void pushBlockSnapshotToParameters (int block);
    // Drops every block snapshot recall, chainer push and announcement asked
    // for so far; a state load calls it while it holds stateLoadLock, so that
    // exactly the loaded values stay.
    void cancelPendingSnapshotWork();
    // On the message thread, runs the chainer push, block recalls and
    // announcements still on their way, so that a state saved now holds the
    // values the host is told of before the save returns.
    void settlePendingSnapshotWork();

    // State in the XML text form used by presets and the clipboard
    // (PluginProcessor_State.cpp).
    void saveStateToXml (juce::XmlElement& xml);
    std::unique_ptr<juce::XmlElement> createStateXml();
    bool loadStateFromXml (const juce::XmlElement& xml);
    juce::String getStateAsText();
    bool loadStateFromText (const juce::String& text);

    // Lets tests decide the aligned start without a particular host.
    void setAlignToBeat (bool shouldAlign) { if (engine) engine->alignToBeat.store (shouldAlign); }

    NoxDRAV2_MainEngine* getEngine() noexcept { return engine.get(); }

    // Members, in the order they are built.
    juce::dsp::ProcessSpec processSpec { 1000.0, 8, 2 };
    std::atomic<bool> midiThru { false };
    // Raised by every applied state (host restore, paste, preset file), from
    // whatever thread applied it; the editor reloads what it shows from it.
    std::atomic<int> stateApplyCount { 0 };
    // Starts at the process spec's maximum so that small blocks do not
    // re-prepare the engine every time.
    int preparedBlockSize = 8;
    std::atomic<int> requestedChainerSnapshot { -1 };
    int pushedChainerSnapshot = -1;
    std::unique_ptr<NoxDRAV2_MainEngine> engine;
    PublishedValue<int> chainerPosition { -1 };
    BlockChainerData blockChainerData;
    PublishedValue<int> sequencePosition { -10 };
    std::array<SeqBlockData, 8> seqBlockData;
    SeqGlobals seqGlobals;
    juce::Value transposerDisplay;
    NoxRootScaleHandler scaleHandler;
    std::array<ModDisplayValues, 4> modDisplayValues;
    ModulatorRecords modulatorRecords;
    ModSlotParams& modSlotParams = modulatorRecords.slots;
    std::array<LfoParams, 4>& lfoParams = modulatorRecords.lfo;
    std::array<ProbLfoParams, 4>& probLfoParams = modulatorRecords.probLfo;
    std::array<PallikParams, 4>& pallikParams = modulatorRecords.pallik;
    std::array<MpeEnvParams, 4>& mpeEnvParams = modulatorRecords.mpeEnv;
    std::array<SahParams, 4>& sahParams = modulatorRecords.sah;
    MidiInputSettings midiInputSettings;
    TransposeEvents transposeEvents;
    SnapshotSelection midiSnapshotSelection { 0, 0 };
    std::array<ModMatrixRow, 8> modMatrixRows;
    MidiRecData midiRecData;
    juce::CriticalSection snapshotCopyLock;
    // Held by a state load from its first value to its last, by a save while
    // it collects the state, and by the message thread's snapshot recalls and
    // chainer pushes, which a host may run beside a load or a save made on its
    // own thread. Never taken on the audio thread.
    juce::CriticalSection stateLoadLock;
    // Whether the control strip last showed the recorder instead of the
    // randomise section; kept for the instance's life, not saved. Message
    // thread only.
    bool recorderPanelShown = false;

    // Hand-off queues from the audio thread to timers 5 and 7.
    static constexpr int transposeQueueSize = 256;
    static constexpr int snapshotQueueSize = 64;
    juce::AbstractFifo transposeFifo { transposeQueueSize };
    std::array<std::pair<int, int>, transposeQueueSize> transposeQueue {};
    juce::AbstractFifo snapshotFifo { snapshotQueueSize };
    std::array<int, snapshotQueueSize> snapshotQueue {};

    // True when a record accepts the id (for tests and tools).
    bool isRoutedParameter (const juce::String& id) const { return routes.contains (id); }

    // Engine-prepare count, for tests of the re-prepare rule.
    std::atomic<int> enginePrepareCount { 0 };

private:
    void requestTimer (int timerId);
    // True on the message thread, without taking a lock.
    bool isMessageThread() const noexcept;
    // A block snapshot recall for host automation: at once on the message
    // thread, otherwise raised for the housekeeping timer.
    void requestBlockRecall (int block);
    void runPendingBlockRecalls();
    // Timer 8: pushes the requested chainer snapshot when it is not the one
    // pushed last.
    void runChainerPush();
    // Tells the host again of the step values recalled on the message thread
    // (see requestBlockRecall).
    void announcePendingRecalls();
    void runHousekeeping();

    size_t midiReserveBytes() const noexcept;
    void reserveMidiBuffers();
    bool holdsReservedStorage (const juce::MidiBuffer& midi) const noexcept;
    void handMidiToHost (juce::MidiBuffer& ours, juce::MidiBuffer& hostMidi) noexcept;

    // Every id a record takes, built once by initParameterRouting.
    ParameterRoutes routes;
    // The engine's output, the merge with the host's events when MIDI thru is
    // on, and a reserved spare that replaces whichever of the two the host
    // takes by swapping. All are reserved in prepareToPlay.
    juce::MidiBuffer generatedMidi;
    juce::MidiBuffer thruMidi;
    juce::MidiBuffer spareMidi;
    // The storage the three were given by their last reserve.
    std::array<const juce::uint8*, 3> reservedMidiStorage {};
    static constexpr int numRequestableTimers = 9;
    std::array<std::atomic<bool>, numRequestableTimers> timerRequests {};
    // One bit per block whose snapshot recall waits for the message thread.
    std::atomic<juce::uint32> pendingBlockRecalls { 0 };
    // One bit per block recalled where the host may not have heard of it.
    std::atomic<juce::uint32> pendingRecallAnnouncements { 0 };
    // The message thread, as the housekeeping timer last saw it (none without
    // a message manager).
    std::atomic<juce::Thread::ThreadID> messageThreadId { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Noxdrav2AudioProcessor)
};
