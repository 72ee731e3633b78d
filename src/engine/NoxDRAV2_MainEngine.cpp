#include "engine/NoxDRAV2_MainEngine.h"

#include "engine/BlockChainerData.h"
#include "engine/MidiInputSettings.h"
#include "engine/MidiRecData.h"
#include "engine/NoxRootScaleHandler.h"
#include "engine/SeqBlockData.h"
#include "engine/SeqGlobals.h"
#include "modulation/ModMatrixRow.h"
#include "modulation/ModulatorRecords.h"
#include "modulation/NoxDRAV2_ModEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// Rounding room at the loop points, in beats: far below one sample at any
// tempo and rate.
constexpr double loopEndMargin = 1.0e-9;
} // namespace

NoxDRAV2_MainEngine::NoxDRAV2_MainEngine (BlockChainerData& chainerData,
                                          std::array<SeqBlockData, 8>& blocks,
                                          SeqGlobals& seqGlobals,
                                          PublishedValue<int>& chainerPosition,
                                          PublishedValue<int>& sequencePositionValue,
                                          ModulatorRecords& modulators,
                                          std::array<ModMatrixRow, 8>& rows,
                                          MidiInputSettings& midiInputSettings,
                                          juce::ValueTree midiMapState,
                                          MidiRecData& midiRecData)
    : chainerPlayer (chainerData, chainerPosition),
      blockData (blocks),
      sequencePosition (sequencePositionValue),
      midiInput (midiInputSettings, midiMapState),
      globals (seqGlobals),
      matrixRows (rows),
      recorder (midiRecData),
      recData (midiRecData)
{
    midiTrigger = MidiTriggerState {};
    heldNotes.reserve ((size_t) reservedNotes);
    newNotes.reserve ((size_t) reservedNotes);
    for (auto& list : blockRoutings)
        list.ensureStorageAllocated (reservedRoutings);
    globalRoutings.ensureStorageAllocated (reservedRoutings);
    pitchBendRoutings.ensureStorageAllocated (reservedRoutings);
    controllerRoutings.ensureStorageAllocated (reservedRoutings);

    for (size_t i = 0; i < blockPlayers.size(); ++i)
        blockPlayers[i] = std::make_unique<SeqBlockPlayer> (blockData[i]);

    modEngine = std::make_unique<NoxDRAV2_ModEngine> (modulators);
}

NoxDRAV2_MainEngine::~NoxDRAV2_MainEngine() = default;

void NoxDRAV2_MainEngine::seedRandomGenerators (std::uint64_t seed)
{
    chainerPlayer.seedRandom (seed);
    for (size_t i = 0; i < blockPlayers.size(); ++i)
        blockPlayers[i]->seedRandom (nox::mixSeed (seed, 100 + i));
    modEngine->setRandomSeed ((juce::int64) nox::mixSeed (seed, 200));
}

void NoxDRAV2_MainEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    const int maxBlock = juce::jmax (1, (int) spec.maximumBlockSize);

    modEngine->prepare (spec);
    chainerPlayer.prepare (spec);
    for (auto& player : blockPlayers)
        player->prepare (spec);

    modulationStorage.setSize (4, maxBlock);
    modulationStorage.clear();
    modulationBlock = juce::dsp::AudioBlock<float> (modulationStorage);

    midiOutput.prepare (maxBlock);
    recorder.prepare (spec);
    segmentOutput.ensureSize (8192);
}

void NoxDRAV2_MainEngine::propagateTempo()
{
    chainerPlayer.setBpm ((float) bpm);
    modEngine->setBpmAll ((float) bpm);
    for (auto& player : blockPlayers)
        player->setBpm (bpm);
    recorder.setBpm (bpm);
}

