// Hostile XML through every reader of outside text: the host's state, the
// main paste, a preset archive, the envelope's and the step LFO's files and
// pastes, and the settings file. Each is refused (the settings file set
// aside), nothing crashes or hangs, and the current state stays as it was.
#include "support/MenuCapture.h"
#include "support/ModTestSupport.h"

#include "gui/editor/NoxPresetArchive.h"
#include "gui/modulators/NoxMod2_PallikPanel.h"
#include "processor/EditedStateSetup.h"

#include <gtest/gtest.h>

#include <string>

using namespace nox::test;
using Editor = Noxdrav2AudioProcessorEditor;

namespace
{
juce::MemoryBlock hostState (Noxdrav2AudioProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

juce::MemoryBlock blobOfBytes (const std::string& bytes)
{
    juce::MemoryBlock m;
    const juce::uint32 header[2] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                     juce::ByteOrder::swapIfBigEndian ((juce::uint32) bytes.size()) };
    m.append (header, sizeof (header));
    m.append (bytes.data(), bytes.size());
    m.append ("", 1);
    return m;
}

juce::MemoryBlock storedArchive (const std::string& bytes)
{
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (bytes.data(), bytes.size())), 0, "hostile.noxpreset",
                      juce::Time::getCurrentTime());
    juce::MemoryBlock out;
    juce::MemoryOutputStream stream (out, false);
    builder.writeToStream (stream, nullptr);
    stream.flush();
    return out;
}

