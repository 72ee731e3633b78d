// The envelope page of a unit inside the editor: its layout and controls, the
// unit tree it keeps in the processor (under the unit's table lock, with the
// preset file's name only), the reload after every applied state, and preset
// files that hold no envelope.
#include "support/ModTestSupport.h"
#include "support/EnvelopeTrees.h"
#include "support/UndoTestSupport.h"

#include "gui/modulators/NoxMod2_MpePanel.h"
#include "modulation/MpeEnvParams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
using namespace nox::test;

constexpr int deadlineMs = 10000;
constexpr int envelopeTab = 3;

using Point = EnvelopePoint;

const std::vector<Point> rampDown { { 0.0, 0.0, true }, { 0.4, 0.3, false }, { 0.7, 0.8, true } };
const std::vector<Point> twoSteps { { 0.0, 1.0, true }, { 0.25, 0.1, true }, { 0.5, 0.6, true }, { 0.9, 0.2, true } };

// The editor on the desktop at a zoom, the modulator page shown and unit 1's
// envelope page open.
struct EnvelopeWindow
{
    explicit EnvelopeWindow (Noxdrav2AudioProcessor& processor, float zoom = 1.0f) : p (processor)
    {
        useDefaultWindowSettings (p);
        p.windowScaleFactor = zoom;
        editor = openEditor (p);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (100);
        if (auto* modTab = findTab (*editor, "MOD"))
            mouse().click (*modTab);
        if (auto* tab = unit().tabs.getTabbedButtonBar().getTabButton (envelopeTab))
            mouse().click (*tab);
        pumpUntil ([this] { return field().isShowing() && ! field().getLocalBounds().isEmpty(); }, deadlineMs);
        settle();
    }

    ~EnvelopeWindow()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    // Until no drawing waits to be handed to the engine.
    bool settle() const
    {
        return pumpUntil ([this] { return ! field().isRenderPending(); }, deadlineMs);
    }

    NoxMod2_UnitPanelMain& unit (int u = 0) const
    {
        return *editor->getMainPanel()->modPage.tabPages[(size_t) (u / 2)]->unitPanels[u % 2];
    }
    NoxMod2_MpePanel& page() const { return unit().mpePanel; }
    NoxMPE_EnvPointsControlField& field() const { return page().envelopeEditor; }
    // A button of the envelope page by its component id: "sync"; "rnd",
    // "rst", "left" and "right" of the edit buttons; "<", ">" and "preset"
    // of its preset bar.
    juce::Button& pageButton (const juce::String& id) const { return byId<juce::Button> (page(), id); }
    PeerMouse mouse() const { return { *editor }; }

    Noxdrav2AudioProcessor& p;
    std::unique_ptr<Noxdrav2AudioProcessorEditor> editor;
};

std::vector<Point> shownPoints (const NoxMPE_EnvPointsControlField& field)
{
    std::vector<Point> out;
    for (const auto* pt : field.points)
        out.emplace_back (pt->xfactor, pt->yfactor, pt->breakflag);
    std::sort (out.begin(), out.end());
    return out;
}

