#include "processor/PluginProcessor.h"

#include "gui/editor/PluginEditor.h"

#include <algorithm>

namespace
{
// Writes zeros into every sample of every channel. The buffer's own clear
// skips a buffer it believes clear, which says nothing about memory the host
// or the wrapper handed it.
void clearEveryChannel (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (ch), n);
}
} // namespace

Noxdrav2AudioProcessor::Noxdrav2AudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    firstRestorePending = true;
    if (juce::MessageManager::existsAndIsCurrentThread())
        messageThreadId.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);

    transposeEvents.ensureStorageAllocated (transposeQueueSize);

    // The modulator units' values are rendered for the editor only while one
    // of its displays shows them.
    for (auto& d : modDisplayValues)
        d.publishOnlyWhileViewed();

    engine = std::make_unique<NoxDRAV2_MainEngine> (blockChainerData,
                                                    seqBlockData,
                                                    seqGlobals,
                                                    chainerPosition,
                                                    sequencePosition,
                                                    modulatorRecords,
                                                    modMatrixRows,
                                                    midiInputSettings,
                                                    juce::ValueTree (midiMapTree),
                                                    midiRecData);
    engine->setRunsStandalone (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone);

    parametersReady = false;
    initParameterRouting();

    valueTreeState = std::make_unique<juce::AudioProcessorValueTreeState> (*this, &undoManager);
    createParameters();

    const auto hostType = juce::PluginHostType().type;
    if (hostType == juce::PluginHostType::AppleLogic
        || (hostType >= juce::PluginHostType::SteinbergCubase4 && hostType <= juce::PluginHostType::SteinbergTestHost))
        engine->alignToBeat = true;

    parametersReady = true;

    reserveMidiBuffers();
    loadSettings();

    chainerPosition.syncToValue();
    sequencePosition.syncToValue();
    startTimer (firstRestoreTimer, 2000);
    startTimer (housekeepingTimer, housekeepingIntervalMs);
}

Noxdrav2AudioProcessor::~Noxdrav2AudioProcessor()
{
    saveSettings();
    stopAllTimers();
    // The engine refers to the records; it goes first so nothing it does while
    // it is torn down can reach a record that is already gone.
    engine.reset();
}

bool Noxdrav2AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (! layouts.inputBuses.isEmpty() && layouts.getMainInputChannels() != 0)
        return false;
    if (layouts.outputBuses.isEmpty())
        return false;
    return layouts.getMainOutputChannels() == 2;
}

void Noxdrav2AudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    processSpec.sampleRate = sampleRate;
    if ((juce::uint32) maximumExpectedSamplesPerBlock > processSpec.maximumBlockSize)
        processSpec.maximumBlockSize = (juce::uint32) maximumExpectedSamplesPerBlock;
    preparedBlockSize = (int) processSpec.maximumBlockSize;

    reserveMidiBuffers();

    if (engine != nullptr)
    {
        engine->prepare (processSpec);
        enginePrepareCount.fetch_add (1, std::memory_order_relaxed);
    }
}

void Noxdrav2AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& hostMidi)
{
    juce::ScopedNoDenormals noDenormals;

    int n = buffer.getNumSamples();
    if (n > preparedBlockSize)
        prepareToPlay (processSpec.sampleRate, n);

    if (n <= 0)
        return;

    clearEveryChannel (buffer);

    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (auto* head = getPlayHead())
        position = head->getPosition();

    generatedMidi.clear();

    int engineSamples = n;
    engine->process (hostMidi,
                     generatedMidi,
                     scaleHandler,
                     modDisplayValues.data(),
                     transposeEvents,
                     midiSnapshotSelection,
                     position,
                     engineSamples);

    if (midiThru.load (std::memory_order_relaxed))
    {
        // The host's events stay, ours follow them at the same sample; merged
        // in our own buffer, so the host's smaller one never has to grow.
        thruMidi.clear();
        thruMidi.data.addArray (hostMidi.data.begin(), hostMidi.data.size());
        thruMidi.addEvents (generatedMidi, 0, -1, 0);
        handMidiToHost (thruMidi, hostMidi);
    }
    else
    {
        handMidiToHost (generatedMidi, hostMidi);
    }

    if (! transposeEvents.isEmpty())
    {
        for (const auto& pair : transposeEvents)
        {
            const auto scope = transposeFifo.write (1);
            if (scope.blockSize1 > 0)
                transposeQueue[(size_t) scope.startIndex1] = pair;
        }
        transposeEvents.clearQuick();
        requestTimer (transposeTimer);
    }

    if (midiSnapshotSelection.second >= 0)
    {
        const auto scope = snapshotFifo.write (1);
        if (scope.blockSize1 > 0)
            snapshotQueue[(size_t) scope.startIndex1] = midiSnapshotSelection.second;
        requestTimer (snapshotKeyTimer);
    }
}

