#pragma once

#include "support/GuiTestSupport.h"

#include <vector>

namespace nox::test
{
// Takes the place of the desktop's popup menus: keeps the last menu shown,
// its options and its callback.
struct MenuCapture
{
    explicit MenuCapture (Noxdrav2AudioProcessorEditor& editor)
    {
        editor.services.showMenu = [this] (const juce::PopupMenu& m, const juce::PopupMenu::Options& o,
                                           std::function<void (int)> done) {
            menu = m;
            options = o;
            callback = std::move (done);
            ++shown;
        };
    }

    void choose (int id) const
    {
        if (callback)
            callback (id);
    }

    juce::PopupMenu menu;
    juce::PopupMenu::Options options;
    std::function<void (int)> callback;
    int shown = 0;
};

// One line per menu entry, depth first: "id text" with " [x]" when ticked,
// " (off)" when disabled, "-" for a separator and ">text" opening a sub-menu.
inline void describeMenu (const juce::PopupMenu& menu, std::vector<std::string>& out, const std::string& indent = {})
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            out.push_back (indent + "-");
            continue;
        }
        std::string line = indent;
        if (item.subMenu != nullptr)
            line += ">" + item.text.toStdString();
        else
            line += std::to_string (item.itemID) + " " + item.text.toStdString();
        if (item.isTicked)
            line += " [x]";
        if (! item.isEnabled)
            line += " (off)";
        out.push_back (line);
        if (item.subMenu != nullptr)
            describeMenu (*item.subMenu, out, indent + "  ");
    }
}

inline std::vector<std::string> describeMenu (const juce::PopupMenu& menu)
{
    std::vector<std::string> out;
    describeMenu (menu, out);
    return out;
}

inline juce::File freshFolder (const juce::String& name)
{
    auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    dir.deleteRecursively();
    dir.createDirectory();
    return dir;
}
} // namespace nox::test
