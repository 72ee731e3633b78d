/*
 * Calls addViewer and removeViewer in strict pairs, with the counted flag deciding whether a
 * change of record or visibility needs either call.
 */
#include "gui/modulators/ModDisplayViewer.h"

#include "modulation/ModSlotParams.h"

ModDisplayViewer::ModDisplayViewer (juce::Component& d) : juce::ComponentMovementWatcher (&d), display (d) {}

ModDisplayViewer::~ModDisplayViewer()
{
    countOut();
}

void ModDisplayViewer::watch (ModDisplayValues* values)
{
    if (values == watched)
        return;
    // The old record must lose its viewer before the pointer changes, or its count would stay
    // raised.
    countOut();
    watched = values;
    update();
}

void ModDisplayViewer::update()
{
    const bool showing = watched != nullptr && display.isShowing();
    if (showing == counted)
        return;
    if (showing)
        watched->addViewer();
    else
        watched->removeViewer();
    counted = showing;
}

void ModDisplayViewer::countOut()
{
    if (counted && watched != nullptr)
        watched->removeViewer();
    counted = false;
}
