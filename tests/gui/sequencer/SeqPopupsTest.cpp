// The lists of the sequencer page's combo boxes: the chainer's length and
// speed, the root and scale of the normal scale editor, the chainer grid's
// step snapshot selectors and each block's step-size follower open the
// toolkit's popup, sized from the editor and laid out in columns, with the
// look of their box; the chainer's 64 lengths fit on the screen and a real
// click on one sets the length.
#include "support/GuiTestSupport.h"
#include "support/RecorderTestSupport.h"

#include "gui/editor/NoxDRAV2_MainPanel.h"
#include "gui/sequencer/NoxDRAV2_BcMainPanel.h"
#include "gui/sequencer/NoxDRAV2_SeqBlockUnitPanel.h"
#include "gui/sequencer/NoxScale_NormalScalePanel.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using nox::test::pumpMessages;
using nox::test::pumpUntil;

namespace
{
constexpr int deadlineMs = 10000;

// The editor at a zoom of its base size (1.0 gives 960 x 605, 1.25 gives
// 1200 x 756).
struct Rig
{
    explicit Rig (float zoom)
    {
        nox::test::useDefaultWindowSettings (p);
        p.windowScaleFactor = zoom;
        editor = nox::test::openEditor (p);
    }
    ~Rig()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; },
                   deadlineMs);
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
        editor.reset();
        nox::test::useDefaultWindowSettings (p);
    }

    NoxDRAV2_SeqPanelMain& page() { return editor->getMainPanel()->seqPage; }
    NoxDRAV2_BcMainPanel& chainer() { return page().stripContainer.chainerEditor; }
    NoxScale_NormalScalePanel& scale() { return page().getScalePanel().normalScalePanel; }
    // A list of the editor by its component id.
    NoxComboBox& box (const char* id) { return nox::test::byId<NoxComboBox> (*editor, id); }

    float parameter (const char* id)
    {
        auto* param = p.getValueTreeState()->getParameter (id);
        return param->convertFrom0to1 (param->getValue());
    }

    // Puts the editor on the desktop at a screen position and waits until this
    // process is in front (a popup menu closes itself otherwise).
    bool showAt (juce::Point<int> topLeft)
    {
        editor->setTopLeftPosition (topLeft);
        editor->addToDesktop (0);
        editor->setVisible (true);
        if (! pumpUntil ([&] { return editor->isShowing() && editor->getScreenPosition() == topLeft; }, deadlineMs))
            return false;
        pumpMessages (50);
        return nox::test::bringToFront (*editor)
               && pumpUntil ([&] { return editor->getPeer() != nullptr && editor->getPeer()->isFocused(); },
                             deadlineMs);
    }

    Noxdrav2AudioProcessor p;
    std::unique_ptr<Noxdrav2AudioProcessorEditor> editor;
};

enum class Look
{
    flat,
    stepSnap
};

struct Box
{
    const char* name;
    NoxComboBox& box;
    int items, columns;
    Look look;
};

std::vector<Box> boxesOf (Rig& rig)
{
    auto& ctrl = rig.chainer().seqCtrl;
    auto& grid = *rig.chainer().grid;
    auto& block = *rig.page().blockRow.blockPanels[3];
    return {
        { "chainer size", ctrl.sizeBox, 64, 4, Look::flat },
        { "chainer speed", ctrl.speedBox, 7, 1, Look::flat },
        { "root", rig.box ("scaler_n_root"), 12, 2, Look::flat },
        { "scale", rig.box ("scaler_n_scale"), 26, 4, Look::flat },
        { "first step snapshot", grid.snapSelectors[0], 9, 2, Look::stepSnap },
        { "last step snapshot", grid.snapSelectors[63], 9, 2, Look::stepSnap },
        { "block 4 step-size follower", block.controlPanel.sizeFollower, 8, 2, Look::flat },
    };
}

bool hasLook (juce::LookAndFeel& laf, Look look)
{
    return look == Look::flat ? dynamic_cast<NoxCLAF_FlatMenu*> (&laf) != nullptr
                              : dynamic_cast<NoxCLAF_BcStepSnapMenu*> (&laf) != nullptr;
}