void expectSamePoints (const std::vector<Point>& got, const std::vector<Point>& want)
{
    ASSERT_EQ (got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
    {
        EXPECT_NEAR (std::get<0> (got[i]), std::get<0> (want[i]), 1.0e-6) << i;
        EXPECT_NEAR (std::get<1> (got[i]), std::get<1> (want[i]), 1.0e-6) << i;
        EXPECT_EQ (std::get<2> (got[i]), std::get<2> (want[i])) << i;
    }
}

std::unique_ptr<juce::XmlElement> stateXml (Noxdrav2AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::MemoryBlock stateBlock (Noxdrav2AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

MpeEnvParams::Table tableOf (const juce::XmlElement& state, int unit)
{
    MpeEnvParams record;
    record.buildParameterIdList (unit);
    record.loadTable (state.getStringAttribute ("mpetblstr" + juce::String (unit + 1)));
    return record.savedTable;
}

float largestDifference (const MpeEnvParams::Table& a, const MpeEnvParams::Table& b)
{
    float d = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        d = std::max (d, std::abs (a[i] - b[i]));
    return d;
}

MpeEnvParams::Table engineTableOf (Noxdrav2AudioProcessor& p, int unit)
{
    auto& record = p.mpeEnvParams[(size_t) unit];
    const juce::ScopedLock sl (record.tableLock);
    return record.engineTable;
}

// A state whose unit 1 holds `points`, drawn and handed over by an editor at
// the given zoom (so its table is what that editor renders).
juce::MemoryBlock drawnState (const std::vector<Point>& points, float zoom, const juce::String& name = "Drawn")
{
    Noxdrav2AudioProcessor source;
    {
        EnvelopeWindow w (source, zoom);
        w.page().presetNameValue = name;
        w.field().loadPointTree (envelopeTree (0, points));
        w.settle();
    }
    return stateBlock (source);
}
} // namespace

TEST (EnvPage, LayoutAtAThousandByThreeHundred)
{
    juce::ValueTree tree ("mpe1");
    NoxMod2_MpePanel page (0, tree);
    page.setSize (1000, 300);
    EXPECT_EQ (page.envPanel.getBounds(), juce::Rectangle<int> (0, 0, 1000, 255));
    EXPECT_EQ (page.labelBox, juce::Rectangle<int> (20, 265, 100, 20));
    EXPECT_EQ (page.speedLabel.getBounds(), juce::Rectangle<int> (20, 267, 100, 16));
    EXPECT_EQ (page.speedBox, juce::Rectangle<int> (136, 265, 120, 20));
    EXPECT_EQ (page.syncButton.getBounds(), juce::Rectangle<int> (271, 265, 72, 20));
    EXPECT_EQ (page.editButtonBox, juce::Rectangle<int> (750, 261, 230, 27));
    const int starts[] { 751, 808, 865, 922 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (page.editButtons[i].getBounds(), juce::Rectangle<int> (starts[i], 261, 57, 27)) << i;
    EXPECT_EQ (page.presetBar.getBounds(), juce::Rectangle<int> (365, 259, 364, 31));

    // Far too short for the strip: empty boxes, no negative sizes.
    page.setSize (40, 3);
    for (auto* c : std::initializer_list<juce::Component*> { &page.syncButton, &page.presetBar, &page.editButtons[0] })
        EXPECT_GE (c->getHeight(), 0);
}

TEST (EnvPage, ControlsTextsAndIds)
{
    juce::ValueTree tree ("mpe1");
    NoxMod2_MpePanel page (1, tree);
    const char* texts[] { "R", "C", "<", ">" };
    const char* ids[] { "rnd", "rst", "left", "right" };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (page.editButtons[i].getButtonText(), juce::String (texts[i]));
        EXPECT_EQ (page.editButtons[i].getComponentID(), juce::String (ids[i]));
        EXPECT_EQ (page.editButtons[i].getName(), juce::String ("RndRstArrow"));
        EXPECT_TRUE (page.editButtons[i].getTooltip().isEmpty());
    }
    EXPECT_EQ (page.speedLabel.getText(), juce::String ("Loop Speed"));
    EXPECT_EQ (page.syncButton.getButtonText(), juce::String ("Sync"));
    EXPECT_EQ (page.syncButton.getComponentID(), juce::String ("sync"));
    EXPECT_EQ (page.freeRateSlider.getName(), juce::String ("loopSpdHz"));
    ASSERT_EQ (page.syncRateBox.getNumItems(), 28);
    EXPECT_EQ (page.syncRateBox.getItemText (0), juce::String ("1/64"));
    EXPECT_EQ (page.syncRateBox.getItemText (12), juce::String ("1/4"));
    EXPECT_EQ (page.syncRateBox.getItemText (27), juce::String ("32/1"));
    EXPECT_EQ (page.syncRateBox.getItemId (27), 28);
    EXPECT_EQ (page.presetFolder, juce::String ("/Library/Audio/Presets/Noxwerk/NOX-CORVEL2"));
}

TEST (EnvPage, SyncSwapsTheRateBoxesFromClicksAndAutomation)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    EnvelopeWindow w (p);
    auto& page = w.page();
    EXPECT_TRUE (page.freeRateSlider.isVisible());
    EXPECT_FALSE (page.syncRateBox.isVisible());

    w.mouse().click (w.pageButton ("sync"));
    ASSERT_TRUE (pumpUntil ([&] { return page.syncRateBox.isVisible(); }, deadlineMs));
    EXPECT_FALSE (page.freeRateSlider.isVisible());
    EXPECT_EQ (plainValue (p, "mod1_corvel_sync"), 1.0f);
    EXPECT_EQ (page.syncRateBox.getText(), juce::String ("1/4"));

    setPlain (p, "mod1_corvel_sync", 0.0f);
    ASSERT_TRUE (pumpUntil ([&] { return page.freeRateSlider.isVisible(); }, deadlineMs));
    EXPECT_FALSE (page.syncRateBox.isVisible());
}

TEST (EnvPage, EditButtonsRandomiseClearAndShift)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    EnvelopeWindow w (p);
    auto& page = w.page();
    page.envelopeEditor.loadPointTree (envelopeTree (0, { { 0.5, 1.0, true }, { 1.0, 0.5, false } }));
    ASSERT_TRUE (w.settle());

    // The point at the right end wraps round; a value of 0 comes out at 0.9999.
    w.mouse().click (w.pageButton ("right")); // ">"
    ASSERT_TRUE (w.settle());
    expectSamePoints (shownPoints (page.envelopeEditor), { { 0.01, 0.5, false }, { 0.51, 0.9999, true } });

    w.mouse().click (w.pageButton ("rnd")); // "R"
    ASSERT_TRUE (w.settle());
    EXPECT_GE (page.envelopeEditor.points.size(), 3);
    EXPECT_LE (page.envelopeEditor.points.size(), 22);

    w.mouse().click (w.pageButton ("rst")); // "C"
    ASSERT_TRUE (w.settle());
    expectSamePoints (shownPoints (page.envelopeEditor), { { 0.0, 1.0, true } });
    EXPECT_EQ (w.pageButton ("preset").getButtonText(), juce::String ("init*"));
    // The unit tree the state saves follows the drawing and the name.
    const auto saved = p.mpeEnvParams[0].copyPointTreeForState();
    EXPECT_EQ (saved.getNumChildren(), 1);
    EXPECT_EQ (saved["presetname"].toString(), juce::String ("init*"));
}

