#include "gui/toolkit/NoxMod2_WaveIconSource.h"

#include "gui/toolkit/WaveformIconSet.h"

#include <juce_events/juce_events.h>

#include <memory>

NoxMod2_WaveIconSource makeSharedWaveIconSource()
{
    // The holder travels with the functions, so the icon set lives as long as
    // the look that draws from it.
    auto holder = std::make_shared<juce::SharedResourcePointer<WaveformIconSet>>();
    NoxMod2_WaveIconSource source;
    source.lfoIcon = [holder] (int index) { return holder->get().getLfoIcon (index); };
    source.stepShape = [holder] (juce::Path& path, int index, float level, juce::Rectangle<int> area) {
        holder->get().buildStepShape (index, path, level, area.toFloat());
    };
    return source;
}
