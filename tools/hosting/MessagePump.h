#pragma once

#include <functional>

namespace nox::host
{
// Runs the message loop on the message thread for the given time, handling
// every message that arrives meanwhile. Our host and the tests drive the
// message loop themselves; JUCE's own loop for a given time is a modal loop,
// which the plug-in's library is built without.
void pumpMessages (int milliseconds);

// Runs the message loop until the condition holds (checked before each round
// of messages) or the time is up; false when the time ran out first.
bool pumpUntil (const std::function<bool()>& condition, int maxMilliseconds);
} // namespace nox::host