// A state applied while the envelope page is open shows its envelope, keeps
// it in the engine and in the point tree, also after the window is covered
// and repainted, at two zoom levels.
TEST (EnvPage, AppliedStatesKeepTheirEnvelopeWhileThePageIsOpen)
{
    NOX_REQUIRE_DISPLAY();
    for (const float zoom : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (zoom);
        const auto restored = drawnState (rampDown, zoom, "Ramp");
        const auto restoredXml = juce::AudioProcessor::getXmlFromBinary (restored.getData(), (int) restored.getSize());
        ASSERT_NE (restoredXml, nullptr);
        const auto wantTable = tableOf (*restoredXml, 0);

        Noxdrav2AudioProcessor p;
        EnvelopeWindow w (p, zoom);
        w.field().loadPointTree (envelopeTree (0, twoSteps));
        ASSERT_TRUE (w.settle());

        // The host restores while a drawing of the page waits to be handed
        // over: the drawing must not win over the restored envelope.
        w.field().loadPointTree (envelopeTree (0, twoSteps));
        p.setStateInformation (restored.getData(), (int) restored.getSize());
        ASSERT_TRUE (pumpUntil ([&] { return shownPoints (w.field()).size() == rampDown.size() && ! w.field().isRenderPending(); },
                                deadlineMs));
        expectSamePoints (shownPoints (w.field()), rampDown);
        EXPECT_EQ (w.pageButton ("preset").getButtonText(), juce::String ("Ramp"));

        const auto check = [&] {
            const auto now = stateXml (p);
            ASSERT_NE (now, nullptr);
            const auto* points = now->getChildByName ("mpe1");
            ASSERT_NE (points, nullptr);
            EXPECT_TRUE (points->isEquivalentTo (restoredXml->getChildByName ("mpe1"), true))
                << points->toString() << restoredXml->getChildByName ("mpe1")->toString();
            EXPECT_LT (largestDifference (tableOf (*now, 0), wantTable), 1.0e-6f);
            EXPECT_LT (largestDifference (engineTableOf (p, 0), wantTable), 1.0e-6f);
        };
        check();

        // Covered by another window and uncovered: painting hands nothing over.
        {
            juce::Component cover;
            cover.setBounds (w.editor->getScreenBounds());
            cover.addToDesktop (0);
            cover.setVisible (true);
            cover.toFront (false);
            pumpMessages (200);
            cover.removeFromDesktop();
        }
        w.editor->repaint();
        pumpMessages (200);
        EXPECT_FALSE (w.field().isRenderPending());
        check();

        // A pasted state: the same again from a drawing of the page.
        w.field().loadPointTree (envelopeTree (0, twoSteps));
        ASSERT_TRUE (w.settle());
        const auto text = [&] {
            Noxdrav2AudioProcessor other;
            other.setStateInformation (restored.getData(), (int) restored.getSize());
            return other.getStateAsText();
        }();
        w.editor->services.getTextFromClipboard = [text] { return text; };
        w.editor->pasteStateFromClipboard();
        ASSERT_TRUE (pumpUntil ([&] { return shownPoints (w.field()).size() == rampDown.size() && ! w.field().isRenderPending(); },
                                deadlineMs));
        expectSamePoints (shownPoints (w.field()), rampDown);
        check();
    }
}

