// The envelope pages of units 1 and 2 in the editor with drawn envelopes and
// the playing position, the envelope preset menu open, and the overwrite
// question answered with OK and with Cancel on the real asynchronous box.
#include "support/EnvelopeTrees.h"
#include "support/ModTestSupport.h"
#include "support/FakePlayHead.h"

#include "gui/modulators/NoxMod2_MpePanel.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace nox::test;

namespace
{
constexpr int deadlineMs = 10000;

// The top-level windows other than the editor (menus, alert boxes).
std::vector<juce::Component*> otherWindows (const juce::Component& editor)
{
    std::vector<juce::Component*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != &editor && c->isShowing()
                                                && dynamic_cast<juce::TooltipWindow*> (c) == nullptr)
            found.push_back (c);
    return found;
}

juce::AlertWindow* openAlert (const juce::Component& editor)
{
    for (auto* c : otherWindows (editor))
        if (auto* a = dynamic_cast<juce::AlertWindow*> (c))
            return a;
    return nullptr;
}

juce::Button* buttonNamed (juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == text)
            return b;
        if (auto* found = buttonNamed (*child, text))
            return found;
    }
    return nullptr;
}

// Clicks the alert box's button `text` until the box has closed. Under wine
// on a loaded machine a click that reaches a box just shown can go unseen;
// once a click has been taken the box is gone, so no click is taken twice.
bool answerAlert (const juce::Component& editor, const juce::String& text)
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        auto* alert = openAlert (editor);
        if (alert == nullptr)
            return true;
        auto* button = buttonNamed (*alert, text);
        if (button == nullptr)
        {
            ADD_FAILURE() << "the box has no button " << text;
            return false;
        }
        PeerMouse { *alert }.click (*button);
        if (pumpUntil ([&] { return openAlert (editor) == nullptr; }, 3000))
            return true;
    }
    return openAlert (editor) == nullptr;
}

struct EnvelopeScreens : ::testing::Test
{
    void SetUp() override
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("envshots", "", false);
        ASSERT_TRUE (root.getChildFile ("Bass").getChildFile ("Deep").createDirectory());
        for (const auto* name : { "Pluck", "Swell", "Bass/Wobble", "Bass/Deep/Sub" })
            ASSERT_TRUE (root.getChildFile (juce::String (name) + ".noxmpe")
                             .replaceWithText (envelopeTree (0, { { 0.0, 1.0, true }, { 0.5, 0.0, true } }).toXmlString()));
    }
    void TearDown() override { root.deleteRecursively(); }

    juce::File root;
};
} // namespace

