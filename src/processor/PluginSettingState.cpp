#include "processor/PluginSettingState.h"

#include "core/StateText.h"
#include "processor/StateScreen.h"

#include <cmath>
#include <cstring>

#if ! JUCE_WINDOWS
 #include <cstdio>
 #include <sys/stat.h>
#endif

namespace
{
constexpr int defaultMapTranspose = 60;
constexpr int defaultMapSnapshot = 129;
constexpr int defaultMapTrigger = 48;
// Keys are note numbers; anything above 127 switches the function off, and 129
// is the largest value the map window writes.
constexpr int maxMapKey = 129;

// Far above what saveSettings writes (a dozen entries, some of them paths).
// The framework's reading of the file grows with the square of its entries.
constexpr juce::int64 maxSettingsBytes = 1 << 20;
constexpr int maxSettingsEntries = 1024;

// Whether anything is at the path, a link that leads nowhere included.
bool somethingAt (const juce::File& file)
{
#if JUCE_WINDOWS
    return file.exists();
#else
    struct stat info;
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
#endif
}

bool isRegularFile (const juce::File& file)
{
#if JUCE_WINDOWS
    return file.existsAsFile();
#else
    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
}

// The settings file is read by the framework, whose reader trusts it as it
// trusts any XML (see StateScreen.h) and which takes binary forms too. It
// may read only a regular file of a bounded size that holds the XML form,
// passes the state's screen and has a bounded number of entries.
bool isReadableSettingsFile (const juce::File& file)
{
    if (! isRegularFile (file) || file.getSize() > maxSettingsBytes)
        return false;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (ssize_t) maxSettingsBytes + 1);
    if ((juce::int64) bytes.getSize() > maxSettingsBytes)
        return false;
    const auto* text = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();
    // The framework's reader skips a byte order mark.
    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }
    const auto xml = nox::statescreen::parse (text, size);
    return xml != nullptr && xml->hasTagName ("PROPERTIES") && xml->getNumChildElements() <= maxSettingsEntries;
}

// Renames the file beside itself, so that nothing of it is lost and the
// defaults are used. False when it could not be moved.
bool setAside (const juce::File& file)
{
    const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling (false);
#if JUCE_WINDOWS
    return file.moveFileTo (aside);
#else
    return std::rename (file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0;
#endif
}

// The settings file is outside input: integers are read without overflow.
int settingInt (const juce::PropertiesFile& file, const juce::StringRef key, int fallback)
{
    return file.containsKey (key) ? nox::statetext::parseInt (file.getValue (key)) : fallback;
}
} // namespace

juce::File PluginSettingState::documentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

float PluginSettingState::clampScale (float s)
{
    if (! std::isfinite (s))
        return 1.0f;
    return juce::jlimit (minScaleFactor, maxScaleFactor, s);
}

PluginSettingState::PluginSettingState()
{
    pallikPresetFolder = documentsFolder().getChildFile ("Noxwerk/NOX-Pallik3").getFullPathName();
    corvelPresetFolder = documentsFolder().getChildFile ("Noxwerk/NOX-CORVEL2").getFullPathName();
}

PluginSettingState::~PluginSettingState()
{
    if (listening)
        midiMapTree.removeListener (this);
}

juce::PropertiesFile::Options PluginSettingState::settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "NOX-DRAV2";
    options.filenameSuffix = "ini";
    options.folderName = "Noxwerk";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::File PluginSettingState::getSettingsFile() const
{
    return settingsFileOptions().getDefaultFile();
}