void NoxDRAV2_MainEngine::process (juce::MidiBuffer& hostMidi,
                                   juce::MidiBuffer& output,
                                   NoxRootScaleHandler& scale,
                                   ModDisplayValues* displayValues,
                                   TransposeEvents& transposeEvents,
                                   SnapshotSelection& snapshotSelection,
                                   const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                                   int& numSamples)
{
    // An aligned start does not shorten the block: it only moves where the
    // chainer starts, so note positions and countdowns keep the real length.
    const int n = juce::jmax (0, numSamples);
    if (n == 0)
    {
        snapshotSelection = { -1, -1 };
        return;
    }

    // Fallback for a caller that did not prepare for this block length.
    if (n > modulationStorage.getNumSamples())
    {
        auto spec = processSpec;
        spec.maximumBlockSize = (juce::uint32) n;
        prepare (spec);
    }

    const int channel = juce::jlimit (1, 16, midiChannel.load (relaxed));
    const auto transport = followTransport (position, n);

    snapshotSelection = { -1, -1 };
    midiInput.process (hostMidi, transposeEvents, midiTrigger, snapshotSelection);
    if (! transposeEvents.isEmpty())
        globals.transpose.exchange (juce::jlimit (0, 24, transposeEvents.getLast().second));

    auto controlBlock = modulationBlock.getSubBlock (0, (size_t) n);
    renderUnits (controlBlock, displayValues, transport, n);

    // The chainer stage plays the block in stretches split where a loop pass
    // begins, where the loop end comes near and where a trigger key starts or
    // stops the chainer, each as a host block of its own: what it plays then
    // does not depend on where the host's blocks begin.
    const int numSegments = splitIntoSegments (transport, n);
    const bool triggerRunning = midiTrigger.running;
    if (numSegments == 1)
    {
        playSegment (output, scale, transport, segments[0], controlBlock, snapshotSelection);
    }
    else
    {
        for (int i = 0; i < numSegments; ++i)
        {
            const auto& segment = segments[(size_t) i];
            segmentOutput.clear();
            playSegment (segmentOutput, scale, transport, segment,
                         controlBlock.getSubBlock ((size_t) segment.start, (size_t) segment.length), snapshotSelection);
            output.addEvents (segmentOutput, 0, segment.length, segment.start);
        }
    }
    midiTrigger.running = triggerRunning;

    if (transport.playing)
    {
        midiOutput.emit (output, controlBlock, pitchBendRoutings, controllerRoutings, channel, n);
        recorder.record (output, transport.alignOffset, transport.ppq, n);
    }
}

NoxDRAV2_MainEngine::BlockTransport NoxDRAV2_MainEngine::followTransport (
    const juce::Optional<juce::AudioPlayHead::PositionInfo>& position, int n)
{
    BlockTransport t;
    loopPoints.count = 0;
    if (! position.hasValue() || ! position->getIsPlaying() || runsStandalone())
    {
        transportStopped = true;
        return t;
    }

    const auto tempo = position->getBpm();
    followHostTempo (tempo);
    const auto host = readHostPosition (*position);
    t.ppq = host.ppq;

    if (! alignToBeat.load (relaxed) || ! waitingForStart)
        t.playing = t.ppq >= 0.0;
    else
        waitForAlignedStart (t, tempo.hasValue() && *tempo > 0.0 ? *tempo : bpm, n);

    followLoop (t, host, n);

    if (t.playing && transportStopped)
        startAfterStop();
    return t;
}

double NoxDRAV2_MainEngine::preparedSampleRate() const noexcept
{
    return processSpec.sampleRate > 0.0 ? processSpec.sampleRate : 1000.0;
}

void NoxDRAV2_MainEngine::followHostTempo (const juce::Optional<double>& tempo)
{
    if (tempo.hasValue() && std::isfinite (*tempo) && *tempo > 0.0 && *tempo != bpm)
    {
        bpm = *tempo;
        propagateTempo();
    }
}

NoxDRAV2_MainEngine::HostPosition NoxDRAV2_MainEngine::readHostPosition (
    const juce::AudioPlayHead::PositionInfo& position) noexcept
{
    HostPosition host;
    host.looping = position.getIsLooping();
    host.ppq = position.getPpqPosition().orFallback (0.0);
    if (! std::isfinite (host.ppq))
        host.ppq = 0.0;
    if (const auto points = position.getLoopPoints())
    {
        host.loopStart = std::isfinite (points->ppqStart) ? points->ppqStart : 0.0;
        host.loopEnd = std::isfinite (points->ppqEnd) ? points->ppqEnd : 0.0;
    }
    // A host that reports the loop start a last bit short after its jump
    // back is still inside the loop.
    host.hostLooping = host.looping;
    if (host.ppq < host.loopStart - loopEndMargin || host.ppq > host.loopEnd)
        host.looping = false;
    return host;
}

