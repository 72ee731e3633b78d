/*
 * Replaces the framework's popup with one shaped by the enclosing editor. showPopup readies the
 * root menu, derives the options from item count and editor height, then shows the menu
 * asynchronously and applies the choice in a callback. Preparing has to come first, since it may
 * add a placeholder row that the options then count.
 */
#include "gui/toolkit/NoxComboBox.h"

#include "gui/toolkit/NoxEditorAccess.h"

namespace
{
int countItems (const juce::PopupMenu& menu)
{
    int n = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            ++n;
    return n;
}
} // namespace

NoxComboBox::NoxComboBox() : juce::ComboBox (juce::String()) {}

NoxComboBox::PopupShape NoxComboBox::popupShapeFor (int numItems, int editorHeight)
{
    PopupShape shape;
    // 7 items give one column, 8 give two and 16 give four. An editor 600 high gives width 60,
    // while its row height of 19.8 truncates to 19 and is raised to 20.
    shape.minimumColumns = numItems < 8 ? 1 : numItems < 16 ? 2 : 4;
    shape.minimumWidth = juce::jmax (50, (int) ((float) editorHeight * 0.1f));
    shape.itemHeight = juce::jmax (20, (int) ((float) editorHeight * 0.033f));
    return shape;
}

void NoxComboBox::prepareItemList()
{
    auto* menu = getRootMenu();
    if (countItems (*menu) == 0)
    {
        menu->addItem (1, "----", false, false);
        return;
    }

    const int selected = getSelectedId();
    for (juce::PopupMenu::MenuItemIterator it (*menu, true); it.next();)
    {
        auto& item = it.getItem();
        // With nothing selected the id is 0, which would otherwise tick separators and submenu
        // headings.
        if (item.itemID != 0)
            item.isTicked = item.itemID == selected;
    }
}

std::optional<juce::PopupMenu::Options> NoxComboBox::createPopupOptions() const
{
    auto* editor = NoxEditorAccess::of (*this);
    if (editor == nullptr)
        return std::nullopt;

    const auto shape = popupShapeFor (countItems (*const_cast<NoxComboBox*> (this)->getRootMenu()),
                                      editor->getEditorComponent().getHeight());
    // The options are built on top of the framework's defaults, target first.
    return juce::PopupMenu::Options()
        .withTargetComponent (const_cast<NoxComboBox*> (this))
        .withTargetScreenArea (getScreenBounds())
        .withItemThatMustBeVisible (getSelectedId())
        .withMinimumWidth (shape.minimumWidth)
        .withMaximumNumColumns (shape.maximumColumns)
        .withMinimumNumColumns (shape.minimumColumns)
        .withStandardItemHeight (shape.itemHeight);
}

void NoxComboBox::showPopup()
{
    prepareItemList();

    const auto options = createPopupOptions();
    if (! options.has_value())
    {
        // The base class marks the popup active before this runs; without the reset the box would
        // not open again.
        hidePopup();
        return;
    }

    auto* menu = getRootMenu();
    menu->setLookAndFeel (&getLookAndFeel());
    // The box may be deleted while the menu is open, hence the safe pointer.
    menu->showMenuAsync (*options, [safe = juce::Component::SafePointer<NoxComboBox> (this)] (int result) {
        if (safe == nullptr)
            return;
        safe->hidePopup();
        if (result != 0)
            safe->setSelectedId (result, juce::sendNotificationAsync);
    });
}
