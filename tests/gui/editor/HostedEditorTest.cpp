// The editor opened by a host through the real VST3 module: our command-line
// host opens it on the test display at the size the settings file stores and
// saves a screenshot once the window is mapped at that size and the editor has
// painted (the host waits for that, so nothing here waits for a time). The
// host never shows the editor a tiny first size, so the stored zoom survives.
#include "support/GuiTestSupport.h"
#include "processor/PluginSettingState.h"
#include "support/StoredSettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using nox::test::storedZoom;

juce::File screenshotFolder()
{
    auto folder = juce::File (NOX_TEST_BUILD_DIR).getChildFile ("screenshots");
    folder.createDirectory();
    return folder;
}

// Writes the settings file the plug-in in the host will read (the test
// process's HOME, which the host inherits).
void storeZoom (double zoom, bool wide)
{
    auto file = PluginSettingState::settingsFileOptions().getDefaultFile();
    file.getParentDirectory().createDirectory();
    juce::PropertiesFile settings (file, PluginSettingState::settingsFileOptions());
    settings.setValue ("window_scalefactor", zoom);
    settings.setValue ("resize_widthmode", wide);
    ASSERT_TRUE (settings.saveIfNeeded());
}

juce::Image screenshotThroughHost (const juce::File& png)
{
    juce::ChildProcess host;
    const juce::StringArray args { NOX_HOST_EXE, "screenshot", NOX_VST3_BUNDLE, png.getFullPathName() };
    if (! host.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};
    const auto output = host.readAllProcessOutput();
    if (! host.waitForProcessToFinish (60000) || host.getExitCode() != 0)
    {
        ADD_FAILURE() << "noxhost screenshot failed: " << output;
        return {};
    }
    return juce::ImageFileFormat::loadFrom (png);
}

float brightness (juce::Colour c) { return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f; }
} // namespace

TEST (HostedEditor, OpensAtTheStoredZoomWithTheInformationSymbol)
{
    NOX_REQUIRE_DISPLAY();

    struct Case
    {
        double zoom;
        bool wide;
        const char* name;
    };
    for (const auto& c : { Case { 1.25, false, "noxhost-editor-zoom-1.25.png" }, Case { 1.0, false, "noxhost-editor-zoom-1.png" } })
    {
        SCOPED_TRACE (c.name);
        storeZoom (c.zoom, c.wide);
        const auto png = screenshotFolder().getChildFile (c.name);
        png.deleteFile();
        const auto image = screenshotThroughHost (png);
        ASSERT_TRUE (image.isValid());

        // The editor's base size is 960 by 605.
        EXPECT_EQ (image.getWidth(), (int) (960 * c.zoom));
        EXPECT_EQ (image.getHeight(), (int) (605 * c.zoom));

        // Painted to the window's edges: a part of the window the editor has
        // not drawn (a child window left at an older size) reads as black.
        const int w = image.getWidth(), h = image.getHeight();
        std::vector<bool> columnDrawn ((size_t) w, false), rowDrawn ((size_t) h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((image.getPixelAt (x, y).getARGB() & 0xffffffu) != 0)
                    columnDrawn[(size_t) x] = rowDrawn[(size_t) y] = true;
        for (int x = 0; x < w; ++x)
            ASSERT_TRUE (columnDrawn[(size_t) x]) << "column " << x << " is not drawn";
        for (int y = 0; y < h; ++y)
            ASSERT_TRUE (rowDrawn[(size_t) y]) << "row " << y << " is not drawn";

        // Dark above the bottom strip: the tab row, the strip's and the page's edges ...
        for (auto [x, y] : { std::pair { 0, h / 2 }, std::pair { 10, 10 }, std::pair { w - 2, h / 3 } })
            EXPECT_LT (brightness (image.getPixelAt (x, y)), 0.2f) << x << "," << y;

        // ... and the light information symbol at the left of the bottom strip.
        const auto zoom = (float) c.zoom;
        const auto symbol = juce::Rectangle<float> (9.0f, 590.0f, 12.0f, 12.0f) * zoom;
        int bright = 0;
        for (int y = (int) symbol.getY(); y < (int) symbol.getBottom(); ++y)
            for (int x = (int) symbol.getX(); x < (int) symbol.getRight(); ++x)
                if (brightness (image.getPixelAt (x, y)) > 0.4f)
                    ++bright;
        EXPECT_GT (bright, (int) (symbol.getWidth() * symbol.getHeight() * 0.2f));

        // The host has exited, so the plug-in wrote its settings: the zoom it
        // opened at, never a clamped one.
        EXPECT_NEAR (storedZoom(), c.zoom, 0.01);
    }
}