// The tallest the popup can be: every column as long as the fewest columns
// allow (the framework only ever adds columns), plus the menu's border.
int tallestPopupHeight (int items, const juce::PopupMenu::Options& o, juce::LookAndFeel& laf)
{
    const int columns = juce::jmax (1, o.getMinimumNumColumns());
    const int rows = (items + columns - 1) / columns;
    return rows * o.getStandardItemHeight() + 2 * laf.getPopupMenuBorderSizeWithOptions (o);
}

// The item rows of an open menu window, in menu order.
std::vector<juce::Component*> menuItemsOf (juce::Component& menuWindow)
{
    std::vector<juce::Component*> items;
    for (auto* child : menuWindow.getChildren())
        if (child->isVisible())
            items.push_back (child);
    return items;
}

int columnsOf (const std::vector<juce::Component*>& items)
{
    std::set<int> xs;
    for (auto* c : items)
        xs.insert (c->getX());
    return (int) xs.size();
}

// The open menu window; it goes away by itself when another process comes to
// the front, hence the safe pointer.
juce::Component::SafePointer<juce::Component> waitForMenuWindow (int timeoutMs = deadlineMs)
{
    auto* modal = juce::ModalComponentManager::getInstance();
    juce::Component::SafePointer<juce::Component> menu;
    pumpUntil (
        [&] {
            menu = modal->getNumModalComponents() == 1 ? modal->getModalComponent (0) : nullptr;
            return menu != nullptr && menu->isShowing() && ! menuItemsOf (*menu).empty();
        },
        timeoutMs);
    return menu;
}

// A real X click on the box, repeated a pixel aside until its list is open:
// on a loaded machine the framework may not take a click that comes while the
// previous list is still going, and takes none on a pointer that has not moved.
juce::Component::SafePointer<juce::Component> openListByClicking (const juce::Component& box)
{
    juce::Component::SafePointer<juce::Component> menu;
    for (int attempt = 0; attempt < 5 && menu == nullptr; ++attempt)
    {
        if (! nox::test::xdotoolClick (box, { attempt % 2, 0 }))
            return nullptr;
        menu = waitForMenuWindow (deadlineMs / 2);
    }
    return menu;
}

// The editor with the open menu window drawn over it where it is on screen,
// in an image of the screen area that holds both.
juce::Image editorWithMenu (juce::Component& editor, juce::Component& menu)
{
    const auto area = editor.getScreenBounds().getUnion (menu.getScreenBounds());
    juce::Image shot (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (shot);
    g.fillAll (juce::Colours::black);
    const auto e = editor.getScreenPosition() - area.getPosition();
    g.drawImageAt (editor.createComponentSnapshot (editor.getLocalBounds()), e.x, e.y);
    const auto m = menu.getScreenPosition() - area.getPosition();
    g.drawImageAt (menu.createComponentSnapshot (menu.getLocalBounds()), m.x, m.y);
    return shot;
}

juce::Rectangle<int> screenAreaAround (juce::Rectangle<int> r)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (r);
    return display != nullptr ? display->totalArea : juce::Rectangle<int>();
}
} // namespace

