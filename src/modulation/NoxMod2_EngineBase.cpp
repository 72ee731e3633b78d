/*
 * Supplies the signal maths that modulator engines share: phase ramps, one-pole smoothing, rate
 * conversion and shape lookup. A phasor writes its ramp into its own buffer, which has to be
 * allocated first. A smoother needs prepare for its coefficient and then filters in place, either
 * at once through process or later, when defer has noted a block and processPending runs the noted
 * blocks in pairs. The paired, single and short-form loops are built to give equal results, so a
 * change to one has to be made in the others.
 */
#include "modulation/NoxMod2_EngineBase.h"

#include "core/UnitWrap.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if JUCE_USE_SSE_INTRINSICS
 #include <emmintrin.h>
#endif

//==============================================================================
void ModulatorPhasor::allocate (int numChannels, int maximumBlockSize)
{
    // At least one channel and one sample exist afterwards, so channel 0 can be written even when
    // 0 was asked for.
    phaseBuffer.setSize (juce::jmax (1, numChannels), juce::jmax (1, maximumBlockSize), false, true, false);
    phaseBuffer.clear();
}

bool ModulatorPhasor::generate (int n) noexcept
{
    if (n <= 0)
        return false;

    // A request longer than the buffer moves the phase only by the buffer's length.
    n = juce::jmin (n, phaseBuffer.getNumSamples());
    const bool wrapped = step (phaseBuffer.getWritePointer (0), n, phaseOffset);
    copyToSecondChannel (n);
    return wrapped;
}

void ModulatorPhasor::generateTogether (ModulatorPhasor& a, ModulatorPhasor& b, int n) noexcept
{
    if (n <= 0)
        return;

    const int na = juce::jmin (n, a.phaseBuffer.getNumSamples());
    // stepTogether takes a single length. For 512 samples with buffers of 512 and 256 the limits
    // differ, so each phasor runs alone.
    if (na != juce::jmin (n, b.phaseBuffer.getNumSamples()))
    {
        a.generate (n);
        b.generate (n);
        return;
    }

    stepTogether (a, a.phaseBuffer.getWritePointer (0), a.phaseOffset, b, b.phaseBuffer.getWritePointer (0),
                  b.phaseOffset, na);
    a.copyToSecondChannel (na);
    b.copyToSecondChannel (na);
}

void ModulatorPhasor::copyToSecondChannel (int n) noexcept
{
    if (phaseBuffer.getNumChannels() > 1)
        phaseBuffer.copyFrom (1, 0, phaseBuffer, 0, 0, n);
}

// Applies the same length limit as generate, so that a skipped block moves the phase as far as a
// rendered one.
void ModulatorPhasor::advance (int n) noexcept
{
    if (n <= 0)
        return;

    step (nullptr, juce::jmin (n, phaseBuffer.getNumSamples()), 0.0f);
}

// Floats just below 1 lie about 6e-8 apart, so -1e-9 + 1 rounds to exactly 1. That is the same
// point of the cycle as 0, which keeps the phase below 1.
void ModulatorPhasor::syncToPosition (float ppq) noexcept
{
    phase = phaseAtPosition (ppq);
    if (phase >= 1.0f) // rounding of a tiny negative fraction
        phase = 0.0f;
}

//==============================================================================
void OnePoleSmoother::prepare (double newSampleRate) noexcept
{
    // The floor keeps a rate of 0 from causing a division by zero.
    sampleRate = juce::jmax ((float) newSampleRate, 1000.0f);
    inverseSampleRate = 1.0f / sampleRate;
    // This is tan (pi * cutoff / sampleRate), the prewarped gain of a bilinear one-pole; the
    // remaining factors cancel to 1. A 10 Hz cutoff at 48000 Hz would give g of about 0.0006545
    // and a coefficient of about 0.0006541.
    const float g = std::tan (cutoff * juce::MathConstants<float>::twoPi * inverseSampleRate * 0.5f)
                    * (2.0f * sampleRate) * inverseSampleRate * 0.5f;
    coefficient = g / (1.0f + g);
}

