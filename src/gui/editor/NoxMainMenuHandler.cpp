/*
 * Builds the editor's popup menus and turns a choice into one number for handleMenuResult. A walk
 * of the preset folder fills the browser menu and presetPaths together, so that a preset item's id
 * is its 1-based place in that list and getPresetFileByIndex can lead back to the file. Stepping
 * to a neighbour preset runs the same walk and keeps only the list. presetPaths and currentTicked
 * are shared by these methods and are reset in buildPresetBrowserMenu, which therefore comes
 * before any adding of folders or files. Menus are shown through services, and the answer comes
 * back later through showMenuForCommands.
 */
#include "gui/editor/NoxMainMenuHandler.h"

#include "core/RegularFile.h"
#include "gui/toolkit/NoxFolders.h"

#include <algorithm>
#include <filesystem>

namespace
{
// A folder's identity for the walk: its path with links resolved, so a link
// back into the tree is recognised.
std::string folderIdentity (const juce::File& folder)
{
    // The error_code overload does not throw when a path can't be resolved, for instance a folder
    // removed during the walk; its plain path then serves as its identity.
    std::error_code ec;
    const auto canonical = std::filesystem::canonical (folder.getFullPathName().toStdString(), ec);
    return ec ? folder.getFullPathName().toStdString() : canonical.string();
}

void sortByPathIgnoringCase (juce::Array<juce::File>& files)
{
    // The file system returns entries in no set order. Sorting keeps the item numbers and the
    // arrow steps the same from one walk to the next while the folder is unchanged.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        const auto pa = a.getFullPathName(), pb = b.getFullPathName();
        const int c = pa.compareIgnoreCase (pb);
        // Names that differ only in case keep a fixed order next to each other.
        return c != 0 ? c < 0 : pa.compare (pb) < 0;
    });
}
} // namespace

NoxMainMenuHandler::NoxMainMenuHandler() = default;

