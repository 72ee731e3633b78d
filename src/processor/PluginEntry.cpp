/*
 * Gives the JUCE plug-in wrapper a new processor, which the caller owns.
 */
#include "processor/PluginProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Noxdrav2AudioProcessor();
}