//==============================================================================
TEST (SeqPopups, EachListIsTheToolkitPopupSizedFromTheEditor)
{
    struct Size
    {
        float zoom;
        int width, height, minimumWidth, itemHeight;
    };
    for (const auto& size : { Size { 1.0f, 960, 605, 60, 20 }, Size { 1.25f, 1200, 756, 75, 24 } })
    {
        Rig rig (size.zoom);
        ASSERT_EQ (rig.editor->getWidth(), size.width);
        ASSERT_EQ (rig.editor->getHeight(), size.height);
        ASSERT_NE (rig.chainer().grid, nullptr);
        for (const auto& b : boxesOf (rig))
        {
            SCOPED_TRACE (juce::String (b.name) + " at " + juce::String (size.height));
            EXPECT_EQ (b.box.getNumItems(), b.items);
            const auto options = b.box.createPopupOptions();
            ASSERT_TRUE (options.has_value());
            EXPECT_EQ (options->getTargetComponent(), &b.box);
            EXPECT_EQ (options->getItemThatMustBeVisible(), b.box.getSelectedId());
            EXPECT_EQ (options->getMinimumNumColumns(), b.columns);
            EXPECT_EQ (options->getMaximumNumColumns(), 16);
            EXPECT_EQ (options->getMinimumWidth(), size.minimumWidth);
            EXPECT_EQ (options->getStandardItemHeight(), size.itemHeight);
            EXPECT_EQ (options->getParentComponent(), nullptr);
            // The popup takes the look of its box.
            EXPECT_TRUE (hasLook (b.box.getLookAndFeel(), b.look));
        }

        // The 64 lengths stand in four columns of sixteen: well inside the
        // editor and inside a screen 1200 pixels high (the framework keeps
        // 24 pixels of it free).
        auto& sizeBox = rig.chainer().seqCtrl.sizeBox;
        const auto options = *sizeBox.createPopupOptions();
        const int tallest = tallestPopupHeight (64, options, sizeBox.getLookAndFeel());
        EXPECT_LE (tallest, size.height);
        EXPECT_LE (tallest, 1200 - 24);
        EXPECT_EQ (tallest - 2 * sizeBox.getLookAndFeel().getPopupMenuBorderSizeWithOptions (options),
                   16 * size.itemHeight);
    }
}

TEST (SeqPopups, ChoicesOfTheListsReachTheirParameters)
{
    // The attachments and ids stay as they were: a choice sets the selected
    // id, which sets the parameter.
    Rig rig (1.0f);
    struct Choice
    {
        NoxComboBox& box;
        int id;
        const char* parameter;
        float value;
    };
    auto& ctrl = rig.chainer().seqCtrl;
    const Choice choices[] = {
        { ctrl.sizeBox, 20, "bc_seqsize", 19.0f },
        { ctrl.speedBox, 4, "bc_seqspd", 3.0f },
        { rig.box ("scaler_n_root"), 3, "scaler_n_root", 2.0f },
        { rig.box ("scaler_n_scale"), 9, "scaler_n_scale", 8.0f },
        { rig.chainer().grid->snapSelectors[5], 4, "bc_stpsnap6", 3.0f },
        { rig.page().blockRow.blockPanels[1]->controlPanel.sizeFollower, 5, "blk2_seqsize", 4.0f },
    };
    for (const auto& c : choices)
    {
        c.box.setSelectedId (c.id, juce::sendNotificationAsync);
        EXPECT_TRUE (pumpUntil ([&] { return rig.parameter (c.parameter) == c.value; }, deadlineMs)) << c.parameter;
    }
    EXPECT_EQ (rig.scale().rootSelector.getComponentID(), juce::String ("scaler_n_root"));
    EXPECT_EQ (ctrl.sizeBox.getName(), juce::String ("Size"));
    EXPECT_EQ (rig.chainer().grid->snapSelectors[5].getName(), juce::String ("Step Snap"));
    // The grid's viewport is the toolkit's, of the chainer's kind.
    EXPECT_EQ (rig.chainer().viewport.kind, 1);
    EXPECT_EQ (rig.chainer().viewport.getViewedComponent(), rig.chainer().grid);
}

