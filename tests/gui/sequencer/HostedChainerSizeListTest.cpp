// Through the real module in our host, with the editor at 1200 x 756: a real
// click on the chainer's "Size" box opens its 64 lengths in columns wholly on
// the screen, and a real click on "Size 20" sets the chainer's length.
#include "support/GuiTestSupport.h"
#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "gui/sequencer/NoxDRAV2_BcMainPanel.h"
#include "support/HostEventList.h"
#include "support/NoxhostSession.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using nox::test::NoxhostSession;

constexpr float zoom = 1.25f;

// Where the "Size" box is in the editor at the zoom; the processor stores the
// zoom in the settings file the host then reads.
std::optional<juce::Point<int>> sizeBoxCentreAtZoom()
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    p.windowScaleFactor = zoom;
    auto editor = nox::test::openEditor (p);
    editor->setVisible (true);
    auto& box = editor->getMainPanel()->seqPage.stripContainer.chainerEditor.seqCtrl.sizeBox;
    const auto centre = editor->getLocalPoint (&box, box.getLocalBounds().getCentre());
    auto* hit = editor->getComponentAt (centre);
    const bool reached = editor->getHeight() == 756 && hit != nullptr && (hit == &box || box.isParentOf (hit));
    editor.reset();
    return reached ? std::optional (centre) : std::nullopt;
}

// Puts the default window settings back into the settings file when it goes,
// after the host has stored its zoom there.
struct DefaultWindowSettingsAtTheEnd
{
    ~DefaultWindowSettingsAtTheEnd()
    {
        Noxdrav2AudioProcessor p;
        nox::test::useDefaultWindowSettings (p);
    }
};

// The screen bounds of the host's popup menu window ("menu"), as the X
// server lists the top-level windows.
std::optional<juce::Rectangle<int>> menuWindowOnScreen()
{
    juce::ChildProcess xwininfo;
    if (! xwininfo.start (juce::StringArray { "xwininfo", "-root", "-children" }))
        return std::nullopt;
    const auto text = xwininfo.readAllProcessOutput();
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        if (! line.contains ("\"menu\""))
            continue;
        // ...: ()  395x388+183+732  +183+732
        const auto geometry = line.fromLastOccurrenceOf (")", false, false).trim().upToFirstOccurrenceOf (" ", false, false);
        const auto size = geometry.upToFirstOccurrenceOf ("+", false, false);
        const auto place = juce::StringArray::fromTokens (geometry.fromFirstOccurrenceOf ("+", false, false), "+", {});
        if (place.size() != 2 || ! size.contains ("x"))
            continue;
        return juce::Rectangle<int> (place[0].getIntValue(), place[1].getIntValue(),
                                     size.upToFirstOccurrenceOf ("x", false, false).getIntValue(),
                                     size.fromFirstOccurrenceOf ("x", false, false).getIntValue());
    }
    return std::nullopt;
}
} // namespace

TEST (HostedChainerSizeList, OpensOnTheScreenInColumnsAndAClickSetsTheLength)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    DefaultWindowSettingsAtTheEnd restoreSettings;
    const auto box = sizeBoxCentreAtZoom();
    if (! box.has_value())
        GTEST_SKIP() << "the chainer's Size box is not on screen in the editor";

    std::optional<juce::Rectangle<int>> menu;
    {
        NoxhostSession host (NOX_HOST_EXE, NOX_VST3_BUNDLE);
        ASSERT_TRUE (host.isReady()) << host.describeFailure();
        ASSERT_EQ (host.getEditorScreenBounds().getHeight(), 756);

        ASSERT_TRUE (host.click (box->x, box->y));
        ASSERT_TRUE (host.waitIdle());
        ASSERT_TRUE (nox::test::pumpUntil ([&] { return (menu = menuWindowOnScreen()).has_value(); }, 30000))
            << "no menu window";
        const auto seenAt = juce::Time::getMillisecondCounter();

        // The screen this test's X server shows, which the host shares.
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        EXPECT_TRUE (screen.contains (*menu)) << menu->toString() << " on " << screen.toString();
        // Four columns of sixteen items of 24 pixels (and the menu's border),
        // not one column of 64.
        EXPECT_LE (menu->getHeight(), 16 * 24 + 8) << menu->toString();
        EXPECT_GT (menu->getWidth(), menu->getHeight() * 3 / 4) << menu->toString();

        // "Size 20": the fourth item of the second column. The framework
        // ignores a release in a menu's first quarter second.
        nox::test::pumpUntil ([&] { return juce::Time::getMillisecondCounter() > seenAt + 400; }, 30000);
        const int column = menu->getWidth() / 4;
        const auto editorOrigin = host.getEditorScreenBounds().getPosition();
        const juce::Point<int> size20 (menu->getX() + column + column / 2, menu->getY() + 2 + 3 * 24 + 12);
        const auto at = size20 - editorOrigin;
        ASSERT_TRUE (host.click (at.x, at.y));
        ASSERT_TRUE (host.waitIdle());
        EXPECT_TRUE (nox::test::pumpUntil ([] { return ! menuWindowOnScreen().has_value(); }, 30000))
            << "the menu stayed open";
        const auto [out, state] = nox::test::quitAndReadState (host);
        ASSERT_EQ (out.exitCode, 0);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getDoubleAttribute ("bc_seqsize", -1.0), 19.0);
    }
}