void NoxDRAV2_MainEngine::waitForAlignedStart (BlockTransport& t, double startTempo, int n)
{
    const double beatsPerSample = 1.0 / (preparedSampleRate() / (startTempo / 60.0));
    double target = 0.0;
    if (t.ppq > 0.0)
        target = std::floor (t.ppq) < 0.5 ? std::floor (t.ppq) : std::ceil (t.ppq);

    if (t.ppq + n * beatsPerSample < target)
        return;
    for (int i = 0; i < n; ++i)
    {
        t.ppq += beatsPerSample;
        if (t.ppq >= target)
        {
            t.playing = true;
            waitingForStart = false;
            resyncCountdown = n + 1000;
            t.alignOffset = i;
            return;
        }
    }
}

void NoxDRAV2_MainEngine::followLoop (BlockTransport& t, const HostPosition& host, int n)
{
    t.beatsPerSample = 1.0 / (preparedSampleRate() / (bpm / 60.0));
    t.looping = t.playing && host.looping;
    t.hostLooping = t.playing && host.hostLooping;
    t.loopStart = host.loopStart;
    t.loopEnd = host.loopEnd;
    // A block that begins before the loop start and runs up to the loop end
    // wraps there as well: the host's cycle takes the play head back however
    // it came into the loop.
    const bool entersLoop = t.hostLooping && ! host.looping && t.ppq < host.loopStart && host.loopEnd > host.loopStart
                         && t.ppq + n * t.beatsPerSample >= host.loopEnd - loopEndMargin;
    if (t.looping || entersLoop)
        findLoopRestart (t, host.loopStart, host.loopEnd, n);
    else
        loopFollowed = false;
}

void NoxDRAV2_MainEngine::findLoopRestart (BlockTransport& t, double loopStart, double loopEnd, int n)
{
    const double ppq = t.ppq;
    const double F = t.beatsPerSample;
    const double length = loopEnd - loopStart;
    const double blockEnd = ppq + n * F;
    if (loopEnd - blockEnd < 0.05)
        loopRestartArmed = true;

    // The loop end is near for a sample whose position is within this much
    // of it.
    constexpr double armingDistance = 0.05;
    const auto nearEnd = [loopEnd] (double position) { return loopEnd - position < armingDistance; };

    // The host has jumped back when it reports a position behind the start
    // of the last block, taken where the loop's wrap puts it, or when the
    // last block ended exactly at the loop end.
    const bool jumpedBack = loopFollowed && ppq >= loopStart - loopEndMargin
                         && (restartDueAtStart || ppq <= expectedPpq - lastBlockBeats);
    t.armedAtStart = nearEnd (ppq);
    if (jumpedBack)
        loopPoints.add ({ 0, ppq, true, nearEnd (ppq) });

    // Every sample that reaches the loop end begins the next pass where a
    // looping host puts it; a sample that lands on the loop end counts as
    // there, whatever the last bits of the host's position and of the
    // running sum say. A loop shorter than the block wraps more than once.
    double sum = ppq;
    bool armed = t.armedAtStart;
    for (int i = 0; i < n; ++i)
    {
        if (i > 0)
            sum += F;
        if (length > 0.0 && sum >= loopEnd - loopEndMargin)
        {
            sum = loopStart + std::fmod (juce::jmax (sum - loopEnd, 0.0), length);
            armed = nearEnd (sum);
            if (loopPoints.count > 0 && loopPoints.items[(size_t) loopPoints.count - 1].sample == i)
                loopPoints.items[(size_t) loopPoints.count - 1] = { i, sum, true, armed };
            else
                loopPoints.add ({ i, sum, true, armed });
        }
        else if (! armed && nearEnd (sum))
        {
            armed = true;
            loopPoints.add ({ i, sum, false, true });
        }
    }

    const double next = sum + F;
    restartDueAtStart = length > 0.0 && next >= loopEnd - loopEndMargin;
    expectedPpq = restartDueAtStart ? loopStart + juce::jmax (next - loopEnd, 0.0) : next;
    lastBlockBeats = n * F;
    loopFollowed = true;

    for (int i = 0; i < loopPoints.count; ++i)
    {
        const auto& point = loopPoints.items[(size_t) i];
        if (point.restart)
        {
            t.restartOffset = point.sample;
            t.restartPpq = point.ppq;
            loopRestartArmed = false;
            break;
        }
    }
    if (loopRestartArmed && ppq - loopStart < 0.5)
        loopRestartArmed = false;
    lastPpq = (float) ppq;
}