std::string repeated (const std::string& s, int n)
{
    std::string out;
    out.reserve (s.size() * (size_t) n);
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// One hostile text, made for the root tag and the well-formed content a
// reader expects, so that only the damage makes it refused.
struct Hostile
{
    const char* name;
    std::string (*make) (const std::string& root, const std::string& content);
    // Bytes that no juce::String holds (text from the clipboard is decoded
    // already): only the readers of bytes get them.
    bool bytesOnly = false;
};

const Hostile hostiles[] = {
    { "30,000 nested elements",
      [] (const std::string& root, const std::string&) {
          return "<" + root + ">" + repeated ("<a>", 30000) + repeated ("</a>", 30000) + "</" + root + ">";
      } },
    { "300,000 nested elements",
      [] (const std::string& root, const std::string&) { return "<" + root + ">" + repeated ("<a>", 300000) + "</" + root + ">"; } },
    { "a processing instruction inside an element, text after it",
      [] (const std::string& root, const std::string& content) {
          return "<?xml version=\"1.0\"?><" + root + "><?xml version=\"1.0\"?>`text" + content + "</" + root + ">";
      } },
    { "an attribute value without quotes",
      [] (const std::string& root, const std::string& content) {
          // The first child's first value loses its opening quote: the
          // reader stops at it without an error and reads the rest as text.
          auto damaged = content;
          const auto at = damaged.find ("=\"");
          damaged[at + 1] = 'q';
          return "<" + root + ">" + damaged + content + "</" + root + ">";
      } },
    { "a UTF-8 surrogate",
      [] (const std::string& root, const std::string& content) {
          return "<" + root + " presetname=\"a\xed\xa0\x80z\">" + content + "</" + root + ">";
      } },
    { "a lead byte at the end",
      [] (const std::string& root, const std::string& content) { return "<" + root + ">" + content + "</" + root + ">\xf0"; },
      true },
    { "an entity bomb",
      [] (const std::string& root, const std::string& content) {
          std::string dtd = "<!DOCTYPE " + root + " [<!ENTITY e0 \"" + repeated ("x", 64) + "\">";
          for (int i = 1; i < 12; ++i)
              dtd += "<!ENTITY e" + std::to_string (i) + " \"" + repeated ("&e" + std::to_string (i - 1) + ";", 16) + "\">";
          dtd += "]>";
          return dtd + "<" + root + " presetname=\"&e11;\">" + content + "</" + root + ">";
      } },
};

juce::String asText (const std::string& bytes)
{
    // The surrogate case: a string holding that code point gives these bytes.
    const auto at = bytes.find ("\xed\xa0\x80");
    if (at != std::string::npos)
        return juce::String::fromUTF8 (bytes.data(), (int) at) + juce::String::charToString ((juce::juce_wchar) 0xd800)
             + juce::String::fromUTF8 (bytes.data() + at + 3, (int) (bytes.size() - at - 3));
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

const std::string envelopeContent = "<poinst1 xfactor=\"0.2\" yfactor=\"0.9\" breakflag=\"1\"/><poinst2 xfactor=\"0.7\" yfactor=\"0.1\" breakflag=\"0\"/>";
const std::string stepLfoContent = "<stepwave wf_step1=\"0.5\" wf_step2=\"0.25\"/><steplock lk_step1=\"1\"/>";
const std::string settingsContent = "<VALUE name=\"window_width\" val=\"1200\"/><VALUE name=\"midimap_tp\" val=\"40\"/>";

struct OutsideInputScreen : public ::testing::Test
{
    void SetUp() override
    {
        folder = freshFolder ("hostile-input");
        editEverything();
    }

    void TearDown() override { folder.deleteRecursively(); }

    void editEverything()
    {
        nox::test::editedstate::editEverything (p);
        p.setScaleLock (false);
        p.setOctaveLock (false);
        p.setSwingLock (false);
    }

    // The state bytes now, and the assertion that they did not change.
    void expectUnchanged (const juce::MemoryBlock& before, const char* reader, const char* hostile)
    {
        pumpMessages (20);
        EXPECT_TRUE (hostState (p) == before) << reader << ": " << hostile;
    }

    // The state once the pages' pending updates have run: unchanged over
    // four checks 150 ms apart.
    juce::MemoryBlock settledState()
    {
        auto last = hostState (p);
        for (int i = 0, same = 0; i < 100 && same < 4; ++i)
        {
            pumpMessages (150);
            auto now = hostState (p);
            same = now == last ? same + 1 : 0;
            last = now;
        }
        return last;
    }

    juce::String message (Editor& editor) const
    {
        auto* w = editor.getMessageWindow();
        return w != nullptr && w->isVisible() ? w->messageText : juce::String();
    }

    juce::File folder;
    Noxdrav2AudioProcessor p;
};
} // namespace

TEST_F (OutsideInputScreen, HostileTextsAreRefusedByEveryReader)
{
    NOX_REQUIRE_DISPLAY();
    ModPageWindow w (p);
    auto& editor = *w.editor;
    // The edits mark the preset modified a moment later.
    ASSERT_TRUE (pumpUntil ([this] { return p.presetName.toString().endsWith ("*"); }, 10000));
    auto& envelope = w.unit (0).mpePanel;
    auto& stepLfo = w.unit (0).pallikPanel;
    const auto envelopeFolder = folder.getChildFile ("envelope");
    const auto stepLfoFolder = folder.getChildFile ("steplfo");
    envelopeFolder.createDirectory();
    stepLfoFolder.createDirectory();
    envelope.presetFolder = envelopeFolder.getFullPathName();
    stepLfo.presetFolder = stepLfoFolder.getFullPathName();
    juce::String clipboard;
    envelope.readClipboard = [&clipboard] { return clipboard; };
    stepLfo.readClipboard = [&clipboard] { return clipboard; };
    editor.services.getTextFromClipboard = [&clipboard] { return clipboard; };
    p.setCurrentPresetPath (folder.getChildFile ("mine.zip").getFullPathName());
    envelope.presetNameValue = "Mine";
    stepLfo.presetName = "Mine";

    // The state text damaged the same ways: the real one for the unquoted
    // value (the opening quote of "scaler_mode" made a letter).
    const auto stateText = p.getStateAsText().toStdString();
    const auto stateContent = stateText.substr (stateText.find ("<seqblk1"), stateText.find ("<seqblk2") - stateText.find ("<seqblk1"));

    for (const auto& h : hostiles)
    {
        SCOPED_TRACE (h.name);
        auto stateBytes = h.make ("NOXDRAV2", stateContent);
        if (std::string (h.name) == "an attribute value without quotes")
        {
            stateBytes = stateText;
            stateBytes[stateBytes.find (" scaler_mode=\"") + 13] = 'x';
        }
        const auto before = settledState();
        const int applied = p.stateApplyCount.load();

        // The host's state, a preset archive and the main paste are refused
        // without a word.
        editor.hideMessageWindow();
        const auto blob = blobOfBytes (stateBytes);
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (p.stateApplyCount.load(), applied);
        expectUnchanged (before, "host state", h.name);

        // A preset archive, from the browser or a drop, is not made the
        // current preset.
        const auto archive = folder.getChildFile ("hostile.zip");
        archive.replaceWithData (storedArchive (stateBytes).getData(), storedArchive (stateBytes).getSize());
        editor.loadPresetFile (archive.getFullPathName());
        EXPECT_EQ (p.getCurrentPresetPath(), folder.getChildFile ("mine.zip").getFullPathName());
        EXPECT_EQ (p.stateApplyCount.load(), applied);
        expectUnchanged (before, "preset archive", h.name);

        // The main paste.
        if (! h.bytesOnly)
        {
            clipboard = asText (stateBytes);
            editor.pasteStateFromClipboard();
            EXPECT_EQ (p.stateApplyCount.load(), applied);
            expectUnchanged (before, "main paste", h.name);
        }
        EXPECT_EQ (message (editor), juce::String());

        // The envelope's file, reached by its arrow, and its paste, on its
        // page (only a page on show is in the editor).
        w.unit (0).tabs.setCurrentTabIndex (3);
        ASSERT_TRUE (pumpUntil ([&] { return envelope.isShowing(); }, 10000));
        const auto onEnvelopePage = settledState();
        const auto envelopeBytes = h.make ("mpe1", envelopeContent);
        const auto envelopeFile = envelopeFolder.getChildFile ("hostile.noxmpe");
        envelopeFile.replaceWithData (envelopeBytes.data(), envelopeBytes.size());
        editor.hideMessageWindow();
        envelope.currentPresetPath = envelopeFile.getFullPathName();
        envelope.stepPreset (true);
        EXPECT_EQ (message (editor), NoxMPE_PresetMenuHandler::loadFailedMessage) << "envelope file";
        EXPECT_EQ (envelope.presetNameValue.toString(), "Mine");
        expectUnchanged (onEnvelopePage, "envelope file", h.name);
        if (! h.bytesOnly)
        {
            clipboard = asText (envelopeBytes);
            envelope.handleMenuResult (NoxMPE_PresetMenuHandler::idPaste, nullptr);
            EXPECT_EQ (envelope.presetNameValue.toString(), "Mine");
            expectUnchanged (onEnvelopePage, "envelope paste", h.name);
        }

        // The step LFO's file from its menu, and its paste.
        w.unit (0).tabs.setCurrentTabIndex (2);
        ASSERT_TRUE (pumpUntil ([&] { return stepLfo.isShowing(); }, 10000));
        const auto onStepLfoPage = settledState();
        const auto stepLfoBytes = h.make ("pallik3", stepLfoContent);
        const auto stepLfoFile = stepLfoFolder.getChildFile ("hostile.noxpallik3");
        stepLfoFile.replaceWithData (stepLfoBytes.data(), stepLfoBytes.size());
        editor.hideMessageWindow();
        juce::PopupMenu menu;
        stepLfo.buildPresetMenu (menu);
        ASSERT_EQ (stepLfo.presetPaths.indexOf (stepLfoFile.getFullPathName()), 0);
        stepLfo.handleMenuResult (NoxPallik_PresetMenuHandler::idFirstPreset);
        EXPECT_EQ (message (editor), NoxMod2_PallikPanel::presetRefusedMessage) << "step LFO file";
        expectUnchanged (onStepLfoPage, "step LFO file", h.name);
        if (! h.bytesOnly)
        {
            editor.hideMessageWindow();
            clipboard = asText (stepLfoBytes);
            stepLfo.handleMenuResult (NoxPallik_PresetMenuHandler::idPaste);
            EXPECT_EQ (message (editor), NoxMod2_PallikPanel::presetRefusedMessage) << "step LFO paste";
            expectUnchanged (onStepLfoPage, "step LFO paste", h.name);
        }
        EXPECT_EQ (stepLfo.presetName.toString(), "Mine");

        // The settings file: set aside whole, and a new instance starts from
        // the defaults.
        const auto settings = PluginSettingState::settingsFileOptions().getDefaultFile();
        settings.getParentDirectory().deleteRecursively();
        settings.getParentDirectory().createDirectory();
        const auto settingsBytes = h.make ("PROPERTIES", settingsContent);
        settings.replaceWithData (settingsBytes.data(), settingsBytes.size());
        {
            Noxdrav2AudioProcessor fresh;
            EXPECT_EQ (fresh.getWindowSize(), std::make_pair (838, 497));
            EXPECT_EQ ((int) fresh.midiMapTree.getProperty ("midimap_tp"), 60);
        }
        const auto aside = settings.getParentDirectory().findChildFiles (juce::File::findFiles, false, "NOX-DRAV2.ini.unreadable*");
        ASSERT_EQ (aside.size(), 1);
        juce::MemoryBlock kept;
        aside[0].loadFileAsData (kept);
        EXPECT_TRUE (kept == juce::MemoryBlock (settingsBytes.data(), settingsBytes.size()));
        settings.getParentDirectory().deleteRecursively();
    }

    // The same readers still take their own well-formed texts.
    w.unit (0).tabs.setCurrentTabIndex (3);
    ASSERT_TRUE (pumpUntil ([&] { return envelope.isShowing(); }, 10000));
    const auto good = settledState();
    clipboard = "<mpe1 presetname=\"Other\">" + juce::String (envelopeContent) + "</mpe1>";
    envelope.handleMenuResult (NoxMPE_PresetMenuHandler::idPaste, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return ! (hostState (p) == good); }, 10000)) << "a good envelope paste loads";
}