TEST (EnvPage, AStateAppliedJustBeforeTheEditorClosesIsKept)
{
    NOX_REQUIRE_DISPLAY();
    const auto restored = drawnState (rampDown, 1.0f, "Ramp");
    const auto restoredXml = juce::AudioProcessor::getXmlFromBinary (restored.getData(), (int) restored.getSize());
    ASSERT_NE (restoredXml, nullptr);

    Noxdrav2AudioProcessor p;
    {
        EnvelopeWindow w (p);
        w.field().loadPointTree (envelopeTree (0, twoSteps));
        ASSERT_TRUE (w.settle());
        p.setStateInformation (restored.getData(), (int) restored.getSize());
        // The editor closes before it has seen the new state.
    }
    const auto now = stateXml (p);
    ASSERT_NE (now, nullptr);
    EXPECT_TRUE (now->getChildByName ("mpe1")->isEquivalentTo (restoredXml->getChildByName ("mpe1"), true));
    EXPECT_LT (largestDifference (tableOf (*now, 0), tableOf (*restoredXml, 0)), 1.0e-6f);
}

// The state save never reads a half-written unit tree: the page writes it
// under the unit's table lock, which the save takes too.
TEST (EnvPage, UnitTreeIsWrittenUnderTheTableLock)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    EnvelopeWindow w (p);
    auto& record = p.mpeEnvParams[0];

    // Held elsewhere: the page's write waits for it.
    std::atomic<bool> held { false }, released { false };
    std::thread holder ([&] {
        const juce::ScopedLock sl (record.tableLock);
        held = true;
        juce::Thread::sleep (300);
        released = true;
    });
    while (! held)
        std::this_thread::yield();
    w.page().storeUnitTree();
    EXPECT_TRUE (released.load());
    holder.join();

    // A save running beside drawing changes only ever sees whole trees.
    w.field().loadPointTree (envelopeTree (0, rampDown));
    w.page().storeUnitTree();
    std::atomic<bool> stop { false };
    std::atomic<int> copies { 0 }, broken { 0 };
    std::thread saver ([&] {
        while (! stop)
        {
            const auto tree = record.copyPointTreeForState();
            const int n = tree.getNumChildren();
            if ((n != 3 && n != 4) || ! tree.hasProperty ("presetname"))
                ++broken;
            for (int i = 0; i < n; ++i)
                if (! tree.getChild (i).hasProperty ("breakflag"))
                    ++broken;
            ++copies;
        }
    });
    for (int i = 0; i < 200; ++i)
    {
        w.field().loadPointTree (envelopeTree (0, (i % 2) == 0 ? rampDown : twoSteps));
        w.page().storeUnitTree();
    }
    stop = true;
    saver.join();
    EXPECT_GT (copies.load(), 0);
    EXPECT_EQ (broken.load(), 0);
}