int NoxDRAV2_MainEngine::splitIntoSegments (const BlockTransport& t, int n) noexcept
{
    constexpr int capacity = maxSegments;
    const bool triggerOn = midiTrigger.mode >= 0;
    Segment current;
    current.ppq = t.ppq;
    current.armed = t.armedAtStart;
    current.triggerRunning = triggerOn ? midiTrigger.runningAtStart : midiTrigger.running;
    int count = 0;
    double refPpq = t.ppq;
    int refSample = 0;

    // Before an aligned start nothing plays: what changes there holds from
    // the start on.
    const int first = juce::jlimit (0, n - 1, t.alignOffset);
    const auto splitAt = [&] (int sample)
    {
        if (sample < first || sample <= current.start || sample >= n || count >= capacity - 1)
            return false;
        current.length = sample - current.start;
        segments[(size_t) count++] = current;
        current.start = sample;
        current.ppq = refPpq + (double) (sample - refSample) * t.beatsPerSample;
        current.restart = false;
        current.triggerReleased = false;
        return true;
    };

    int loopIndex = 0, triggerIndex = 0;
    const int numChanges = triggerOn ? juce::jlimit (0, MidiTriggerState::maxChanges, midiTrigger.numChanges) : 0;
    while (loopIndex < loopPoints.count || triggerIndex < numChanges)
    {
        const int loopSample = loopIndex < loopPoints.count ? loopPoints.items[(size_t) loopIndex].sample : n;
        const int triggerSample = triggerIndex < numChanges ? midiTrigger.changes[(size_t) triggerIndex].sample : n;
        if (loopSample <= triggerSample && loopIndex < loopPoints.count)
        {
            const auto& point = loopPoints.items[(size_t) loopIndex++];
            splitAt (point.sample);
            refPpq = point.ppq;
            refSample = point.sample;
            current.ppq = refPpq + (double) (current.start - refSample) * t.beatsPerSample;
            current.restart = current.restart || point.restart;
            current.armed = point.armed;
        }
        else
        {
            const auto& change = midiTrigger.changes[(size_t) triggerIndex++];
            splitAt (change.sample);
            current.triggerRunning = change.running;
            current.triggerReleased = ! change.running;
        }
    }
    current.length = n - current.start;
    segments[(size_t) count++] = current;
    return count;
}

void NoxDRAV2_MainEngine::playSegment (juce::MidiBuffer& output, NoxRootScaleHandler& scale, const BlockTransport& t,
                                       const Segment& segment, juce::dsp::AudioBlock<float> controlBlock,
                                       SnapshotSelection& snapshotSelection)
{
    const int n = segment.length;
    BlockTransport local = t;
    local.ppq = segment.ppq;
    local.alignOffset = segment.start == 0 ? t.alignOffset : 0;
    local.restartOffset = segment.restart ? 0 : -1;
    local.restartPpq = segment.ppq;

    const bool insideLoop = t.hostLooping && segment.ppq >= t.loopStart - loopEndMargin && segment.ppq <= t.loopEnd;
    if (insideLoop && t.loopEnd - segment.ppq > 0.2)
        chainerPlayer.stepper.requestResync();
    // A pass plays the chainer step that holds its start position: the
    // chainer takes that position first, then picks the step.
    if (t.playing && segment.restart)
        chainerPlayer.stepper.syncForRestart (segment.ppq, 0);

    // The trigger's state in this segment; the caller puts back the state
    // the block ends in.
    midiTrigger.running = segment.triggerRunning;

    bool endTies = false;
    const auto chainer = chainerPlayer.process (t.playing, segment.ppq, local.alignOffset, midiTrigger, snapshotSelection,
                                                endTies, local.restartOffset, segment.armed, n);

    if (t.playing && chainer.chainerOn)
        playChainerStep (output, scale, chainer, controlBlock, local, n);
    else
        stopPlaying (output, n);

    // A MIDI trigger released the chainer: tied notes end with it, at the
    // key's own sample.
    if (endTies)
        flushTiedNotes (output, segment.triggerReleased ? 1 : n);
}