void Noxdrav2AudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The framework's VST3 wrapper hands output-only channels memory of its
    // own that nobody has cleared; the host gets whatever is left in it.
    clearEveryChannel (buffer);
}

size_t Noxdrav2AudioProcessor::midiReserveBytes() const noexcept
{
    // Room for every event several long blocks can produce (a short event
    // takes 9 bytes), so the audio thread never grows a buffer of ours.
    return (size_t) juce::jmax (8192, (int) processSpec.maximumBlockSize * 16);
}

void Noxdrav2AudioProcessor::reserveMidiBuffers()
{
    const auto bytes = midiReserveBytes();
    std::array<juce::MidiBuffer*, 3> ours { &generatedMidi, &thruMidi, &spareMidi };
    for (size_t i = 0; i < ours.size(); ++i)
    {
        ours[i]->ensureSize (bytes);
        reservedMidiStorage[i] = ours[i]->data.begin();
    }
}

bool Noxdrav2AudioProcessor::holdsReservedStorage (const juce::MidiBuffer& midi) const noexcept
{
    const auto* storage = midi.data.begin();
    return storage != nullptr && std::find (reservedMidiStorage.begin(), reservedMidiStorage.end(), storage) != reservedMidiStorage.end();
}

void Noxdrav2AudioProcessor::handMidiToHost (juce::MidiBuffer& ours, juce::MidiBuffer& hostMidi) noexcept
{
    // The host's buffer may be smaller than ours (JUCE's VST3 wrapper reserves
    // 2048 bytes), so it is never filled by copying: the host takes our
    // reserved storage and we take back what it held. That is the storage we
    // handed it last time, except after a new host buffer, whose storage is
    // parked in the spare while ours continues in the spare's reserve.
    hostMidi.swapWith (ours);
    ours.clear();
    if (! holdsReservedStorage (ours) && holdsReservedStorage (spareMidi))
        ours.swapWith (spareMidi);
}

void Noxdrav2AudioProcessor::pushChainerSnapshotToParameters()
{
    // Copy first: each push re-enters the routing, which stores into whichever
    // snapshot is current.
    const auto values = blockChainerData.current().gather();
    for (int i = 0; i < ChainerSnapshot::numValues; ++i)
        setParameterByIndex (ParameterTable::chainerStepBlockBase + i, (float) values[(size_t) i]);
}

juce::AudioProcessorEditor* Noxdrav2AudioProcessor::createEditor()
{
    return new Noxdrav2AudioProcessorEditor (*this, scaleHandler, transposerDisplay, juce::ValueTree (midiMapTree), midiRecData);
}

void Noxdrav2AudioProcessor::setMidiChannel (int channel)
{
    if (engine != nullptr)
        engine->midiChannel = channel;
    if (valueTreeState != nullptr)
        valueTreeState->state.getOrCreateChildWithName ("uistate", nullptr).setProperty ("midich", channel - 1, nullptr);
}

void Noxdrav2AudioProcessor::requestTimer (int timerId)
{
    // Timers are started on the message thread only: starting one takes the
    // framework's timer lock and may allocate.
    if (isMessageThread())
    {
        const int interval = timerId == modifiedMarkTimer ? 300
                           : timerId == transposeTimer    ? 1
                           : timerId == snapshotKeyTimer  ? 10
                           : timerId == chainerPushTimer  ? 5
                                                          : 0;
        if (interval > 0)
            startTimer (timerId, interval);
        return;
    }
    if (juce::isPositiveAndBelow (timerId, numRequestableTimers))
        timerRequests[(size_t) timerId].store (true, std::memory_order_release);
}

