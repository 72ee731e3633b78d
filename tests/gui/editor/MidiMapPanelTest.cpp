// The MIDI input map window, the note names of each place and host, and the
// transposer that follows the map.
#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "gui/editor/NoxDRAV2_MidiMapPanel.h"
#include "gui/sequencer/NoxTransposer.h"
#include "support/GuiTestSupport.h"
#include "support/RecorderTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using H = juce::PluginHostType;
using nox::test::pumpMessages;
using nox::test::pumpUntil;

// The same key can carry different octave numbers in different places of one host, so each place
// is checked against its own column.
TEST (NoteNames, EachPlaceWithItsHostTable)
{
    struct Case
    {
        H::HostType host;
        int mapOffset, triggerOffset, transposerOffset;
    };
    // The Cakewalk hosts are the only ones here whose columns differ: key 60 is C5 in the map and
    // trigger lists but C4 in the transposer.
    const std::vector<Case> cases {
        { H::UnknownHost, -2, -2, -2 },        { H::SteinbergCubase10, -2, -2, -2 },
        { H::AvidProTools, -1, -1, -1 },       { H::Reaper, -1, -1, -1 },
        { H::CakewalkSonar8, 0, 0, -1 },       { H::CakewalkSonarGeneric, 0, 0, -1 },
        { H::CakewalkByBandlab, 0, 0, -1 },    { H::FruityLoops, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.host);
        EXPECT_EQ (noteNameOffset (NoteNameTable::midiMap, c.host), c.mapOffset);
        EXPECT_EQ (noteNameOffset (NoteNameTable::trigger, c.host), c.triggerOffset);
        EXPECT_EQ (noteNameOffset (NoteNameTable::transposer, c.host), c.transposerOffset);
        // Key 60 is 60 / 12 = 5 octaves above key 0, and the host's offset is added to that. An
        // offset of -2 gives C3 and one of 0 gives C5.
        EXPECT_EQ (noxNoteName (60, NoteNameTable::midiMap, c.host), "C" + juce::String (5 + c.mapOffset));
        EXPECT_EQ (noxNoteName (60, NoteNameTable::transposer, c.host), "C" + juce::String (5 + c.transposerOffset));
    }

    struct Name
    {
        int key;
        const char* name;
    };
    // Below octave 0 the minus sign goes before the letter: key 23 is 23 / 12 - 2 = -1 with note
    // 11, so "-B1" and not "B-1". Key 127 gives 10 - 2 = 8 with note 7, so "G8".
    for (const auto& n : std::vector<Name> { { 0, "-C2" }, { 12, "-C1" }, { 24, "C0" }, { 36, "C1" }, { 48, "C2" },
                                             { 60, "C3" }, { 5, "-F2" }, { 96, "C6" }, { 120, "C8" }, { 61, "C#3" },
                                             { 127, "G8" }, { 23, "-B1" } })
        EXPECT_EQ (noxNoteName (n.key, NoteNameTable::midiMap, H::UnknownHost), juce::String (n.name)) << n.key;
}