TEST_F (OutsideInputScreen, ADamagedArchiveNeverBecomesTheCurrentPreset)
{
    auto editor = openEditor (p);
    ASSERT_NE (editor, nullptr);
    const auto mine = folder.getChildFile ("mine.zip");
    p.setCurrentPresetPath (mine.getFullPathName());
    const auto before = hostState (p);

    // A state that loads whole, stored in an archive whose entry then lost
    // one byte's worth of agreement with its checksum.
    Noxdrav2AudioProcessor other;
    auto archive = nox::presetarchive::buildArchive (other.getStateAsText(), "other.noxpreset");
    const std::string bytes (static_cast<const char*> (archive.getData()), archive.getSize());
    const auto at = bytes.find ("global_oct=\"");
    ASSERT_NE (at, std::string::npos);
    auto& digit = static_cast<char*> (archive.getData())[at + 12];
    digit = digit == '3' ? '4' : '3';
    const auto damaged = folder.getChildFile ("damaged.zip");
    damaged.replaceWithData (archive.getData(), archive.getSize());

    editor->loadPresetFile (damaged.getFullPathName());
    EXPECT_EQ (p.getCurrentPresetPath(), mine.getFullPathName());
    pumpMessages (20);
    EXPECT_TRUE (hostState (p) == before);

    // The archive as written loads and becomes the current preset.
    const auto intact = folder.getChildFile ("intact.zip");
    const auto good = nox::presetarchive::buildArchive (other.getStateAsText(), "other.noxpreset");
    intact.replaceWithData (good.getData(), good.getSize());
    editor->loadPresetFile (intact.getFullPathName());
    EXPECT_EQ (p.getCurrentPresetPath(), intact.getFullPathName());
}