// The filter is s' = s + 2 v with v = (x - s) c, one sample after the other.
// 2 v equals (x - s) (2 c) except where v is subnormal or flushed, and the
// shorter form takes a multiplication off the dependency from sample to
// sample. So a chunk is run with it, each sample checking that both forms
// agree; a chunk where one does not is run again from its input with the
// plain form.
float OnePoleSmoother::processChunk (float* data, int n, float s) const noexcept
{
    // The loop overwrites data, so a second run needs this copy. n must not exceed chunkLength.
    float input[chunkLength];
    std::memcpy (input, data, sizeof (float) * (size_t) n);

    const float k = coefficient; // a copy the stores to data cannot alias
    const float twiceK = 2.0f * k;
    const float start = s;
    bool agree = true;
    // With k = 0.25, s = 0 and two inputs of 1, the outputs are 0.25 and 0.625 while s goes to 0.5
    // and then 0.75.
    for (int i = 0; i < n; ++i)
    {
        const float d = data[i] - s;
        const float v = d * k;
        const float twiceV = d * twiceK;
        data[i] = s + v;
        // A mismatch is only noted, because s carries it into the samples that follow and the
        // whole chunk has to be redone anyway.
        agree &= twiceV == 2.0f * v;
        s += twiceV;
    }

    if (agree)
        return s;

    s = start;
    for (int i = 0; i < n; ++i)
    {
        const float v = (input[i] - s) * k;
        data[i] = s + v;
        s += 2.0f * v;
    }
    return s;
}

// Interleaves two independent chains, so the processor can work on one while the other waits for
// its previous sample. n must not exceed chunkLength, and the two data ranges must not overlap.
void OnePoleSmoother::processChunkPair (const OnePoleSmoother& a, float* dataA, float& stateA, const OnePoleSmoother& b,
                                        float* dataB, float& stateB, int n) noexcept
{
    float inputA[chunkLength], inputB[chunkLength];
    std::memcpy (inputA, dataA, sizeof (float) * (size_t) n);
    std::memcpy (inputB, dataB, sizeof (float) * (size_t) n);

    const float ka = a.coefficient, kb = b.coefficient;
    const float twiceKa = 2.0f * ka, twiceKb = 2.0f * kb;
    float sa = stateA, sb = stateB;
    bool agreeA = true, agreeB = true;
    for (int i = 0; i < n; ++i)
    {
        const float da = dataA[i] - sa;
        const float db = dataB[i] - sb;
        const float va = da * ka;
        const float vb = db * kb;
        const float twiceVa = da * twiceKa;
        const float twiceVb = db * twiceKb;
        dataA[i] = sa + va;
        dataB[i] = sb + vb;
        agreeA &= twiceVa == 2.0f * va;
        agreeB &= twiceVb == 2.0f * vb;
        sa += twiceVa;
        sb += twiceVb;
    }

    // A chain whose short form disagreed runs again alone, as processChunk does.
    if (! agreeA)
    {
        // processChunk reads its input from dataA, so the original samples go back first; stateA
        // still holds the value from before the chunk.
        std::memcpy (dataA, inputA, sizeof (float) * (size_t) n);
        sa = a.processChunk (dataA, n, stateA);
    }
    if (! agreeB)
    {
        std::memcpy (dataB, inputB, sizeof (float) * (size_t) n);
        sb = b.processChunk (dataB, n, stateB);
    }
    stateA = sa;
    stateB = sb;
}

// Keeps only an address and a length, so the samples must stay in place until processPending. A
// second call before that replaces the first, while an empty block changes nothing.
void OnePoleSmoother::defer (juce::dsp::AudioBlock<float> block) noexcept
{
    if (block.getNumChannels() == 0 || block.getNumSamples() == 0)
        return;
    // One channel: the units' blocks are single channels.
    pendingData = block.getChannelPointer (0);
    pendingLength = (int) block.getNumSamples();
}