bool Noxdrav2AudioProcessor::isMessageThread() const noexcept
{
    // The framework's own test locks a mutex; this one runs on the audio
    // thread for every automated parameter.
    const auto id = messageThreadId.load (std::memory_order_relaxed);
    return id != nullptr && id == juce::Thread::getCurrentThreadId();
}

void Noxdrav2AudioProcessor::runHousekeeping()
{
    // A host may move the message thread (the VST3 wrapper does once the host
    // attaches its run loop); this timer always runs on the current one.
    messageThreadId.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);

    for (int id : { modifiedMarkTimer, transposeTimer, snapshotKeyTimer })
        if (timerRequests[(size_t) id].exchange (false, std::memory_order_acq_rel))
            requestTimer (id);

    // While a host loads a state on another thread, the recalls and pushes
    // asked for before it wait; the load then cancels them.
    if (const juce::ScopedTryLock loadGuard (stateLoadLock); loadGuard.isLocked() && ! stateLoading)
    {
        if (timerRequests[(size_t) chainerPushTimer].exchange (false, std::memory_order_acq_rel))
            requestTimer (chainerPushTimer);
        runPendingBlockRecalls();
        announcePendingRecalls();
    }

    if (undoFlushRequested.load (std::memory_order_acquire))
        commitWithoutUndo();

    chainerPosition.syncToValue();
    sequencePosition.syncToValue();
    midiRecData.recorderState.syncToValue();
    for (auto& d : modDisplayValues)
    {
        d.level.syncToValue();
        d.position.syncToValue();
    }
}

void Noxdrav2AudioProcessor::timerCallback (int timerId)
{
    if (timerId != housekeepingTimer)
        stopTimer (timerId);

    switch (timerId)
    {
        case housekeepingTimer:
            runHousekeeping();
            break;

        case modifiedMarkTimer:
            markPresetModified();
            break;

        case transposeTimer:
        {
            const int count = transposeFifo.getNumReady();
            if (count > 0)
            {
                int newest = 0;
                const auto scope = transposeFifo.read (count);
                if (scope.blockSize2 > 0)
                    newest = transposeQueue[(size_t) (scope.startIndex2 + scope.blockSize2 - 1)].second;
                else if (scope.blockSize1 > 0)
                    newest = transposeQueue[(size_t) (scope.startIndex1 + scope.blockSize1 - 1)].second;
                setParameterByIndex (ParameterTable::transposeIndex, (float) newest);
                transposerDisplay = juce::jlimit (60, 84, newest + 60);
            }
            break;
        }

        case firstRestoreTimer:
            firstRestorePending = false;
            break;

        case snapshotKeyTimer:
        {
            const int count = snapshotFifo.getNumReady();
            if (count > 0)
            {
                const auto scope = snapshotFifo.read (count);
                auto apply = [this] (int value) {
                    if (value >= 0 && value <= 7)
                        setParameterByIndex (ParameterTable::chainerSnapshotIndex, (float) value);
                };
                for (int i = 0; i < scope.blockSize1; ++i)
                    apply (snapshotQueue[(size_t) (scope.startIndex1 + i)]);
                for (int i = 0; i < scope.blockSize2; ++i)
                    apply (snapshotQueue[(size_t) (scope.startIndex2 + i)]);
            }
            break;
        }

        case chainerPushTimer:
        {
            const juce::ScopedTryLock loadGuard (stateLoadLock);
            if (! loadGuard.isLocked())
            {
                // A load or a save on the host's thread holds the lock: the
                // housekeeping timer asks again once it is free (after a load
                // the push finds nothing left to do).
                timerRequests[(size_t) chainerPushTimer].store (true, std::memory_order_release);
                break;
            }
            if (stateLoading)
                break; // this thread's own load cancels the push
            runChainerPush();
            break;
        }

        default:
            break;
    }
}

// State save and load: PluginProcessor_State.cpp.