// States carry the preset file's name only; a path a state brings is never
// used to open or write a file.
TEST (EnvPage, StoredPresetPathIsTheFileNameOnlyAndNeverOpened)
{
    NOX_REQUIRE_DISPLAY();
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("envpage", "", false);
    ASSERT_TRUE (root.getChildFile ("Sub").createDirectory());

    Noxdrav2AudioProcessor p;
    {
        EnvelopeWindow w (p);
        w.field().loadPointTree (envelopeTree (0, rampDown));
        w.page().onSaveFileChosen (root.getChildFile ("Sub").getChildFile ("Bass"));
        ASSERT_TRUE (root.getChildFile ("Sub").getChildFile ("Bass.noxmpe").existsAsFile());
        ASSERT_TRUE (w.settle());
        w.page().storeUnitTree();
        const auto state = stateXml (p);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getChildByName ("mpe1")->getStringAttribute ("loadedpresetpath"), juce::String ("Bass.noxmpe"));
        EXPECT_EQ (state->getChildByName ("mpe1")->getStringAttribute ("presetname"), juce::String ("Bass"));
    }

    // An editor that opens and closes over a stored name and file keeps both.
    {
        Noxdrav2AudioProcessor q;
        q.mpeEnvParams[0].restorePointTree (envelopeTree (0, rampDown, "Kept", "Kept.noxmpe"));
        {
            EnvelopeWindow w (q);
            EXPECT_EQ (w.pageButton ("preset").getButtonText(), juce::String ("Kept"));
            w.field().loadPointTree (envelopeTree (0, twoSteps));
            ASSERT_TRUE (w.settle());
        }
        const auto state = stateXml (q);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getChildByName ("mpe1")->getStringAttribute ("presetname"), juce::String ("Kept"));
        EXPECT_EQ (state->getChildByName ("mpe1")->getStringAttribute ("loadedpresetpath"), juce::String ("Kept.noxmpe"));
        EXPECT_EQ (state->getChildByName ("mpe1")->getNumChildElements(), (int) twoSteps.size());
    }

    // Hostile paths, one of them naming a real preset file with other points.
    const auto target = root.getChildFile ("target.noxmpe");
    const auto targetText = envelopeTree (0, twoSteps, "Target").toXmlString();
    ASSERT_TRUE (target.replaceWithText (targetText));
    const std::pair<juce::String, juce::String> cases[] {
        { target.getFullPathName(), "target.noxmpe" },
        { "..\\..\\..\\etc\\evil.noxmpe", "evil.noxmpe" },
        { "C:\\Users\\someone\\Presets\\Lead.noxmpe", "Lead.noxmpe" },
        { "/dev/zero", "zero" },
    };
    for (const auto& [stored, kept] : cases)
    {
        SCOPED_TRACE (stored);
        Noxdrav2AudioProcessor q;
        q.mpeEnvParams[0].restorePointTree (envelopeTree (0, rampDown, "Shared", stored));
        const auto restored = stateBlock (q);

        Noxdrav2AudioProcessor r;
        EnvelopeWindow w (r);
        int asked = 0;
        w.page().askOverwrite = [&asked] (juce::Component*, std::function<void (bool)> answer) {
            ++asked;
            answer (true);
        };
        w.page().presetFolder = {};
        r.setStateInformation (restored.getData(), (int) restored.getSize());
        ASSERT_TRUE (pumpUntil ([&] { return shownPoints (w.field()).size() == rampDown.size() && ! w.field().isRenderPending(); },
                                deadlineMs));
        EXPECT_TRUE (w.page().currentPresetPath.isEmpty());
        EXPECT_EQ (w.page().presetNameValue.toString(), juce::String ("Shared"));

        // The arrows and Save act on no file the state named.
        w.mouse().click (w.pageButton (">"));
        w.mouse().click (w.pageButton ("<"));
        w.page().handleMenuResult (NoxMPE_PresetMenuHandler::idSave, &w.page());
        pumpMessages (50);
        EXPECT_EQ (asked, 0);
        expectSamePoints (shownPoints (w.field()), rampDown);
        EXPECT_EQ (target.loadFileAsString(), targetText);

        // What the state saves again: the name only, and the preset name kept.
        w.page().storeUnitTree();
        const auto state = stateXml (r);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getChildByName ("mpe1")->getStringAttribute ("loadedpresetpath"), kept);
        EXPECT_EQ (state->getChildByName ("mpe1")->getStringAttribute ("presetname"), juce::String ("Shared"));
    }
    root.deleteRecursively();
}