TEST (MidiMapPanel, ItemListsAndIds)
{
    juce::ValueTree tree ("MidiMapState");
    NoxDRAV2_MidiMapPanel panel (tree, H::UnknownHost);
    auto& tp = panel.selectors[0];
    auto& bc = panel.selectors[1];
    auto& trig = panel.selectors[2];
    EXPECT_EQ (tp.getName(), juce::String ("Midi Transp"));
    EXPECT_EQ (bc.getName(), juce::String ("Midi BC"));
    EXPECT_EQ (trig.getName(), juce::String ("Midi Trig"));
    // Each count is the playable start keys plus the "----" item. The pattern change uses 8 keys,
    // so its last start is 127 - 7 = 120, which makes 121 keys. The trigger can be any of the 128.
    ASSERT_EQ (bc.getNumItems(), 122);
    ASSERT_EQ (trig.getNumItems(), 129);
    // Only the Cs are offered for transposing, and 25 keys must fit above each. 96 + 24 = 120
    // still fits, but 108 + 24 = 132 does not, which leaves nine Cs.
    ASSERT_EQ (tp.getNumItems(), 10);
    // An item's id is its key plus 1, because a juce::ComboBox uses id 0 for nothing selected and
    // key 0 would otherwise be lost.
    for (int i = 0; i < 121; ++i)
        EXPECT_EQ (bc.getItemId (i), i + 1);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (trig.getItemId (i), i + 1);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ (tp.getItemId (i), 12 * i + 1);
        EXPECT_EQ (tp.getItemText (i), bc.getItemText (12 * i));
    }
    for (auto* s : { &tp, &bc, &trig })
    {
        // The "----" item has the same id 129 in every list, which stands for key 128, one past
        // the last MIDI key. In the shorter lists the ids therefore jump, for example from 121 to
        // 129.
        EXPECT_EQ (s->getItemId (s->getNumItems() - 1), 129);
        EXPECT_EQ (s->getItemText (s->getNumItems() - 1), juce::String ("----"));
        EXPECT_EQ (s->getTextWhenNothingSelected(), juce::String ("----"));
    }
    EXPECT_EQ (bc.getItemText (120), juce::String ("C8"));
    EXPECT_EQ (tp.getItemText (8), juce::String ("C6"));
    EXPECT_EQ (trig.getItemText (0), juce::String ("-C2"));
    // The key lists hold keys only, without the "----" item, so their sizes are one less than the
    // selectors' item counts.
    EXPECT_EQ (panel.keyLists[0].size(), 9);
    EXPECT_EQ (panel.keyLists[2].getLast(), 127);
    EXPECT_EQ (panel.labels[0].getText(), juce::String ("Midi Transpose (Uses 25 keys)"));
    EXPECT_EQ (panel.labels[1].getText(), juce::String ("Midi BC Pattern Change (Uses 8 keys)"));
    EXPECT_EQ (panel.labels[2].getText(), juce::String ("Midi Trigger(Uses 1 key)"));
}

// Opening the panel also tidies the tree: a missing property is filled in with its default, and a
// key the selector does not offer is replaced by 128.
TEST (MidiMapPanel, StoredKeysSelectAndWriteBack)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, int>> stored;
        const char* texts[3];
        int written[3];
    };
    // The rows probe the edges of each list. 129 becomes 128, 62 is no multiple of 12, and 121
    // would need keys up to 128 for its eight patterns. 96, 120 and 127 are the highest keys
    // accepted.
    const std::vector<Case> cases {
        { "no properties", {}, { "C3", "C1", "C2" }, { 60, 36, 48 } },
        { "the processor's defaults", { { "midimap_tp", 60 }, { "midimap_bc", 129 }, { "midimap_trig", 48 } },
          { "C3", "----", "C2" }, { 60, 128, 48 } },
        { "a transpose key that is no C", { { "midimap_tp", 62 } }, { "----", "C1", "C2" }, { 128, 36, 48 } },
        { "out of range", { { "midimap_tp", -5 }, { "midimap_bc", 121 }, { "midimap_trig", 200 } },
          { "----", "----", "----" }, { 128, 128, 128 } },
        { "valid keys", { { "midimap_tp", 96 }, { "midimap_bc", 120 }, { "midimap_trig", 127 } },
          { "C6", "C8", "G8" }, { 96, 120, 127 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ValueTree tree ("MidiMapState");
        for (auto [key, value] : c.stored)
            tree.setProperty (key, value, nullptr);
        NoxDRAV2_MidiMapPanel panel (tree, H::UnknownHost);
        pumpMessages (50);
        const char* keys[] = { "midimap_tp", "midimap_bc", "midimap_trig" };
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (panel.selectors[(size_t) i].getText(), juce::String (c.texts[i])) << keys[i];
            EXPECT_EQ ((int) tree.getProperty (keys[i]), c.written[i]) << keys[i];
        }
    }

    // "----" chosen in the trigger selector stores 128.
    juce::ValueTree tree ("MidiMapState");
    // With an empty tree the default keys 60, 36 and 48 are used again, but this host's offset of
    // -1 names them one octave higher than in the first case above.
    NoxDRAV2_MidiMapPanel panel (tree, H::Reaper);
    pumpMessages (50);
    EXPECT_EQ (panel.selectors[0].getText(), juce::String ("C4"));
    EXPECT_EQ (panel.selectors[1].getText(), juce::String ("C2"));
    EXPECT_EQ (panel.selectors[2].getText(), juce::String ("C3"));
    // Id 129 stores 129 - 1 = 128. The synchronous notification lets the tree be read on the next
    // line without pumping.
    panel.selectors[2].setSelectedId (129, juce::sendNotificationSync);
    EXPECT_EQ ((int) tree.getProperty ("midimap_trig"), 128);
}

