#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// Warps the phase of a 16-step cycle so that in every pair of steps the first
// step lasts longer or shorter than the second while the pair keeps its length.
// The warp is a 513-entry table over the cycle phase, rebuilt in place only when
// the swing point changes, so applying and rebuilding never allocate.
class SwingTable
{
public:
    static constexpr int numPoints = 512;
    static constexpr int numSteps = 16;

    SwingTable() noexcept;

    // Swing point in step units within a pair (0..2): where the first step of
    // the pair ends. 1.0 means no swing.
    void setSwingPoint (double newSwingPoint) noexcept;
    void rebuild() noexcept;

    // Replaces samples 0..n-1 of channel 0 by their warped values.
    void apply (juce::dsp::AudioBlock<double> block, int n) const noexcept;
    double warp (double phase) const noexcept;

    double getSwingPoint() const noexcept { return swingPoint; }
    double getEntry (int index) const noexcept { return table[(size_t) juce::jlimit (0, numPoints, index)]; }
    int getNumEntries() const noexcept { return (int) table.size(); }
    int getRebuildCount() const noexcept { return rebuildCount; }

private:
    double swingPoint = 1.0;
    double builtSwingPoint = 0.0; // 0 forces the first build
    static constexpr double lowBound = 0.0;
    static constexpr double midBound = 1.0;
    static constexpr double highBound = 2.0;
    bool interpolate = true;
    std::array<double, numPoints + 1> table {};
    double indexScale = numPoints - 1;
    int rebuildCount = 0;
};