juce::File NoxMainMenuHandler::folderFromSetting (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

//==============================================================================
juce::PopupMenu NoxMainMenuHandler::buildMainMenu (bool cornerResizerTicked, bool wideModeTicked) const
{
    juce::PopupMenu menu;
    menu.addItem (copyToClipboardCommand, "Copy to Clipboard", true, false);
    menu.addItem (pasteFromClipboardCommand, "Paste From Clipboard", true, false);
    menu.addSeparator();
    menu.addItem (initializeCommand, "Initialize All Param Values", true, false);
    menu.addSeparator();
    menu.addItem (setPresetFolderCommand, "Set Preset Folder Location", true, false);
    menu.addItem (openPresetFolderCommand, "Open Preset Folder", true, false);
    menu.addSeparator();
    menu.addItem (cornerResizerCommand, "Use Corner Resizer", true, cornerResizerTicked);
    juce::PopupMenu resize;
    // The id carries the percentage: 100000019 gives 50%, 100000024 gives 50 + 10 * 5 = 100% and
    // 100000034 gives 200%. zoomForCommand must stay in step with this formula; for 100000024 it
    // returns 1.0.
    for (int id = firstZoomCommand; id <= lastZoomCommand; ++id)
        resize.addItem (id, juce::String (50 + 10 * (id - firstZoomCommand)) + "%", true, false);
    menu.addSubMenu ("Resize", resize, true);
    menu.addSeparator();
    menu.addItem (wideModeCommand, "Wide Mode", true, wideModeTicked);
    menu.addSeparator();
    menu.addItem (resetWindowSizeCommand, "Reset Window Size", true, false);
    menu.addSeparator();
    menu.addItem (visitHomePageCommand, "Visit Noxwerk", true, false);
    menu.addItem (manualPageCommand, "Go to Manual Page", true, false);
    menu.addItem (bugReportCommand, "Bug Report", true, false);
    menu.addSeparator();
    menu.addItem (aboutCommand, "About", true, false);
    return menu;
}

juce::PopupMenu::Options NoxMainMenuHandler::mainMenuOptions (juce::Rectangle<int> area, juce::Component* target)
{
    const auto h = (float) area.getHeight();
    // The order matters: withTargetComponent also sets the target area to the component's bounds,
    // and the empty rectangle at the mouse then replaces it, so the menu opens at the pointer.
    // Sizes follow the editor's height; 620 gives a minimum width of 55 and items 25 high.
    return juce::PopupMenu::Options()
        .withTargetComponent (target)
        .withTargetScreenArea ({ juce::Desktop::getMousePosition(), juce::Desktop::getMousePosition() })
        .withMinimumWidth ((int) (h * 0.09f))
        .withStandardItemHeight ((int) (h * 0.041f))
        .withMaximumNumColumns (16);
}

void NoxMainMenuHandler::popupMainMenu (juce::Rectangle<int> area, juce::Component* target, bool cornerResizerTicked,
                                        bool wideModeTicked)
{
    showMenuForCommands (buildMainMenu (cornerResizerTicked, wideModeTicked), mainMenuOptions (area, target),
                         [] (NoxMainMenuHandler& handler, int result) { handler.handleMenuResult (result); });
}

void NoxMainMenuHandler::showMenuForCommands (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                                              std::function<void (NoxMainMenuHandler&, int)> onResult)
{
    // The callback may arrive after the editor has closed; it holds only a
    // safe pointer and does nothing then.
    juce::Component::SafePointer<juce::Component> owner (getMenuOwner());
    // Without an owner there is nothing to tie the callback's lifetime to, so no menu appears.
    // Calling an empty std::function would throw, hence the second test.
    if (owner == nullptr || ! services.showMenu)
        return;
    services.showMenu (menu, options, [owner, onResult] (int result) {
        // A dismissed menu answers 0 and ends here, so onResult sees positive ids only.
        if (result <= 0 || owner == nullptr)
            return;
        // This casts across from Component to a class that is not a Component, which works when
        // the owner's object derives from both. Going through owner instead of capturing this
        // keeps the callback from using a deleted handler.
        if (auto* handler = dynamic_cast<NoxMainMenuHandler*> (owner.getComponent()))
            onResult (*handler, result);
    });
}

//==============================================================================
juce::PopupMenu::Options NoxMainMenuHandler::presetBrowserOptions (juce::Rectangle<int> area, juce::Component* target)
{
    // Unlike the main menu, this one scales with the width: 1010 gives a minimum width of 181 and
    // items 24 high.
    const auto w = (float) area.getWidth();
    return juce::PopupMenu::Options()
        .withTargetComponent (target)
        .withTargetScreenArea ({ juce::Desktop::getMousePosition(), juce::Desktop::getMousePosition() })
        .withMinimumWidth ((int) (w * 0.18f))
        .withStandardItemHeight ((int) (w * 0.024f))
        .withMaximumNumColumns (8);
}

void NoxMainMenuHandler::popupPresetBrowser (juce::Rectangle<int> area, juce::Component* target,
                                             const juce::String& folder, const juce::String& current)
{
    if (folder.isEmpty())
        return;

    // Building the menu refills presetPaths, so the copy below has to be taken after it.
    auto menu = buildPresetBrowserMenu (folderFromSetting (folder), current);
    // The choice means the entry the menu showed, even when an arrow step has
    // rebuilt the list while the menu was open.
    const auto shownPaths = presetPaths;
    showMenuForCommands (menu, presetBrowserOptions (area, target),
                         [shownPaths] (NoxMainMenuHandler& handler, int result) {
                             // The list goes back before the id is handled, because a preset id
                             // has meaning only with the list it was numbered from: 3 is the third
                             // path shown, whatever the list holds by now.
                             handler.presetPaths = shownPaths;
                             handler.handleMenuResult (result);
                         });
}

juce::PopupMenu NoxMainMenuHandler::buildPresetBrowserMenu (const juce::File& folder, const juce::String& current)
{
    // Numbering restarts at 1 and the tick is free again. When the folder can't be made, the menu
    // and the list both stay empty.
    presetPaths.clear();
    currentTicked = false;
    juce::PopupMenu menu;
    // A preset folder that is not there yet is made on the first walk, as for
    // the first save into it.
    if (nox::folders::createIfMissing (folder))
        addPresetFolder (menu, folder, current);
    return menu;
}

void NoxMainMenuHandler::addPresetFolder (juce::PopupMenu& menu, const juce::File& folder, const juce::String& current)
{
    // The starting folder counts as visited from the outset, so a link further down that leads
    // back to it is skipped.
    std::set<std::string> visited { folderIdentity (folder) };
    addPresetFolderWalk (menu, folder, current, 0, visited);
}

void NoxMainMenuHandler::addPresetFolderWalk (juce::PopupMenu& menu, const juce::File& folder,
                                              const juce::String& current, int depth, std::set<std::string>& visited)
{
    // Sub-folders first (depth first, sorted), then this folder's own presets.
    if (depth < maxPresetFolderDepth)
    {
        // The starting folder has depth 0. A folder at depth 16 still lists its own presets but
        // opens no further sub-folders.
        auto folders = folder.findChildFiles (juce::File::findDirectories | juce::File::ignoreHiddenFiles, false);
        sortByPathIgnoringCase (folders);
        for (const auto& sub : folders)
        {
            // A link to a folder already in the walk (an ancestor, or one met
            // before) would repeat it, endlessly for a loop.
            if (! visited.insert (folderIdentity (sub)).second)
                continue;
            // The sub-menu is filled before it is attached, since the parent menu takes its own
            // copy. Ids run on through the recursion: two presets in a sub-folder get 1 and 2, and
            // the parent's first own preset gets 3.
            juce::PopupMenu subMenu;
            addPresetFolderWalk (subMenu, sub, current, depth + 1, visited);
            menu.addSubMenu (sub.getFileName(), subMenu, true);
        }
    }
    addPresetFiles (folder, menu, current);
}

void NoxMainMenuHandler::addPresetFiles (const juce::File& folder, juce::PopupMenu& menu, const juce::String& current)
{
    auto files = folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, presetWildcard);
    sortByPathIgnoringCase (files);
    for (const auto& file : files)
    {
        // FIFOs, devices and links to them are no presets: opening one would
        // block or never end.
        if (! nox::regularfile::isRegularFile (file))
            continue;
        const auto path = file.getFullPathName();
        // The comparison is exact, including case, and the flag spans the whole walk, so at most
        // one item is ticked.
        const bool tick = ! currentTicked && path == current;
        if (tick)
            currentTicked = true;
        // The id is taken before the path is added: with an empty list it is 1, the index that
        // path is about to get. Skipped files use up no number, so the ids have no gaps.
        menu.addItem (presetPaths.size() + 1, file.getFileNameWithoutExtension(), true, tick);
        presetPaths.add (path);
    }
}

