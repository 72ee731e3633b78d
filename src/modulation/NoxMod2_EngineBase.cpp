#include "modulation/NoxMod2_EngineBase.h"

#include "core/UnitWrap.h"

#include <cmath>

//==============================================================================
ModulatorPhasor::ModulatorPhasor()
{
    frequency.setCurrentAndTargetValue (0.1f);
}

void ModulatorPhasor::allocate (int numChannels, int maximumBlockSize)
{
    phaseBuffer.setSize (juce::jmax (1, numChannels), juce::jmax (1, maximumBlockSize), false, true, false);
    phaseBuffer.clear();
}

void ModulatorPhasor::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = juce::jmax ((float) spec.sampleRate, 1000.0f);
    inverseSampleRate = 1.0f / sampleRate;
    glideLength = (int) std::floor (sampleRate * 0.01f);
    frequency.reset (glideLength); // also ends any glide: current = target
    phase = 0.0f;
    samplesPerBeat = sampleRate * 60.0f / bpm;
}

void ModulatorPhasor::setFrequency (float hz) noexcept
{
    // SmoothedValue ignores an unchanged target and jumps when the glide length is 0.
    frequency.setTargetValue (hz);
}

void ModulatorPhasor::setBpm (float newBpm) noexcept
{
    bpm = newBpm;
    samplesPerBeat = sampleRate * 60.0f / bpm;
}

bool ModulatorPhasor::generate (int n) noexcept
{
    if (n <= 0)
        return false;

    n = juce::jmin (n, phaseBuffer.getNumSamples());
    auto* out = phaseBuffer.getWritePointer (0);
    const float startPhase = phase;
    const bool offsetOn = phaseOffset != 0.0f;

    if (! frequency.isSmoothing())
    {
        const float increment = frequency.getTargetValue() * inverseSampleRate;
        float p = phase;
        for (int i = 0; i < n; ++i)
        {
            out[i] = offsetOn ? wrapToUnit (p + phaseOffset) : p;
            p = wrapToUnit (p + increment);
        }
        phase = wrapToUnit (phase + (float) n * increment);
    }
    else
    {
        float p = phase;
        for (int i = 0; i < n; ++i)
        {
            out[i] = offsetOn ? wrapToUnit (p + phaseOffset) : p;
            const float f = frequency.getNextValue();
            p = wrapToUnit (p + f * inverseSampleRate);
        }
        phase = p;
    }

    if (phaseBuffer.getNumChannels() > 1)
        phaseBuffer.copyFrom (1, 0, phaseBuffer, 0, 0, n);

    return phase < startPhase;
}

void ModulatorPhasor::advance (int n) noexcept
{
    if (n <= 0)
        return;

    n = juce::jmin (n, phaseBuffer.getNumSamples());
    if (! frequency.isSmoothing())
    {
        phase = wrapToUnit (phase + (float) n * (frequency.getTargetValue() * inverseSampleRate));
    }
    else
    {
        float p = phase;
        for (int i = 0; i < n; ++i)
        {
            const float f = frequency.getNextValue();
            p = wrapToUnit (p + f * inverseSampleRate);
        }
        phase = p;
    }
}

void ModulatorPhasor::syncToPosition (float ppq) noexcept
{
    const float x = inverseSampleRate * frequency.getTargetValue() * samplesPerBeat * ppq;
    phase = x - std::floor (x);
    if (phase >= 1.0f) // rounding of a tiny negative fraction
        phase = 0.0f;
}

//==============================================================================
void OnePoleSmoother::prepare (double newSampleRate) noexcept
{
    sampleRate = juce::jmax ((float) newSampleRate, 1000.0f);
    inverseSampleRate = 1.0f / sampleRate;
    const float g = std::tan (cutoff * juce::MathConstants<float>::twoPi * inverseSampleRate * 0.5f)
                    * (2.0f * sampleRate) * inverseSampleRate * 0.5f;
    coefficient = g / (1.0f + g);
}

void OnePoleSmoother::process (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto numChannels = juce::jmin ((int) block.getNumChannels(), 2);
    const auto n = (int) block.getNumSamples();

    for (int c = 0; c < numChannels; ++c)
    {
        auto* data = block.getChannelPointer ((size_t) c);
        float s = state[c];
        for (int i = 0; i < n; ++i)
        {
            const float v = (data[i] - s) * coefficient;
            data[i] = s + v;
            s += 2.0f * v;
        }
        state[c] = s;
    }

    for (auto& s : state)
        if (std::abs (s) <= 1.0e-8f)
            s = 0.0f;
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

void NoxMod2_EngineBase::parameterChanged (const juce::String&, float) {}
void NoxMod2_EngineBase::setBpm (float) {}
void NoxMod2_EngineBase::syncToPosition (float) {}

void NoxMod2_EngineBase::setRandomSeed (juce::int64 seed)
{
    random.setSeed (seed);
}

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
    static constexpr float dotted = 0.666667f, triplet = 1.5f;

    const float scaled = x * 26.9999f;
    if (! (scaled > -1.0f && scaled < 27.0f)) // also rejects NaN
        return 0.0f;

    const int index = (int) scaled;
    if (index < 0 || index > 26)
        return 0.0f;

    float factor = 1.0f;
    if (index >= 3)
    {
        const int k = (index - 3) % 3;
        factor = k == 0 ? dotted : (k == 1 ? triplet : 1.0f);
    }

    const float bar = 60.0f / bpm * 4.0f;
    return factor / (bar * lengths[index]);
}

float NoxMod2_EngineBase::freeRateToHz (float lo, float hi, float x) noexcept
{
    const float lnLo = std::log (lo);
    return std::exp (lnLo + (std::log (hi) - lnLo) * x);
}

void NoxMod2_EngineBase::initWaveTable (NoxMod2_WaveTable& table, int shapeIndex)
{
    table.initialise (shapes->getShape (shapeIndex), 0.0f, 1.0f, 128);
}