TEST (MidiMapPanel, LayoutAt898x324)
{
    juce::ValueTree tree ("MidiMapState");
    NoxDRAV2_MidiMapPanel panel (tree, H::UnknownHost);
    panel.setSize (898, 324);
    EXPECT_EQ (panel.keyboard.getBounds(), juce::Rectangle<int> (19, 32, 859, 66));
    // The 128 keys contain 75 white ones, ten octaves of 7 and then C to G. At 11.44 pixels each
    // they take 858 of the keyboard's 859.
    EXPECT_NEAR (panel.keyWidth, 11.44f, 0.005f);
    const juce::Rectangle<int> labels[] = { { 18, 232, 264, 28 }, { 317, 232, 264, 28 }, { 616, 232, 264, 28 } };
    // The columns are 299 pixels apart, and each selector is centred under its label: (264 - 122)
    // / 2 = 71, so the first starts at 18 + 71 = 89.
    const juce::Rectangle<int> selectors[] = { { 89, 275, 122, 27 }, { 388, 275, 122, 27 }, { 687, 275, 122, 27 } };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (panel.labels[i].getBounds(), labels[i]);
        EXPECT_EQ (panel.selectors[i].getBounds(), selectors[i]);
    }
    EXPECT_FLOAT_EQ (panel.octaveLabelRow.getY(), 6.0f);
    // The row of octave names ends above the keyboard, whose top is at 32.
    EXPECT_NEAR (panel.octaveLabelRow.getBottom(), 27.38f, 0.001f);
}

TEST (MidiMapPanel, TriggerMarkFootTurnsLeftFromKey64)
{
    // 63 and 64 are the two sides of the turning point; 48 and 100 show that the direction holds
    // further away from it.
    for (const int key : { 48, 63, 64, 100 })
    {
        SCOPED_TRACE (key);
        juce::ValueTree tree ("MidiMapState");
        tree.setProperty ("midimap_trig", key, nullptr);
        NoxDRAV2_MidiMapPanel panel (tree, H::UnknownHost);
        panel.setSize (898, 324);
        juce::Image image (juce::Image::ARGB, 898, 324, true);
        juce::Graphics g (image);
        // Painting into an image needs no window. The mark is read only after this call, so that
        // it belongs to the picture being probed.
        panel.paintEntireComponent (g, false);
        const auto m = panel.triggerMark;
        ASSERT_FALSE (m.isEmpty());
        // The foot runs one mark width along the bottom, right below 64, left from 64.
        const int y = (int) std::floor (m.getBottom());
        // The probe is the middle of the foot where it should be, and the other point mirrors it
        // across the mark's left edge. For a mark at x = 100 and 10 wide, key 63 probes 105 and
        // expects background at 95; key 64 swaps the two.
        const int probeX = (int) (key < 64 ? m.getX() + 0.5f * m.getWidth() : m.getX() - 0.5f * m.getWidth());
        const int otherX = (int) (key < 64 ? m.getX() - 0.5f * m.getWidth() : m.getX() + 0.5f * m.getWidth());
        // Comparing with the background colour alone keeps the test independent of the colour the
        // mark is drawn in.
        EXPECT_NE (image.getPixelAt (probeX, y).getARGB(), 0xff2e3d4au);
        EXPECT_EQ (image.getPixelAt (otherX, y).getARGB(), 0xff2e3d4au);
    }
    // No trigger key, no mark.
    juce::ValueTree tree ("MidiMapState");
    tree.setProperty ("midimap_trig", 128, nullptr);
    NoxDRAV2_MidiMapPanel panel (tree, H::UnknownHost);
    panel.setSize (898, 324);
    juce::Image image (juce::Image::ARGB, 898, 324, true);
    juce::Graphics g (image);
    panel.paintEntireComponent (g, false);
    EXPECT_TRUE (panel.triggerMark.isEmpty());
}