// Preset files that hold no envelope: the editor says so and the envelope,
// its name and what the engine plays stay as they were; saving where no file
// can be written says so too.
TEST (EnvPage, PresetFilesWithoutAnEnvelopeAreRefusedWithAMessage)
{
    NOX_REQUIRE_DISPLAY();
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("envbad", "", false);
    ASSERT_TRUE (root.createDirectory());
    const auto big = "<mpe1>" + juce::String::repeatedString ("<poinst1 xfactor=\"0.1\" yfactor=\"0.1\" breakflag=\"1\"/>", 25000) + "</mpe1>";
    const std::pair<const char*, juce::String> files[] {
        { "a-not-xml.noxmpe", "this is not xml <<<" },
        { "b-truncated.noxmpe", "<mpe1 presetname=\"Cut\"><poinst1 xfactor=\"0.5\" yfa" },
        { "c-plugin-state.noxmpe", "<NOXDRAV2 version=\"1\"><mpe1><poinst1 xfactor=\"0.5\"/></mpe1></NOXDRAV2>" },
        { "d-step-lfo.noxmpe", "<pallik3><stepwave/></pallik3>" },
        { "e-foreign-children.noxmpe", "<mpe1><poinst1 xfactor=\"0.5\"/><script/></mpe1>" },
        { "f-too-large.noxmpe", big },
        { "g-empty.noxmpe", "" },
    };
    for (const auto& [name, text] : files)
    {
        const auto f = root.getChildFile (name);
        ASSERT_TRUE (text.isEmpty() ? f.create().wasOk() : f.replaceWithText (text));
    }

    Noxdrav2AudioProcessor p;
    EnvelopeWindow w (p);
    auto& page = w.page();
    page.presetFolder = root.getFullPathName();
    page.presetNameValue = "Mine";
    page.envelopeEditor.loadPointTree (envelopeTree (0, rampDown));
    ASSERT_TRUE (w.settle());
    const auto tableBefore = engineTableOf (p, 0);

    juce::PopupMenu menu;
    page.buildPresetMenu (menu);
    ASSERT_EQ (page.presetPaths.size(), (int) std::size (files));
    for (int k = 0; k < page.presetPaths.size(); ++k)
    {
        SCOPED_TRACE (page.presetPaths[k]);
        w.editor->hideMessageWindow();
        page.handleMenuResult (NoxMPE_PresetMenuHandler::idFirstPreset + k, &page);
        auto* message = w.editor->getMessageWindow();
        ASSERT_NE (message, nullptr);
        EXPECT_TRUE (message->isVisible());
        EXPECT_EQ (message->messageText, juce::String (NoxMPE_PresetMenuHandler::loadFailedMessage));
        EXPECT_FALSE (page.envelopeEditor.isRenderPending());
        expectSamePoints (shownPoints (page.envelopeEditor), rampDown);
        EXPECT_EQ (page.presetNameValue.toString(), juce::String ("Mine"));
    }
    EXPECT_LT (largestDifference (engineTableOf (p, 0), tableBefore), 1.0e-9f);

    // The arrows step past a file they cannot load rather than stop at it.
    const auto current = page.currentPresetPath;
    w.editor->hideMessageWindow();
    w.mouse().click (w.pageButton (">"));
    EXPECT_NE (page.currentPresetPath, current);

    // Saving into a folder that cannot exist (below a file): message, no change.
    w.editor->hideMessageWindow();
    page.onSaveFileChosen (root.getChildFile ("a-not-xml.noxmpe").getChildFile ("x"));
    ASSERT_NE (w.editor->getMessageWindow(), nullptr);
    EXPECT_EQ (w.editor->getMessageWindow()->messageText, juce::String (Noxdrav2AudioProcessorEditor::presetSaveFailedMessage));
    EXPECT_EQ (root.getChildFile ("a-not-xml.noxmpe").loadFileAsString(), juce::String ("this is not xml <<<"));
    EXPECT_EQ (page.presetNameValue.toString(), juce::String ("Mine"));
    EXPECT_EQ (page.currentPresetPath, root.getChildFile ("a-not-xml.noxmpe").getFullPathName());
    expectSamePoints (shownPoints (page.envelopeEditor), rampDown);

    // A good file still loads.
    ASSERT_TRUE (root.getChildFile ("h-good.noxmpe").replaceWithText (envelopeTree (0, twoSteps, "Good").toXmlString()));
    page.buildPresetMenu (menu);
    page.handleMenuResult (NoxMPE_PresetMenuHandler::idFirstPreset + page.presetPaths.size() - 1, &page);
    ASSERT_TRUE (w.settle());
    expectSamePoints (shownPoints (page.envelopeEditor), twoSteps);
    EXPECT_EQ (page.presetNameValue.toString(), juce::String ("Good"));
    root.deleteRecursively();
}

//==============================================================================
namespace
{
struct Drawing
{
    juce::ValueTree tree;
    MpeEnvParams::Table table;
};

Drawing drawingOf (Noxdrav2AudioProcessor& p)
{
    return { p.mpeEnvParams[0].copyPointTreeForState(), engineTableOf (p, 0) };
}

void expectSameDrawing (Noxdrav2AudioProcessor& p, const NoxMPE_EnvPointsControlField& field, const Drawing& want)
{
    const auto now = drawingOf (p);
    EXPECT_TRUE (now.tree.isEquivalentTo (want.tree)) << now.tree.toXmlString() << want.tree.toXmlString();
    EXPECT_EQ (largestDifference (now.table, want.table), 0.0f) << "the engine plays the table it played";
    std::vector<Point> wantPoints;
    for (const auto& c : want.tree)
        wantPoints.emplace_back (c["xfactor"].toString().getDoubleValue(), c["yfactor"].toString().getDoubleValue(),
                                 c["breakflag"].toString().getIntValue() != 0);
    std::sort (wantPoints.begin(), wantPoints.end());
    expectSamePoints (shownPoints (field), wantPoints);
}

EnvControlPoint* pointAt (const NoxMPE_EnvPointsControlField& field, double xfactor)
{
    for (auto* pt : field.points)
        if (std::abs (pt->xfactor - xfactor) < 1.0e-4)
            return pt;
    return nullptr;
}

// The saved state as text, without the preset name (an edit marks the preset
// as modified, and an Undo leaves the mark).
juce::String stateTextBesidesPresetName (Noxdrav2AudioProcessor& p)
{
    auto xml = stateXml (p);
    if (xml == nullptr)
        return {};
    xml->removeAttribute ("presetName");
    return xml->toString();
}

juce::Button& undoButton (EnvelopeWindow& w) { return byId<juce::Button> (*w.editor, "undo"); }
juce::Button& redoButton (EnvelopeWindow& w) { return byId<juce::Button> (*w.editor, "redo"); }
} // namespace

