#pragma once

#include "gui/editor/NoxEditorServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>
#include <string>

// Base of the editor: the main menu, the preset browser with the list behind
// it, the snapshot copy menus, and the single entry point for numbered editor
// commands (main-menu items, preset-browser items, the preset bar's save
// buttons). Every popup is asynchronous; its callback reaches the editor only
// while it still exists.
class NoxMainMenuHandler
{
public:
    // The numbered commands. Every other positive id is a 1-based index into
    // presetPaths.
    enum MenuCommandId
    {
        firstCommandId = 100000001,
        savePresetCommand = 100000001,
        savePresetAsCommand = 100000002,
        initializeCommand = 100000003,
        setPresetFolderCommand = 100000006,
        openPresetFolderCommand = 100000007,
        visitHomePageCommand = 100000008,
        manualPageCommand = 100000009,
        bugReportCommand = 100000010,
        aboutCommand = 100000013,
        resetWindowSizeCommand = 100000014,
        copyToClipboardCommand = 100000015,
        pasteFromClipboardCommand = 100000016,
        cornerResizerCommand = 100000018,
        firstZoomCommand = 100000019, // "50%"
        lastZoomCommand = 100000034,  // "200%"
        wideModeCommand = 100000035,
        lastCommandId = 100000036
    };

    static constexpr const char* homePageAddress = "https://www.noxwerk.com/";
    static constexpr const char* manualPageAddress = "https://www.noxwerk.com/manual/nox-drav2/";
    static constexpr const char* contactPageAddress = "https://www.noxwerk.com/contact/";
    // Deeper folder trees are not walked; links back into the walk are skipped.
    static constexpr int maxPresetFolderDepth = 16;

    NoxMainMenuHandler();
    virtual ~NoxMainMenuHandler() = default;

    virtual void handleMenuResult (int result) { (void) result; }

    // The zoom factor of a "Resize" item.
    static float zoomForCommand (int commandId) noexcept { return (float) (commandId - firstZoomCommand) * 0.1f + 0.5f; }

    // Main menu.
    juce::PopupMenu buildMainMenu (bool cornerResizerTicked, bool wideModeTicked) const;
    static juce::PopupMenu::Options mainMenuOptions (juce::Rectangle<int> area, juce::Component* target);
    void popupMainMenu (juce::Rectangle<int> area, juce::Component* target, bool cornerResizerTicked, bool wideModeTicked);

    // Preset browser and stepping.
    static juce::PopupMenu::Options presetBrowserOptions (juce::Rectangle<int> area, juce::Component* target);
    void popupPresetBrowser (juce::Rectangle<int> area, juce::Component* target, const juce::String& folder,
                             const juce::String& current);
    juce::PopupMenu buildPresetBrowserMenu (const juce::File& folder, const juce::String& current);
    void addPresetFolder (juce::PopupMenu& menu, const juce::File& folder, const juce::String& current);
    void addPresetFiles (const juce::File& folder, juce::PopupMenu& menu, const juce::String& current);
    juce::File getPresetFileByIndex (int index) const;
    int getNeighbourPresetIndex (bool next, const juce::File& folder, const juce::String& current);

    // Snapshot copy menus (the block chainer's and the sequence blocks' snapshot
    // buttons open them on a right-button press).
    static juce::PopupMenu buildChainerSnapshotCopyMenu (int sourceSnapshot);
    static juce::PopupMenu buildBlockSnapshotCopyMenu (int sourceSnapshot);
    static juce::PopupMenu::Options snapshotCopyMenuOptions (int editorWidth, juce::Component* target);

    // A folder named by a setting, or an invalid File when the text is not an
    // absolute path.
    static juce::File folderFromSetting (const juce::String& path);

    juce::StringArray presetPaths;
    // Built with their addresses: assigning a URL later copies its empty post
    // data through a path that passes a null pointer to memcpy.
    juce::HyperlinkButton homePageLink { "Visit Noxwerk", juce::URL (homePageAddress) };
    juce::HyperlinkButton manualPageLink { "Go to Manual Page", juce::URL (manualPageAddress) };
    juce::HyperlinkButton contactPageLink { "Bug Report", juce::URL (contactPageAddress) };
    juce::String presetWildcard { "*.zip" };
    bool currentTicked = false;
    NoxEditorServices services;

    NoxMainMenuHandler (const NoxMainMenuHandler&) = delete;
    NoxMainMenuHandler& operator= (const NoxMainMenuHandler&) = delete;

protected:
    // The component whose lifetime popup callbacks depend on (the editor).
    virtual juce::Component* getMenuOwner() { return nullptr; }
    // Shows a menu whose callback passes results above 0 to handleMenuResult,
    // after setting presetPaths to paths when given.
    void showMenuForCommands (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                              std::function<void (NoxMainMenuHandler&, int)> onResult);

private:
    void addPresetFolderWalk (juce::PopupMenu& menu, const juce::File& folder, const juce::String& current, int depth,
                              std::set<std::string>& visited);
};