// Holds one smoother back until another of equal length turns up. Lengths 256, 512, 512 run the
// first alone and the other two as a pair; an odd one left over runs after the loop.
void OnePoleSmoother::processPending (OnePoleSmoother* smoothers, int numSmoothers) noexcept
{
    OnePoleSmoother* waiting = nullptr;
    for (int i = 0; i < numSmoothers; ++i)
    {
        auto& s = smoothers[i];
        if (! s.hasPending())
            continue;
        if (waiting == nullptr || waiting->pendingLength != s.pendingLength)
        {
            if (waiting != nullptr)
            {
                waiting->process (juce::dsp::AudioBlock<float> (&waiting->pendingData, 1, (size_t) waiting->pendingLength));
                waiting->pendingData = nullptr;
            }
            waiting = &s;
            continue;
        }

        auto& a = *waiting;
        const int n = s.pendingLength;
        // Only state[0] takes part, matching the single channel that defer notes and that process
        // uses when a smoother runs alone.
        for (int start = 0; start < n; start += chunkLength)
            processChunkPair (a, a.pendingData + start, a.state[0], s, s.pendingData + start, s.state[0],
                              juce::jmin (chunkLength, n - start));
        // Flushed once per block, not per chunk, just as process does.
        a.flushTinyStates();
        s.flushTinyStates();
        a.pendingData = nullptr;
        s.pendingData = nullptr;
        waiting = nullptr;
    }

    if (waiting != nullptr)
    {
        waiting->process (juce::dsp::AudioBlock<float> (&waiting->pendingData, 1, (size_t) waiting->pendingLength));
        waiting->pendingData = nullptr;
    }
}

// Stops a state that decays towards zero from reaching subnormal values, which many processors
// handle slowly.
void OnePoleSmoother::flushTinyStates() noexcept
{
    for (auto& s : state)
        if (std::abs (s) <= 1.0e-8f)
            s = 0.0f;
}

// Channels beyond the second are left unfiltered.
void OnePoleSmoother::process (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto numChannels = juce::jmin ((int) block.getNumChannels(), 2);
    const auto n = (int) block.getNumSamples();

    for (int c = 0; c < numChannels; ++c)
    {
        auto* data = block.getChannelPointer ((size_t) c);
        float s = state[c];
        for (int start = 0; start < n; start += chunkLength)
            s = processChunk (data + start, juce::jmin (chunkLength, n - start), s);
        state[c] = s;
    }

    flushTinyStates();
}

//==============================================================================
NoxMod2_EngineBase::NoxMod2_EngineBase()
{
    random.setSeedRandomly();
}

NoxMod2_EngineBase::~NoxMod2_EngineBase() = default;

void NoxMod2_EngineBase::renderBlock (const ModRenderContext&)
{
}

// Empty defaults let an engine ignore what it does not use, such as the tempo that is sent to
// every kind.
void NoxMod2_EngineBase::parameterChanged (const juce::String&, float) {}
void NoxMod2_EngineBase::setBpm (float) {}
void NoxMod2_EngineBase::syncToPosition (float) {}

void NoxMod2_EngineBase::setRandomSeed (juce::int64 seed)
{
    random.setSeed (seed);
}

// For x = 0.54 the index is 14, a plain quarter of a bar; at 120 bpm a bar lasts 2 s, so the
// result is 1 / (2 * 0.25) = 2 Hz.
float NoxMod2_EngineBase::syncRateToHz (float x, float bpm) noexcept
{
    // Lengths in bars and factors of the 27 note values, 16 bars down to 1/64.
    static constexpr float lengths[27] = { 16.0f, 8.0f, 4.0f,
                                           2.0f, 4.0f, 2.0f,
                                           1.0f, 2.0f, 1.0f,
                                           0.5f, 1.0f, 0.5f,
                                           0.25f, 0.5f, 0.25f,
                                           0.125f, 0.25f, 0.125f,
                                           0.0625f, 0.125f, 0.0625f,
                                           0.03125f, 0.0625f, 0.03125f,
                                           0.015625f, 0.03125f, 0.015625f };
    // These scale the frequency, not the length: a dotted note lasts 1.5 times as long and so runs
    // at two thirds of the rate.
    static constexpr float dotted = 0.666667f, triplet = 1.5f;

    // The factor is just under 27 so that x = 1 gives the last index, 26. The range is tested
    // before the cast, since converting an unrepresentable float to int is undefined.
    const float scaled = x * 26.9999f;
    if (! (scaled > -1.0f && scaled < 27.0f)) // also rejects NaN
        return 0.0f;

    const int index = (int) scaled;
    if (index < 0 || index > 26)
        return 0.0f;

    float factor = 1.0f;
    if (index >= 3)
    {
        // From index 3 on, entries come as dotted, triplet, plain: index 13 gives 10 % 3 = 1, a
        // triplet.
        const int k = (index - 3) % 3;
        factor = k == 0 ? dotted : (k == 1 ? triplet : 1.0f);
    }

    const float bar = 60.0f / bpm * 4.0f;
    return factor / (bar * lengths[index]);
}