// A point dragged through many pointer moves is one undo step: one Undo puts
// the point tree, the drawing shown and the engine's table back exactly, Redo
// brings the drag back, and an edit made before the drag stays until an
// Undo of its own.
TEST (EnvPage, OnePointDragIsOneUndoStep)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    EnvelopeWindow w (p);
    auto& state = *p.getValueTreeState();
    w.field().loadPointTree (envelopeTree (0, twoSteps));
    ASSERT_TRUE (w.settle());
    startUndoHistory (state);

    w.mouse().click (w.pageButton ("sync"));
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_corvel_sync") == 1.0f; }, deadlineMs));
    const auto before = drawingOf (p);

    auto* point = pointAt (w.field(), 0.5);
    ASSERT_NE (point, nullptr);
    const auto from = point->getBounds().getCentre();
    w.mouse().placePointer (*point, point->getLocalBounds().getCentre());
    w.mouse().down (w.field(), from);
    for (int i = 1; i <= 30; ++i)
    {
        w.mouse().drag (w.field(), from + juce::Point<int> (i * 3, i * (i % 2 == 0 ? 2 : -1)));
        // Pauses longer than the render delay hand the half-done drag over
        // (as the render timer does; no message is handled during the drag,
        // where a pointer event of the windowing system would end it).
        if (i % 10 == 0)
            w.field().renderAndPush();
        fireStateTimer (state);
    }
    // Let go where the last hand-over was made, as after a pause: the drop
    // place still reaches the unit tree.
    const auto to = from + juce::Point<int> (90, 60);
    w.mouse().up (w.field(), to);
    ASSERT_TRUE (w.settle());
    EXPECT_EQ (pointAt (w.field(), 0.5), nullptr) << "the point was dragged";
    EXPECT_EQ (state.undoManager->getUndoDescriptions().size(), 2) << "the sync edit and the drag";
    const auto dragged = drawingOf (p);
    ASSERT_FALSE (dragged.tree.isEquivalentTo (before.tree));

    w.mouse().click (undoButton (w));
    ASSERT_TRUE (w.settle());
    expectSameDrawing (p, w.field(), before);
    EXPECT_EQ (plainValue (p, "mod1_corvel_sync"), 1.0f) << "the edit before the drag stays";

    w.mouse().click (redoButton (w));
    ASSERT_TRUE (w.settle());
    expectSameDrawing (p, w.field(), dragged);

    // Undo twice: the drag, then the sync edit before it, in time order.
    w.mouse().click (undoButton (w));
    ASSERT_TRUE (w.settle());
    w.mouse().click (undoButton (w));
    ASSERT_TRUE (pumpUntil ([&] { return plainValue (p, "mod1_corvel_sync") == 0.0f; }, deadlineMs));
    ASSERT_TRUE (w.settle());
    expectSameDrawing (p, w.field(), before);
    EXPECT_FALSE (state.undoManager->canUndo());
}