TEST_F (EnvelopeScreens, DrawnPagesMenuAndOverwriteBox)
{
    NOX_REQUIRE_DISPLAY();
    PlayingProcessor run;
    auto& p = run.p;
    setPlain (p, "mod1_activeeng", 3.0f);
    setPlain (p, "mod2_activeeng", 3.0f);
    setPlain (p, "mod2_corvel_sync", 1.0f);
    {
        ModPageWindow w (p);
        auto& unit1 = w.unit (0).mpePanel;
        auto& unit2 = w.unit (1).mpePanel;
        ASSERT_TRUE (pumpUntil ([&] { return unit1.isShowing() && unit2.isShowing(); }, deadlineMs));
        unit1.envelopeEditor.loadPointTree (envelopeTree (0, { { 0.0, 0.9, true }, { 0.12, 0.1, true }, { 0.3, 0.05, false },
                                                           { 0.45, 0.55, true }, { 0.7, 0.3, false }, { 0.92, 0.85, true } }));
        unit2.envelopeEditor.loadPointTree (envelopeTree (1, { { 0.0, 1.0, true }, { 0.25, 0.2, true }, { 0.5, 0.7, true },
                                                           { 0.75, 0.1, true } }));
        unit1.presetNameValue = "Pluck";
        ASSERT_TRUE (pumpUntil ([&] { return ! unit1.envelopeEditor.isRenderPending() && ! unit2.envelopeEditor.isRenderPending(); },
                                deadlineMs));

        // Play until the position bars have been bound and moved.
        ASSERT_TRUE (pumpUntil (
            [&] {
                run.playBlock();
                return ! unit1.envPanel.barPath.isEmpty() && ! unit2.envPanel.barPath.isEmpty()
                       && unit1.envPanel.barPath.getBounds().getWidth() > 0.3f * (float) unit1.envPanel.barArea.getWidth();
            },
            deadlineMs));

        auto shot = w.editor->createComponentSnapshot (w.editor->getLocalBounds());
        EXPECT_TRUE (savePng (shot, "envelope-pages-units-1-2.png"));
        EXPECT_TRUE (savePng (unit1.createComponentSnapshot (unit1.getLocalBounds()), "envelope-page-unit-1.png"));
        // The page's strip is the modulator background; the field its darker grid ground.
        const auto strip = w.editor->getLocalPoint (&unit1, juce::Point<int> (2, unit1.getHeight() - 2));
        EXPECT_EQ (argbAt (shot, strip.x, strip.y), 0xff202020u);

        // The preset menu at the bar: the four commands, the folders, the files.
        unit1.presetFolder = root.getFullPathName();
        ASSERT_TRUE (nox::test::bringToFront (*w.editor));
        juce::Desktop::setMousePosition (unit1.presetBar.getScreenBounds().getCentre());
        unit1.showPresetMenu (unit1.presetBar);
        ASSERT_TRUE (pumpUntil ([&] { return ! otherWindows (*w.editor).empty(); }, deadlineMs));
        pumpMessages (100);
        ASSERT_FALSE (otherWindows (*w.editor).empty()) << "the menu stays open";
        // The largest of them: on Windows the menu's drop shadow is a window too.
        const auto windows = otherWindows (*w.editor);
        auto* menu = *std::max_element (windows.begin(), windows.end(), [] (auto* a, auto* b) {
            return a->getWidth() * a->getHeight() < b->getWidth() * b->getHeight();
        });
        EXPECT_TRUE (savePng (menu->createComponentSnapshot (menu->getLocalBounds()), "envelope-preset-menu-open.png"));
        EXPECT_EQ (unit1.presetPaths.size(), 4);
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (pumpUntil ([&] { return otherWindows (*w.editor).empty(); }, deadlineMs));

        // Save over the current file asks on the real box; Cancel writes nothing.
        const auto file = root.getChildFile ("Pluck.noxmpe");
        const auto before = file.loadFileAsString();
        unit1.currentPresetPath = file.getFullPathName();
        unit1.handleMenuResult (NoxMPE_PresetMenuHandler::idSave, &unit1);
        ASSERT_TRUE (pumpUntil ([&] { return openAlert (*w.editor) != nullptr; }, deadlineMs));
        auto* alert = openAlert (*w.editor);
        EXPECT_TRUE (savePng (alert->createComponentSnapshot (alert->getLocalBounds()), "envelope-overwrite-box.png"));
        ASSERT_NE (buttonNamed (*alert, "Cancel"), nullptr);
        ASSERT_TRUE (answerAlert (*w.editor, "Cancel"));
        pumpMessages (50);
        EXPECT_EQ (file.loadFileAsString(), before);

        // OK writes the drawn envelope under the file's own name.
        unit1.handleMenuResult (NoxMPE_PresetMenuHandler::idSave, &unit1);
        ASSERT_TRUE (pumpUntil ([&] { return openAlert (*w.editor) != nullptr; }, deadlineMs));
        ASSERT_TRUE (answerAlert (*w.editor, "OK"));
        ASSERT_TRUE (pumpUntil ([&] { return file.loadFileAsString() != before; }, deadlineMs));
        const auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), juce::String ("mpe1"));
        EXPECT_EQ (xml->getStringAttribute ("presetname"), juce::String ("Pluck"));
        EXPECT_EQ (xml->getNumChildElements(), 6);
    }
}
