// The editor of the real VST3 module resized by its host (JUCE's VST3 hosting
// in this process, the host's window on the test display): a size the host
// forces below the editor's limits is never stored as the zoom, a size the
// host's frame gives within the limits is.
#include "support/BuiltModule.h"
#include "support/GuiTestSupport.h"
#include "processor/PluginSettingState.h"
#include "support/StoredSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using nox::test::loadModule;
using nox::test::pumpMessages;
using nox::test::pumpUntil;
using nox::test::storedZoom;

constexpr int deadlineMs = 10000;

juce::File settingsFile() { return PluginSettingState::settingsFileOptions().getDefaultFile(); }
} // namespace

TEST (HostedResize, ATinySizeFromTheHostIsNeverStoredAFrameSizeWithinTheLimitsIs)
{
    NOX_REQUIRE_DISPLAY();

    {
        auto file = settingsFile();
        file.getParentDirectory().createDirectory();
        juce::PropertiesFile settings (file, PluginSettingState::settingsFileOptions());
        settings.setValue ("window_scalefactor", 1.0);
        settings.setValue ("resize_widthmode", false);
        settings.setValue ("resize_rightcorner", true);
        ASSERT_TRUE (settings.saveIfNeeded());
    }

    auto instance = loadModule();
    ASSERT_NE (instance, nullptr) << "the module did not load: " << NOX_VST3_BUNDLE;
    std::unique_ptr<juce::AudioProcessorEditor> hostView (instance->createEditorIfNeeded());
    ASSERT_NE (hostView, nullptr);

    // The host's window for the view, on the desktop.
    hostView->setTopLeftPosition (40, 40);
    hostView->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    hostView->setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return hostView->getWidth() == 960 && hostView->getHeight() == 605; }, deadlineMs))
        << hostView->getWidth() << " x " << hostView->getHeight();
    // The editor stores a size once its resizing has paused; an unchanged
    // zoom writes nothing, so a first frame size within the limits, and the
    // way back, show the store working before the host holds the view small.
    hostView->setSize (576, 363);
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (storedZoom() - 0.6) < 1.0e-6; }, deadlineMs)) << storedZoom();
    hostView->setSize (960, 605);
    ASSERT_TRUE (pumpUntil ([&] { return storedZoom() == 1.0; }, deadlineMs)) << storedZoom();

    // The host holds the view at 1 x 1 for a second; its size check gives the
    // editor its minimum.
    hostView->setSize (1, 1);
    pumpMessages (1000);
    EXPECT_LE (hostView->getHeight(), 243) << "the host's size check clamped the view";
    EXPECT_DOUBLE_EQ (storedZoom(), 1.0) << "a clamped size is not stored";

    // Then its own size again: the zoom stays.
    hostView->setSize (960, 605);
    ASSERT_TRUE (pumpUntil ([&] { return hostView->getWidth() == 960 && hostView->getHeight() == 605; }, deadlineMs));
    pumpMessages (1000);
    EXPECT_DOUBLE_EQ (storedZoom(), 1.0);

    // A size within the limits from the host's frame is stored, and so is the
    // way back.
    hostView->setSize (768, 484);
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (storedZoom() - 0.8) < 1.0e-6; }, deadlineMs)) << storedZoom();
    EXPECT_EQ (hostView->getWidth(), 768);
    hostView->setSize (960, 605);
    EXPECT_TRUE (pumpUntil ([&] { return storedZoom() == 1.0; }, deadlineMs)) << storedZoom();

    hostView.reset();
    instance.reset();
}