void NoxDRAV2_MainEngine::startAfterStop()
{
    chainerPlayer.stepper.reset();
    midiInput.resetRunning();
    modEngine->reset();
    modEngine->resetLfos();
    transportStopped = false;
    midiOutput.reset();
    recordingOpen = true;
    recorder.start();
}

void NoxDRAV2_MainEngine::renderUnits (juce::dsp::AudioBlock<float> controlBlock, ModDisplayValues* displayValues,
                                       const BlockTransport& transport, int n)
{
    // The routings come first: a unit that no row reads in this block only
    // keeps its state running, without rendering its samples.
    for (auto& list : blockRoutings)
        list.clearQuick();
    globalRoutings.clearQuick();
    pitchBendRoutings.clearQuick();
    controllerRoutings.clearQuick();
    NoxDRAV2_ModEngine::buildRoutingLists (matrixRows, blockRoutings, globalRoutings, pitchBendRoutings, controllerRoutings);

    if (renderModulation)
        modEngine->renderSlots ({ controlBlock, displayValues, (float) transport.ppq, transport.playing,
                                  transport.restartOffset, loopRestartArmed, n,
                                  NoxDRAV2_ModEngine::unitsReadBy (blockRoutings, globalRoutings, pitchBendRoutings,
                                                                   controllerRoutings) });
}

void NoxDRAV2_MainEngine::playChainerStep (juce::MidiBuffer& output, NoxRootScaleHandler& scale,
                                           const ChainerStepResult& chainer, juce::dsp::AudioBlock<float> controlBlock,
                                           const BlockTransport& transport, int n)
{
    newNotes.clear();
    const HostBlock host = hostBlockOf (scale, controlBlock, transport.playing, n);

    const int passEnd = passEndAt (transport.restartOffset);
    const auto ending = playEndingStep (host, chainer, passEnd);
    // Without a new chainer step the playing one continues, up to the end
    // of the pass when there is one.
    const int continuingEnd = chainer.stepOffset < 0 ? passEnd : -1;
    if (chainer.stepOffset >= 0)
        passEnded = false;

    playChainerBlock (host, chainer, ending, continuingEnd, transport.ppq);
    sendBlockNotes (output, n);
}

HostBlock NoxDRAV2_MainEngine::hostBlockOf (NoxRootScaleHandler& scale, juce::dsp::AudioBlock<float> controlBlock,
                                            bool playing, int n) noexcept
{
    const int octave = juce::jlimit (-2, 2, globals.octave.load (relaxed) - 2);
    const int transpose = juce::jlimit (-12, 12, globals.transpose.load (relaxed) - 12);
    const int order = globals.transposeOrder.load (relaxed);
    float swing = (globals.swing.load (relaxed) - 1.0f) * 0.5f;
    swing = std::isfinite (swing) ? juce::jlimit (-0.5f, 0.5f, swing) : 0.0f;
    return { scale, controlBlock, globalRoutings, newNotes, playing, octave, transpose, order, swing, n };
}

int NoxDRAV2_MainEngine::passEndAt (int restartOffset) noexcept
{
    // A loop restart ends the pass at the loop end: the chainer step that
    // was playing there plays no sample past it, also in the blocks before
    // the restart's own chainer step begins.
    if (restartOffset >= 0)
        passEnded = true;
    return ! passEnded ? -1 : (restartOffset >= 0 ? restartOffset : 0);
}