void PluginSettingState::loadSettings()
{
    // A file that must not be read is set aside; when even that fails it is
    // left alone and never opened, and the defaults hold.
    const auto path = getSettingsFile();
    settingsFileUsable = ! somethingAt (path) || isReadableSettingsFile (path) || setAside (path);

    settingsStore.setStorageParameters (settingsFileOptions());
    auto* file = settingsFileUsable ? settingsStore.getUserSettings() : nullptr;

    juce::String folder = file != nullptr ? file->getValue ("presetLocation") : juce::String();
    presetFolder = folder.isNotEmpty() ? folder : documentsFolder().getChildFile ("Noxwerk/NOX-DRAV2").getFullPathName();

    if (file != nullptr)
    {
        const auto pallik = file->getValue ("presetLocation_pallik3");
        if (pallik.isNotEmpty())
            pallikPresetFolder = pallik;
        const auto corvel = file->getValue ("presetLocation_corvel2");
        if (corvel.isNotEmpty())
            corvelPresetFolder = corvel;

        openGlOn = file->getBoolValue ("openglonoff", false);

        // Sizes are kept within what the editor can show; a garbage entry reads
        // as 0 and falls back to the default.
        auto w = settingInt (*file, "window_width", defaultWindowWidth);
        auto h = settingInt (*file, "window_height", defaultWindowHeight);
        if (w <= 0 || h <= 0)
        {
            w = defaultWindowWidth;
            h = defaultWindowHeight;
        }
        w = juce::jlimit (1, 16384, w);
        h = juce::jlimit (1, 16384, h);
        windowScaleFactor = file->containsKey ("window_scalefactor")
                                ? clampScale ((float) nox::statetext::parseDouble (file->getValue ("window_scalefactor")))
                                : 1.0f;
        resizeRightCorner = file->getBoolValue ("resize_rightcorner", true);
        // Both dimensions are taken whenever either differs, so a stored height
        // is not lost behind an unchanged width.
        if (w != windowWidth || h != windowHeight)
        {
            windowWidth = w;
            windowHeight = h;
        }
        resizeWidthMode = file->getBoolValue ("resize_widthmode", false);
    }

    auto readKey = [file] (const char* key, int def) {
        const int v = file != nullptr ? settingInt (*file, key, def) : def;
        return juce::jlimit (0, maxMapKey, v);
    };
    midiMapTree.setProperty ("midimap_tp", readKey ("midimap_tp", defaultMapTranspose), nullptr);
    midiMapTree.setProperty ("midimap_bc", readKey ("midimap_bc", defaultMapSnapshot), nullptr);
    midiMapTree.setProperty ("midimap_trig", readKey ("midimap_trig", defaultMapTrigger), nullptr);

    if (! listening)
    {
        midiMapTree.addListener (this);
        listening = true;
    }
}

void PluginSettingState::saveSettings()
{
    auto* file = settingsFileUsable ? settingsStore.getUserSettings() : nullptr;
    if (file == nullptr)
        return;

    file->setValue ("presetLocation", presetFolder.toString());
    file->setValue ("presetLocation_pallik3", pallikPresetFolder);
    file->setValue ("presetLocation_corvel2", corvelPresetFolder);
    file->setValue ("openglonoff", openGlOn);
    const bool haveSize = windowWidth >= 1;
    file->setValue ("window_width", haveSize ? windowWidth : defaultWindowWidth);
    file->setValue ("window_height", haveSize ? windowHeight : defaultWindowHeight);
    file->setValue ("window_scalefactor", (double) clampScale (windowScaleFactor));
    file->setValue ("resize_rightcorner", resizeRightCorner);
    file->setValue ("resize_widthmode", resizeWidthMode);
    auto mapValue = [this] (const char* key, int def) {
        const auto v = midiMapTree.getProperty (key);
        return v.isVoid() ? def : (int) v;
    };
    file->setValue ("midimap_tp", mapValue ("midimap_tp", defaultMapTranspose));
    file->setValue ("midimap_bc", mapValue ("midimap_bc", defaultMapSnapshot));
    file->setValue ("midimap_trig", mapValue ("midimap_trig", defaultMapTrigger));
    file->saveIfNeeded();
}

void PluginSettingState::markPresetModified()
{
    const juce::ScopedLock sl (presetNameLock);
    auto name = presetName.toString();
    if (name.contains ("*"))
        return;
    if (name.isEmpty())
        name = "Preset";
    presetName = name + "*";
}

void PluginSettingState::choosePresetFolder()
{
    const auto start = juce::File (presetFolder.toString()).getParentDirectory();
    const juce::String title ("Select Preset Folder of NOX-DRAV2");

    auto onChosen = [this] (const juce::File& chosen) {
        if (chosen != juce::File() && chosen.getFullPathName().isNotEmpty())
        {
            presetFolder = chosen.getFullPathName();
            saveSettings();
        }
    };

    if (folderChooserFunction)
    {
        folderChooserFunction (title, start, onChosen);
        return;
    }

    folderChooser = std::make_unique<juce::FileChooser> (title, start, juce::String());
    folderChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                [onChosen] (const juce::FileChooser& chooser) { onChosen (chooser.getResult()); });
}

void PluginSettingState::setResizeWidthMode (bool on)
{
    if (on != resizeWidthMode)
    {
        resizeWidthMode = on;
        saveSettings();
    }
}

void PluginSettingState::setResizeRightCorner (bool on)
{
    if (on != resizeRightCorner)
    {
        resizeRightCorner = on;
        saveSettings();
    }
}

void PluginSettingState::setWindowScaleFactor (float factor)
{
    if (factor != windowScaleFactor || std::isnan (factor) || std::isnan (windowScaleFactor))
    {
        windowScaleFactor = factor;
        saveSettings();
    }
}

std::pair<int, int> PluginSettingState::getWindowSize() const
{
    if (windowWidth > 0)
        return { windowWidth, windowHeight };
    return { defaultWindowWidth, defaultWindowHeight };
}

void PluginSettingState::setWindowSize (int width, int height)
{
    if (width != windowWidth || height != windowHeight)
    {
        windowWidth = width;
        windowHeight = height;
    }
}