//==============================================================================
// A real X click on the chainer's "Size" box opens the 64 lengths in columns
// wholly on a 1200-pixel-high screen, although the box sits low on it; a real
// click on "Size 20" sets the chainer's length to 20.
TEST (SeqPopups, ChainerSizeListFitsOnTheScreenAndARealClickSetsTheLength)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    Rig rig (1.25f);
    ASSERT_EQ (rig.editor->getHeight(), 756);
    // The editor's bottom edge 30 pixels above the bottom of the screen.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    ASSERT_TRUE (rig.showAt ({ screen.getX() + 40, screen.getBottom() - 756 - 30 }));

    auto& sizeBox = rig.chainer().seqCtrl.sizeBox;
    ASSERT_TRUE (pumpUntil ([&] { return sizeBox.getSelectedId() == 8; }, deadlineMs));
    ASSERT_TRUE (sizeBox.isShowing());
    auto menu = openListByClicking (sizeBox);
    ASSERT_NE (menu, nullptr);
    const auto openedAt = juce::Time::getMillisecondCounter();

    const auto bounds = menu->getScreenBounds();
    const auto area = screenAreaAround (bounds);
    EXPECT_LE (area.getHeight(), 1200);
    EXPECT_TRUE (area.contains (bounds)) << bounds.toString() << " on " << area.toString();
    EXPECT_TRUE (hasLook (menu->getLookAndFeel(), Look::flat));

    // Every item in view, none scrolled away: four columns of sixteen rows of
    // 24 pixels (the item height of a 756-pixel editor).
    const auto items = menuItemsOf (*menu);
    ASSERT_EQ (items.size(), 64u);
    EXPECT_EQ (columnsOf (items), 4);
    for (auto* item : items)
    {
        EXPECT_EQ (item->getHeight(), 24);
        EXPECT_TRUE (menu->getLocalBounds().contains (item->getBounds())) << item->getBounds().toString();
    }
    EXPECT_LE (bounds.getHeight(), 16 * 24 + 2 * menu->getLookAndFeel().getPopupMenuBorderSizeWithOptions (
                                                   *sizeBox.createPopupOptions()));

    // The framework ignores a release in the first quarter second of a menu.
    pumpUntil ([&] { return juce::Time::getMillisecondCounter() > openedAt + 400; }, deadlineMs);
    ASSERT_NE (menu, nullptr) << "the menu closed by itself";
    auto* size20 = items[19];
    ASSERT_TRUE (nox::test::xdotoolClick (*size20));
    EXPECT_TRUE (pumpUntil ([&] { return rig.parameter ("bc_seqsize") == 19.0f; }, deadlineMs));
    EXPECT_EQ (sizeBox.getSelectedId(), 20);
    EXPECT_TRUE (pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; },
                            deadlineMs));
    auto& cells = rig.chainer().grid->cellArea.cells;
    EXPECT_TRUE (cells[19].isEnabled());
    EXPECT_FALSE (cells[20].isEnabled());
}

// The lists as real clicks open them (saved for a look): the chainer's
// lengths, the root, the scale and a step snapshot selector, each in its
// columns, with items of the editor's item height and the look of its box.
TEST (SeqPopups, ScreenshotsOfTheOpenLists)
{
    NOX_REQUIRE_DISPLAY();
    NOX_REQUIRE_XDOTOOL();
    Rig rig (1.25f);
    ASSERT_TRUE (rig.showAt ({ 40, 40 }));
    ASSERT_NE (rig.chainer().grid, nullptr);

    struct Shot
    {
        NoxComboBox& box;
        const char* file;
        int items, columns;
        Look look;
    };
    const Shot shots[] = {
        { rig.chainer().seqCtrl.sizeBox, "popup-chainer-size-1200x756.png", 64, 4, Look::flat },
        { rig.box ("scaler_n_root"), "popup-root-1200x756.png", 12, 2, Look::flat },
        { rig.box ("scaler_n_scale"), "popup-scale-1200x756.png", 26, 4, Look::flat },
        { rig.chainer().grid->snapSelectors[2], "popup-step-snapshot-1200x756.png", 9, 2, Look::stepSnap },
    };
    for (const auto& s : shots)
    {
        SCOPED_TRACE (s.file);
        ASSERT_TRUE (s.box.isShowing());
        // The pointer stays on the box, which the list does not cover, so
        // no item is lit.
        auto menu = openListByClicking (s.box);
        ASSERT_NE (menu, nullptr);
        pumpMessages (100);
        ASSERT_NE (menu, nullptr) << "the menu closed by itself";
        const auto items = menuItemsOf (*menu);
        EXPECT_EQ ((int) items.size(), s.items);
        EXPECT_GE (columnsOf (items), s.columns);
        for (auto* item : items)
            EXPECT_EQ (item->getHeight(), 24);
        EXPECT_TRUE (hasLook (menu->getLookAndFeel(), s.look));
        EXPECT_TRUE (screenAreaAround (menu->getScreenBounds()).contains (menu->getScreenBounds()));
        EXPECT_TRUE (nox::test::savePng (editorWithMenu (*rig.editor, *menu), s.file));

        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; },
                                deadlineMs));
        ASSERT_TRUE (pumpUntil ([&] { return ! s.box.isPopupActive(); }, deadlineMs));
    }
}