// Interpolates on a logarithmic scale, so lo = 0.1, hi = 10 and x = 0.5 give 1 Hz. Both limits
// must be above 0; x is not limited.
float NoxMod2_EngineBase::freeRateToHz (float lo, float hi, float x) noexcept
{
    const float lnLo = std::log (lo);
    return std::exp (lnLo + (std::log (hi) - lnLo) * x);
}

void NoxMod2_EngineBase::initWaveTable (NoxMod2_WaveTable& table, int shapeIndex)
{
    table.initialise (shapes->getShape (shapeIndex), 0.0f, 1.0f, 128);
}

void NoxMod2_EngineBase::initWavePoints (NoxMod2_WavePoints& table, int shapeIndex)
{
    // The framework's table takes point i at jmap (i, 0, 127, 0, 1), limited
    // to [0, 1], and repeats the last point as its guard.
    const auto shape = shapes->getShape (shapeIndex);
    constexpr int n = NoxMod2_WavePoints::numPoints;
    for (int i = 0; i < n; ++i)
        table.points[(size_t) i] = shape (juce::jlimit (0.0f, 1.0f, juce::jmap ((float) i, 0.0f, (float) (n - 1), 0.0f, 1.0f)));
    // At x = 1 lookUpBlock gets index 127 and still reads entry 128, so the guard must exist
    // although its weight is 0.
    table.points[(size_t) n] = table.points[(size_t) n - 1];
}

// As the framework's table reads: index = 127 x, i = the index truncated,
// f = index - i, result = p[i] + f (p[i + 1] - p[i]); the vector form takes
// the same steps in the same precision.
void NoxMod2_EngineBase::lookUpBlock (const NoxMod2_WavePoints& table, const float* x, float* out, int n) noexcept
{
    // Inputs must lie in 0 to 1, as the index is not limited here. For x = 0.5 it is 63.5, halfway
    // between points 63 and 64.
    const float* p = table.points.data();
    constexpr float scale = (float) (NoxMod2_WavePoints::numPoints - 1);
    int i = 0;
#if JUCE_USE_SSE_INTRINSICS
    const __m128 vscale = _mm_set1_ps (scale);
    for (; i + 4 <= n; i += 4)
    {
        const __m128 index = _mm_mul_ps (_mm_loadu_ps (x + i), vscale);
        // Truncates as the scalar cast does; rounding to nearest could make f negative.
        const __m128i k = _mm_cvttps_epi32 (index);
        const __m128 f = _mm_sub_ps (index, _mm_cvtepi32_ps (k));
        // SSE2 cannot load from four separate indices at once, so they go through memory, which
        // this store needs aligned to 16 bytes.
        alignas (16) std::int32_t ks[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (ks), k);
        const __m128 x0 = _mm_setr_ps (p[ks[0]], p[ks[1]], p[ks[2]], p[ks[3]]);
        const __m128 x1 = _mm_setr_ps (p[ks[0] + 1], p[ks[1] + 1], p[ks[2] + 1], p[ks[3] + 1]);
        _mm_storeu_ps (out + i, _mm_add_ps (x0, _mm_mul_ps (f, _mm_sub_ps (x1, x0))));
    }
#endif
    // Takes the remainder, such as the last 2 of 10 values, or the whole block without SSE.
    for (; i < n; ++i)
    {
        const float index = scale * x[i];
        const auto k = (unsigned int) index;
        const float f = index - (float) k;
        out[i] = p[k] + f * (p[k + 1] - p[k]);
    }
}