NoxDRAV2_MainEngine::EndingStep NoxDRAV2_MainEngine::playEndingStep (const HostBlock& host,
                                                                     const ChainerStepResult& chainer, int passEnd) noexcept
{
    // A chainer step that begins inside this host block ends the previous
    // one there: the previous block plays the samples before it first, so
    // its last ticks are not lost when a host block spans the boundary.
    EndingStep ending;
    const int tailEnd = passEnd >= 0 ? juce::jmin (passEnd, chainer.stepOffset) : chainer.stepOffset;
    if (chainer.stepOffset > 0 && tailEnd > 0 && playingBlock >= 0 && playingBlock < numBlocks)
    {
        ending.block = playingBlock;
        ChainerStepResult previous = chainer;
        previous.stepOffset = -1;
        previous.rateMultiplier = playingRate;
        previous.phaseIncrement = playingIncrement;
        ending.result = blockPlayers[(size_t) ending.block]->process (host, previous, blockRoutings[(size_t) ending.block],
                                                                      tailEnd);
    }
    return ending;
}

void NoxDRAV2_MainEngine::playChainerBlock (const HostBlock& host, const ChainerStepResult& chainer,
                                            const EndingStep& ending, int continuingEnd, double ppq) noexcept
{
    const int b = chainer.block;
    if (b < 0 || b >= numBlocks)
    {
        if (ending.result.triggered)
            sequencePosition.publish ((ending.block + 1) * 10 + ending.result.step);
        playingBlock = -1;
        return;
    }

    auto& player = *blockPlayers[(size_t) b];
    if (resyncCountdown > 0)
    {
        resyncCountdown -= host.n;
        if (resyncCountdown < 0)
            blockResyncPending = true;
    }
    if (blockResyncPending)
    {
        blockResyncPending = false;
        player.blockSequencer.syncToPosition (ppq - std::floor (ppq));
    }

    const auto stepResult = player.process (host, chainer, blockRoutings[(size_t) b], continuingEnd, ending.block == b);
    if (stepResult.triggered)
        sequencePosition.publish ((b + 1) * 10 + stepResult.step);
    else if (ending.result.triggered)
        sequencePosition.publish ((ending.block + 1) * 10 + ending.result.step);
    playingBlock = b;
    playingRate = chainer.rateMultiplier;
    playingIncrement = chainer.phaseIncrement;
}

void NoxDRAV2_MainEngine::sendBlockNotes (juce::MidiBuffer& output, int n)
{
    sendCarriedNotes (output, n);
    if (! newNotes.empty())
        emitNotes (output, newNotes, n);
    advanceHeldNotes (output, n);
}

void NoxDRAV2_MainEngine::stopPlaying (juce::MidiBuffer& output, int n)
{
    playingBlock = -1;
    passEnded = false;
    flushAllNotes (output, n);
    sequencePosition.publish (-10);
    if (recordingOpen)
    {
        recordingOpen = false;
        recorder.finish();
    }
    recData.recorderState.publish (0);
}

//==============================================================================
int NoxDRAV2_MainEngine::velocityByte (float velocity) noexcept
{
    if (! std::isfinite (velocity))
        return 0;
    // Nearest integer, ties to the even one.
    return juce::jlimit (0, 127, (int) std::nearbyint (velocity * 127.0f));
}

void NoxDRAV2_MainEngine::sendNoteOn (juce::MidiBuffer& output, const HeldNote& note, int position)
{
    const juce::uint8 bytes[3] { (juce::uint8) (0x90 + juce::jlimit (0, 15, note.channel - 1)), (juce::uint8) (note.note & 0x7F),
                                 (juce::uint8) velocityByte (note.velocity) };
    output.addEvent (bytes, 3, position);
}

void NoxDRAV2_MainEngine::sendNoteOff (juce::MidiBuffer& output, const HeldNote& note, int position)
{
    const auto status = (juce::uint8) (0x80 + juce::jlimit (0, 15, note.channel - 1));
    const juce::uint8 bytes[3] { status, (juce::uint8) (note.note & 0x7F), 0 };
    output.addEvent (bytes, 3, position);
}

