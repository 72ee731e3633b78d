#include "gui/toolkit/NoxMod2_WaveIconSource.h"

NoxMod2_WaveIconSource makeSharedWaveIconSource()
{
    // No icon set is built into this module yet: the looks draw no outline.
    return {};
}