// Every other drawing edit of the page is one undo step as well; a state
// loaded after an edit leaves nothing to undo into it.
TEST (EnvPage, EveryDrawingEditIsOneUndoStep)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    EnvelopeWindow w (p);
    auto& state = *p.getValueTreeState();
    auto& field = w.field();
    auto& page = w.page();

    const auto rightClickAt = [&] (juce::Point<int> at) {
        const auto peerAt = w.mouse().toPeer (field, at);
        w.mouse().placePointer (field, at);
        w.mouse().send (peerAt, {});
        w.mouse().send (peerAt, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        w.mouse().send (peerAt, {});
        pumpMessages (20);
    };
    const auto centreOfPointAt = [&] (double xfactor) {
        auto* pt = pointAt (field, xfactor);
        return pt != nullptr ? pt->getBounds().getCentre() : juce::Point<int> (-100, -100);
    };
    const auto pastedText = envelopeTree (0, rampDown, "Pasted").toXmlString();

    const std::vector<std::pair<const char*, std::function<void()>>> edits {
        { "add a point", [&] { rightClickAt ({ field.getWidth() * 3 / 4, field.getHeight() / 2 }); } },
        { "make a break point a curve point", [&] { rightClickAt (centreOfPointAt (0.25)); } },
        { "randomise", [&] { w.mouse().click (w.pageButton ("rnd")); } },
        { "clear", [&] { w.mouse().click (w.pageButton ("rst")); } },
        { "shift left", [&] { w.mouse().click (w.pageButton ("left")); } },
        { "paste", [&] { page.readClipboard = [&] { return pastedText; }; page.handleMenuResult (NoxMPE_PresetMenuHandler::idPaste, &page.presetBar); } },
    };
    for (const auto& [name, edit] : edits)
    {
        SCOPED_TRACE (name);
        field.loadPointTree (envelopeTree (0, twoSteps, "Steps"));
        ASSERT_TRUE (w.settle());
        startUndoHistory (state);
        const auto before = drawingOf (p);
        const auto stateBefore = stateTextBesidesPresetName (p);

        edit();
        ASSERT_TRUE (w.settle());
        const auto edited = drawingOf (p);
        ASSERT_FALSE (edited.tree.isEquivalentTo (before.tree));
        EXPECT_EQ (state.undoManager->getUndoDescriptions().size(), 1);

        w.mouse().click (undoButton (w));
        ASSERT_TRUE (w.settle());
        expectSameDrawing (p, field, before);
        EXPECT_EQ (stateTextBesidesPresetName (p), stateBefore)
            << "the saved state is the one from before the edit, but for the preset's modified mark";
        w.mouse().click (redoButton (w));
        ASSERT_TRUE (w.settle());
        expectSameDrawing (p, field, edited);
    }

    // A held shift button repeats its shift until it is let go, and clicks
    // once more on release: one step. The button's states and clicks come in
    // the order the button sends them.
    field.loadPointTree (envelopeTree (0, twoSteps));
    ASSERT_TRUE (w.settle());
    startUndoHistory (state);
    const auto beforeHold = drawingOf (p);
    auto& right = w.pageButton ("right");
    right.setState (juce::Button::buttonDown);
    for (int i = 0; i < 3; ++i)
        page.buttonClicked (&right);
    right.setState (juce::Button::buttonNormal);
    page.buttonClicked (&right);
    ASSERT_TRUE (pumpUntil ([&] { return state.undoManager->canUndo(); }, deadlineMs));
    ASSERT_TRUE (w.settle());
    EXPECT_EQ (state.undoManager->getUndoDescriptions().size(), 1);
    EXPECT_NE (pointAt (field, 0.29), nullptr) << "four shifts";
    w.mouse().click (undoButton (w));
    ASSERT_TRUE (w.settle());
    expectSameDrawing (p, field, beforeHold);

    // A state loaded after a drawing edit cannot be undone into.
    const auto loaded = stateBlock (p);
    w.mouse().click (w.pageButton ("rst"));
    ASSERT_TRUE (w.settle());
    ASSERT_TRUE (state.undoManager->canUndo());
    p.setStateInformation (loaded.getData(), (int) loaded.getSize());
    EXPECT_FALSE (state.undoManager->canUndo());
}

// A state applied while a point is dragged wins: the drag leaves no undo step
// that could take the loaded envelope back, and no parameter write is held.
TEST (EnvPage, AStateAppliedDuringADragLeavesNoUndoStep)
{
    NOX_REQUIRE_DISPLAY();
    const auto restored = drawnState (rampDown, 1.0f, "Ramp");
    Noxdrav2AudioProcessor p;
    EnvelopeWindow w (p);
    auto& state = *p.getValueTreeState();
    w.field().loadPointTree (envelopeTree (0, twoSteps));
    ASSERT_TRUE (w.settle());
    startUndoHistory (state);

    auto* point = pointAt (w.field(), 0.5);
    ASSERT_NE (point, nullptr);
    const auto from = point->getBounds().getCentre();
    w.mouse().placePointer (*point, point->getLocalBounds().getCentre());
    w.mouse().down (w.field(), from);
    for (int i = 1; i <= 5; ++i)
        w.mouse().drag (w.field(), from + juce::Point<int> (i * 4, i * 2));
    p.setStateInformation (restored.getData(), (int) restored.getSize());
    ASSERT_TRUE (pumpUntil ([&] { return shownPoints (w.field()).size() == rampDown.size() && ! w.field().isRenderPending(); },
                            deadlineMs));
    w.mouse().up (w.field(), from + juce::Point<int> (20, 10));
    ASSERT_TRUE (pumpUntil ([&] { return ! parameterTreeWritesHeld (state); }, deadlineMs));
    ASSERT_TRUE (w.settle());
    expectSamePoints (shownPoints (w.field()), rampDown);
    EXPECT_FALSE (state.undoManager->canUndo());
}