void NoxDRAV2_MainEngine::removeEndedNotes() noexcept
{
    // Every note-off marks its note below 0. A tied note whose own time has
    // run out holds at 0 until the next note resolves the tie.
    heldNotes.erase (std::remove_if (heldNotes.begin(), heldNotes.end(), [] (const HeldNote& h) { return h.remaining < 0; }),
                     heldNotes.end());
}

bool NoxDRAV2_MainEngine::supersededOnItsSample (const HeldNoteList& notes, size_t index, int n) const noexcept
{
    // A note that would sound only until another step on its own sample
    // takes over has no length to play: that step's note plays alone. A tied
    // note, or one that only continues a tied note, is not ended by the next
    // step and still plays.
    const auto& note = notes[index];
    if (note.tie)
        return false;
    if (! heldNotes.empty())
    {
        const auto& last = heldNotes.back();
        if (last.tie && ! last.offCarried && last.note == note.note)
            return false;
    }
    const int step = juce::jlimit (0, juce::jmax (n - 1, 0), note.stepOffset);
    for (size_t j = index + 1; j < notes.size(); ++j)
        if (notes[j].note >= 0)
            return juce::jlimit (0, juce::jmax (n - 1, 0), notes[j].stepOffset) <= step;
    return false;
}

void NoxDRAV2_MainEngine::emitNotes (juce::MidiBuffer& output, const HeldNoteList& notes, int n)
{
    const int channel = juce::jlimit (1, 16, midiChannel.load (relaxed));
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = notes[i];
        if (note.note < 0 || supersededOnItsSample (notes, i, n))
            continue;

        // Each note at its own step: the legato rule and the note-on use the
        // offset of the step that produced it.
        const int step = juce::jlimit (0, juce::jmax (n - 1, 0), note.stepOffset);
        int offset = step;
        endNotesDueBy (output, offset, n);
        const auto legato = resolveLegato (output, note, offset, n);
        if (legato == Legato::continued)
            continue;

        HeldNote held = note;
        held.channel = channel;
        held.remaining = juce::jmax (note.remaining, offset + 16);
        held.start = step + (legato == Legato::ended || legato == Legato::collided ? 2 : 1);
        held.onCarried = false;
        held.offCarried = false;
        if (legato == Legato::collided && held.start > n - 1)
        {
            // The previous note ends where this one starts, and that lies
            // past the block: both go out there, in the next block, rather
            // than being squeezed onto the block's last sample.
            held.onPosition = held.start;
            held.onCarried = true;
        }
        else
        {
            held.onPosition = juce::jmin (held.start, n - 1);
            sendNoteOn (output, held, held.onPosition);
        }
        heldNotes.push_back (held);
    }
}

void NoxDRAV2_MainEngine::endNotesDueBy (juce::MidiBuffer& output, int offset, int n)
{
    // A note whose end falls before the step ends at its own time, as the
    // countdown at the end of the block would have ended it, instead of being
    // drawn out to the step: its length then does not depend on where the
    // host's block boundaries fall, and several steps in one block keep their
    // spacing. A note that ends exactly at the step is still sounding there
    // and is left to the legato rule.
    bool ended = false;
    for (auto& held : heldNotes)
    {
        if (held.tie || held.offCarried || held.remaining >= offset)
            continue;
        sendNoteOff (output, held, juce::jmax (juce::jmin (juce::jmax (held.remaining, 0), n - 1), held.onPosition));
        held.remaining = -1;
        ended = true;
    }
    if (ended)
        removeEndedNotes();
}