TEST (MidiMapPanel, WindowInsideTheEditorWritesAndSavesTheMapAndClosesWithTheEditor)
{
    NOX_REQUIRE_DISPLAY();
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    // Copying a juce::ValueTree gives a second handle to the same data, so a change made by the
    // map window reaches this transposer without any further link.
    NoxTransposer transposer (juce::ValueTree (p.midiMapTree), H::UnknownHost);
    transposer.attachToParameters (*p.getValueTreeState());
    auto editor = nox::test::openEditor (p);
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_EQ (editor->getBounds().getWidth(), 960);
    ASSERT_EQ (editor->getBounds().getHeight(), 605);
    editor->showMidiMapWindow();
    auto& window = editor->getMidiMapWindow();
    // The window is centred in the editor: (960 - 900) / 2 = 30 and (605 - 351) / 2 = 127. This is
    // why the editor's size is asserted first.
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (30, 127, 900, 351));
    EXPECT_EQ (window.getContentComponent(), &editor->getMidiMapPanel());
    pumpMessages (100);

    auto& panel = editor->getMidiMapPanel();
    EXPECT_EQ (panel.getWidth(), 898);
    const auto i48 = panel.selectors[0].indexOfItemId (49);
    ASSERT_GE (i48, 0);
    // Id 49 is key 48. Nothing is pumped from here to the file check, so the tree, the transposer
    // and the settings file must all be up to date when the call returns.
    panel.selectors[0].setSelectedId (49, juce::sendNotificationSync);
    EXPECT_EQ ((int) p.midiMapTree.getProperty ("midimap_tp"), 48);
    EXPECT_EQ (transposer.keyboard.getRangeStart(), 48) << "the transposer follows at once";
    EXPECT_EQ (transposer.keyLabels[0].getText(), juce::String ("C2"));
    // Saved at once.
    EXPECT_TRUE (p.getSettingsFile().loadFileAsString().contains ("name=\"midimap_tp\" val=\"48\""))
        << p.getSettingsFile().loadFileAsString();

    panel.selectors[1].setSelectedId (37, juce::sendNotificationSync);
    panel.selectors[2].setSelectedId (73, juce::sendNotificationSync);
    EXPECT_EQ ((int) p.midiMapTree.getProperty ("midimap_bc"), 36);
    auto shot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_TRUE (nox::test::savePng (shot, "midimap-window-960x605.png"));

    // The editor goes while the window is shown.
    editor.reset();
    // Messages still queued for the window or its selectors run now, after their components are
    // gone, so a callback that outlived the editor would show up here.
    pumpMessages (100);
    // The map belongs to the processor, so closing the editor must not undo the choice.
    EXPECT_EQ ((int) p.midiMapTree.getProperty ("midimap_tp"), 48);
}

// The map window's key selectors and the transposer's order selector open the
// kit's popup: sized from the editor, spread over columns by their item
// counts, the current item kept in view and ticked.
TEST (MidiMapPanel, SelectorsOpenTheKitsPopupInsideTheEditor)
{
    Noxdrav2AudioProcessor p;
    nox::test::useDefaultWindowSettings (p);
    auto editor = nox::test::openEditor (p);
    editor->showMidiMapWindow();
    pumpMessages (50);
    auto& map = editor->getMidiMapPanel();
    auto& order = editor->getMainPanel()->seqPage.getControlStrip().transposer.orderSelector;

    struct Case
    {
        const char* name;
        // A reference, because the checks have to run on the selector that sits in the editor.
        NoxComboBox& box;
    };
    for (const auto& c : { Case { "transpose", map.selectors[0] }, Case { "pattern", map.selectors[1] },
                           Case { "trigger", map.selectors[2] }, Case { "order", order } })
    {
        SCOPED_TRACE (c.name);
        ASSERT_GT (c.box.getNumItems(), 0);
        const auto selected = c.box.getSelectedId();
        // Id 0 means nothing selected. Ruling it out here keeps the tick check below from passing
        // with 0 on both sides.
        ASSERT_NE (selected, 0);
        const auto options = c.box.createPopupOptions();
        ASSERT_TRUE (options.has_value()) << "the selector is inside the editor";
        // The expected shape comes from the item count and the editor's height of 605, so a long
        // list such as the trigger's 129 items can be given other columns than the short ones.
        const auto shape = NoxComboBox::popupShapeFor (c.box.getNumItems(), 605);
        EXPECT_EQ (options->getMinimumNumColumns(), shape.minimumColumns);
        EXPECT_EQ (options->getStandardItemHeight(), shape.itemHeight);
        EXPECT_EQ (options->getItemThatMustBeVisible(), selected);
        EXPECT_EQ (options->getTargetComponent(), &c.box);

        c.box.prepareItemList();
        int ticked = 0;
        // The iterator also goes into submenus, so the ticked item is found wherever the columns
        // or groups put it. The variable stays 0 if no item is ticked.
        for (juce::PopupMenu::MenuItemIterator it (*c.box.getRootMenu(), true); it.next();)
            if (it.getItem().isTicked)
                ticked = it.getItem().itemID;
        EXPECT_EQ (ticked, selected);
    }
}