juce::File NoxMainMenuHandler::getPresetFileByIndex (int index) const
{
    if (index < 1 || index > presetPaths.size())
        return {};
    // The file is tested again because it may have been removed or replaced since the list was
    // built.
    const auto file = folderFromSetting (presetPaths[index - 1]);
    if (file == juce::File() || ! nox::regularfile::isRegularFile (file))
        return {};
    return file;
}

int NoxMainMenuHandler::getNeighbourPresetIndex (bool next, const juce::File& folder, const juce::String& current)
{
    // The returned menu is dropped; the call is made to refresh presetPaths, which the returned
    // index refers to.
    buildPresetBrowserMenu (folder, current);
    const int n = presetPaths.size();
    if (n == 0)
        return 0;
    // With no current preset, stepping forward starts at the first entry and stepping back at the
    // last.
    if (current.isEmpty())
        return next ? 1 : n;

    // indexOf gives -1 for a path no longer listed, which becomes 0 here; both directions then go
    // to the first entry.
    const int i = presetPaths.indexOf (current) + 1;
    if (i == 0)
        return 1;
    // Steps wrap around: with three presets, next from 3 gives 1 and previous from 1 gives 3. A
    // single preset leads to itself.
    if (next)
        return i == n ? 1 : i + 1;
    return i == 1 ? n : i - 1;
}

//==============================================================================
juce::PopupMenu NoxMainMenuHandler::buildChainerSnapshotCopyMenu (int sourceSnapshot)
{
    // sourceSnapshot counts from 0 but the ids from 1. Source 2 is shown as pattern 3, so the
    // targets are 1, 2 and 4 to 8.
    juce::PopupMenu targets;
    for (int k = 1; k <= 8; ++k)
        if (k != sourceSnapshot + 1)
            targets.addItem (k, "Pattern " + juce::String (k));
    juce::PopupMenu menu;
    menu.addSubMenu ("Copy pattern " + juce::String (sourceSnapshot + 1) + " & paste it to", targets);
    return menu;
}

juce::PopupMenu NoxMainMenuHandler::buildBlockSnapshotCopyMenu (int sourceSnapshot)
{
    // One id holds both choices: block 3, pattern 5 gives 10 * 2 + 5 = 25. Taking 1 off first,
    // division by 10 gives the block and the remainder the pattern, both from 0. The source
    // pattern stays on offer in each block.
    juce::PopupMenu blocks;
    for (int block = 1; block <= 8; ++block)
    {
        juce::PopupMenu patterns;
        for (int pattern = 1; pattern <= 8; ++pattern)
            patterns.addItem (10 * (block - 1) + pattern, "Pattern " + juce::String (pattern));
        blocks.addSubMenu ("Block" + juce::String (block), patterns);
    }
    juce::PopupMenu menu;
    menu.addSubMenu ("Copy pattern " + juce::String (sourceSnapshot + 1) + " & paste it to", blocks);
    return menu;
}

juce::PopupMenu::Options NoxMainMenuHandler::snapshotCopyMenuOptions (int editorWidth, juce::Component* target)
{
    // At an editor width of 1015 the minimum width is 101 and an item is 20 high.
    const auto w = (float) editorWidth;
    return juce::PopupMenu::Options()
        .withTargetComponent (target)
        .withTargetScreenArea ({ juce::Desktop::getMousePosition(), juce::Desktop::getMousePosition() })
        .withMinimumWidth ((int) (w * 0.1f))
        .withStandardItemHeight ((int) (w * 0.02f))
        .withMaximumNumColumns (8);
}