NoxDRAV2_MainEngine::Legato NoxDRAV2_MainEngine::resolveLegato (juce::MidiBuffer& output, const HeldNote& newNote,
                                                                int& offset, int n)
{
    // A note that has already been ended by its successor is past the rule.
    if (heldNotes.empty() || heldNotes.back().offCarried)
        return Legato::none;

    auto& last = heldNotes.back();
    // A tied note's share is taken of the time it still had at the new step,
    // none once its own time has run out: the result then does not depend on
    // where the host's blocks begin.
    const int left = juce::jmax (last.remaining - offset, 0);
    if (last.tie && last.note == newNote.note)
    {
        last.remaining = newNote.remaining - (int) ((float) left * -0.77f);
        last.tie = newNote.tie;
        return Legato::continued;
    }
    if (last.tie)
    {
        last.remaining = offset + (int) ((float) left * 0.15f);
        last.tie = false;
        return Legato::overlaps;
    }

    const int step = offset;
    offset = juce::jmin (offset + 1, n - 1);

    // The last note ends just before the new step, unless that is at or
    // before its own start: then it ends where the new note starts, ahead of
    // that note-on, so that it keeps a length of its own.
    if (step - 1 <= last.start)
    {
        const int newStart = step + 2;
        if (newStart > n - 1)
        {
            last.offCarried = true;
            last.remaining = newStart;
            return Legato::collided;
        }
        sendNoteOff (output, last, juce::jmax (newStart, last.onPosition));
        last.remaining = -1;
        removeEndedNotes();
        return Legato::collided;
    }

    // Never before the note's own note-on in this block.
    const int offPosition = juce::jmin (juce::jmax (step - 1, 0, last.onPosition), juce::jmax (n - 1, 0));
    sendNoteOff (output, last, offPosition);
    last.remaining = -1;
    removeEndedNotes();
    return Legato::ended;
}

void NoxDRAV2_MainEngine::sendCarriedNotes (juce::MidiBuffer& output, int n)
{
    // In the order the notes started: an ended note's note-off goes ahead of
    // its successor's note-on on the same sample.
    bool ended = false;
    for (auto& held : heldNotes)
    {
        if (held.onCarried && held.onPosition < n)
        {
            sendNoteOn (output, held, held.onPosition);
            held.onCarried = false;
        }
        if (held.offCarried && ! held.onCarried && held.remaining < n)
        {
            sendNoteOff (output, held, juce::jmax (held.remaining, held.onPosition));
            held.remaining = -1;
            ended = true;
        }
    }
    if (ended)
        removeEndedNotes();
}

void NoxDRAV2_MainEngine::advanceHeldNotes (juce::MidiBuffer& output, int n)
{
    for (auto& held : heldNotes)
    {
        held.start = juce::jmax (held.start - n, -2);
        if (held.onCarried || held.offCarried)
        {
            // Its note-on or note-off waits for a later block: both count on.
            held.remaining -= n;
            held.onPosition = held.onCarried ? held.onPosition - n : -1;
            continue;
        }
        if (! held.tie)
        {
            // A note whose end is the first sample of the next block ends
            // there, not on this block's last sample.
            const int old = held.remaining;
            held.remaining = old - n;
            if (held.remaining < 0)
            {
                sendNoteOff (output, held, juce::jmax (juce::jmin (juce::jmax (old, 0), n - 1), held.onPosition));
                held.remaining = -1;
            }
        }
        else
        {
            // A tied note's time runs on while it waits for the next note,
            // down to 0 where it holds.
            held.remaining = juce::jmax (held.remaining - n, 0);
        }
        held.onPosition = -1;
    }
    removeEndedNotes();
}

void NoxDRAV2_MainEngine::flushAllNotes (juce::MidiBuffer& output, int n)
{
    // A note whose note-on is still waiting for a later block has not begun
    // and is dropped without a sound.
    for (auto& held : heldNotes)
    {
        held.remaining = -1;
        if (! held.onCarried)
            sendNoteOff (output, held, juce::jmax (n - 1, 0));
    }
    heldNotes.clear();
}

void NoxDRAV2_MainEngine::flushTiedNotes (juce::MidiBuffer& output, int n)
{
    for (auto& held : heldNotes)
    {
        if (held.tie)
        {
            held.remaining = -1;
            if (! held.onCarried)
                sendNoteOff (output, held, juce::jmax (n - 1, 0));
        }
    }
    removeEndedNotes();
}
