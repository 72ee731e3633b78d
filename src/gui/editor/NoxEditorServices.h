#pragma once

#include "gui/editor/NoxPresetArchive.h"
#include "gui/toolkit/NoxFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The platform services the editor uses, each a replaceable function so tests
// can record the calls or answer in place of the desktop. The defaults are thin
// wrappers around the framework.
struct NoxEditorServices
{
    // Shows a folder in the system's file browser; false when no opener
    // started. Only ever given an existing directory; never runs anything
    // through a shell and leaves no child process behind.
    std::function<bool (const juce::File& folder)> openFolder = nox::folders::openInFileBrowser;
    // Opens a web address in the user's browser.
    std::function<void (const juce::URL& address)> openUrl = [] (const juce::URL& u) { u.launchInDefaultBrowser(); };
    std::function<void (const juce::String& text)> copyTextToClipboard = [] (const juce::String& t) {
        juce::SystemClipboard::copyTextToClipboard (t);
    };
    std::function<juce::String()> getTextFromClipboard = [] { return juce::SystemClipboard::getTextFromClipboard(); };
    // Shows a popup menu asynchronously; the callback gets the chosen id (0 when
    // dismissed).
    std::function<void (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)>)> showMenu =
        [] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> done) {
            juce::PopupMenu (menu).showMenuAsync (options, std::move (done));
        };
    // Launches the save dialog asynchronously; done gets the chosen file, or an
    // invalid File when cancelled.
    std::function<void (juce::FileChooser&, int flags, std::function<void (const juce::File&)> done)> launchSaveChooser =
        [] (juce::FileChooser& chooser, int flags, std::function<void (const juce::File&)> done) {
            chooser.launchAsync (flags, [done] (const juce::FileChooser& c) { done (c.getResult()); });
        };
    // Writes a complete file over target in one step (see NoxPresetArchive.h).
    std::function<bool (const juce::File& target, const juce::MemoryBlock& data)> replaceFileWithData =
        nox::presetarchive::replaceFileWithData;
};
