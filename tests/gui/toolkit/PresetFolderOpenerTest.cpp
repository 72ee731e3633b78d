// "Open Preset Folder" with the real opener: it starts the desktop's opener
// without leaving a child process behind in the host (no zombie after each
// use), and says so when no opener starts. The opener is found on PATH, so a
// stub on a PATH of the test's own stands in for the desktop's.
#include "support/GuiTestSupport.h"

#include "gui/modulators/NoxMPE_EnvPointsControlField.h"
#include "gui/modulators/NoxMPE_PresetMenuHandler.h"

#include <gtest/gtest.h>

#if ! defined(_WIN32)
 #include <cstdlib>
 #include <unistd.h>

namespace
{
using Editor = Noxdrav2AudioProcessorEditor;

struct ChildProcesses
{
    int all = 0, zombies = 0;
};

// This process's children, from /proc.
ChildProcesses childProcesses()
{
    ChildProcesses found;
    const auto self = (int) ::getpid();
    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        if (! entry.getFileName().containsOnly ("0123456789"))
            continue;
        // "pid (name) state ppid ...": the name may hold anything, so the
        // fields are read after its last parenthesis.
        const auto stat = entry.getChildFile ("stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
        if (fields.size() < 2 || fields[1].getIntValue() != self)
            continue;
        ++found.all;
        if (fields[0] == "Z")
            ++found.zombies;
    }
    return found;
}

// PATH set to one folder for the test's lifetime.
class ScopedPath
{
public:
    explicit ScopedPath (const juce::File& folder)
    {
        if (const char* p = std::getenv ("PATH"))
            previous = p;
        ::setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedPath() { ::setenv ("PATH", previous.c_str(), 1); }

private:
    std::string previous;
};

class PresetFolderOpener : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("opener", "", false);
        bin = root.getChildFile ("bin");
        presets = root.getChildFile ("My Presets $(touch pwned)");
        ASSERT_TRUE (bin.createDirectory());
        ASSERT_TRUE (presets.createDirectory());
        nox::test::useDefaultWindowSettings (p);
        editor = nox::test::openEditor (p);
        ASSERT_NE (editor, nullptr);
        p.presetFolder = presets.getFullPathName();
    }

    void TearDown() override
    {
        editor.reset();
        EXPECT_FALSE (presets.getChildFile ("pwned").exists());
        root.deleteRecursively();
    }

    juce::String message() const
    {
        auto* w = editor->getMessageWindow();
        return w != nullptr && w->isVisible() ? w->messageText : juce::String();
    }

    // An xdg-open that writes its argument to a file.
    juce::File installStub (const juce::String& interpreter = "/bin/sh")
    {
        const auto marker = root.getChildFile ("opened.txt");
        const auto stub = bin.getChildFile ("xdg-open");
        stub.replaceWithText ("#!" + interpreter + "\nprintf '%s' \"$1\" > '" + marker.getFullPathName() + "'\n", false, false, "\n");
        stub.setExecutePermission (true);
        return marker;
    }

    juce::File root, bin, presets;
    Noxdrav2AudioProcessor p;
    std::unique_ptr<Editor> editor;
};
} // namespace

TEST_F (PresetFolderOpener, WithoutAnOpenerItSaysSoAndStartsNothing)
{
    const ScopedPath path (bin);
    for (int use = 0; use < 3; ++use)
    {
        editor->hideMessageWindow();
        editor->handleMenuResult (Editor::openPresetFolderCommand);
        EXPECT_EQ (message(), juce::String ("Preset folder could not be opened."));
    }

    // An opener that is there but cannot start (its interpreter is missing).
    installStub (root.getChildFile ("no-such-shell").getFullPathName());
    editor->hideMessageWindow();
    editor->handleMenuResult (Editor::openPresetFolderCommand);
    EXPECT_EQ (message(), juce::String ("Preset folder could not be opened."));

    const auto children = childProcesses();
    EXPECT_EQ (children.all, 0);
    EXPECT_EQ (children.zombies, 0);
}

TEST_F (PresetFolderOpener, AWorkingOpenerShowsTheFolderAndLeavesNoChild)
{
    const ScopedPath path (bin);
    const auto marker = installStub();
    for (int use = 0; use < 3; ++use)
    {
        marker.deleteFile();
        editor->hideMessageWindow();
        editor->handleMenuResult (Editor::openPresetFolderCommand);
        EXPECT_EQ (message(), juce::String());
        // The opener is not a child of this process, running or ended.
        EXPECT_EQ (childProcesses().all, 0);
        ASSERT_TRUE (nox::test::pumpUntil ([&] { return marker.loadFileAsString() == presets.getFullPathName(); }, 30000))
            << marker.loadFileAsString();
    }
    EXPECT_EQ (childProcesses().zombies, 0);
}

TEST_F (PresetFolderOpener, TheEnvelopeMenuOpensTheSameWay)
{
    struct Handler : NoxMPE_PresetMenuHandler
    {
        using NoxMPE_PresetMenuHandler::NoxMPE_PresetMenuHandler;
        void showFolderNotOpened() override { ++notOpened; }
        int notOpened = 0;
    };
    NoxMPE_EnvPointsControlField field;
    Handler handler (field);
    handler.presetFolder = presets.getFullPathName();

    const ScopedPath path (bin);
    handler.handleMenuResult (NoxMPE_PresetMenuHandler::idOpenFolder, nullptr);
    EXPECT_EQ (handler.notOpened, 1);

    const auto marker = installStub();
    handler.handleMenuResult (NoxMPE_PresetMenuHandler::idOpenFolder, nullptr);
    EXPECT_EQ (handler.notOpened, 1);
    EXPECT_TRUE (nox::test::pumpUntil ([&] { return marker.loadFileAsString() == presets.getFullPathName(); }, 30000));
    EXPECT_EQ (childProcesses().all, 0);
}
#endif
