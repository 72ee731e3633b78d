#pragma once

// Settings files that the framework's own reading would crash on, hang on,
// block on or take minutes over, shared by the settings tests and the
// creation benchmark.
#include "processor/PluginSettingState.h"

#include <string>

#if ! defined(_WIN32)
 #include <sys/stat.h>
#endif

namespace nox::test::damagedsettings
{
enum class Kind
{
    none,           // no file
    normal,         // what the plug-in writes
    deep,           // 30,000 nested elements
    instruction,    // a processing instruction inside an element, text after it
    fifo,           // a named pipe in the file's place
    manyEntries,    // 200,000 entries
    manySmall,      // 20,000 entries, smaller than the size cap
    binary,         // the framework's compressed binary form, 200,000 entries
};

inline const char* nameOf (Kind kind)
{
    switch (kind)
    {
        case Kind::none: return "no file";
        case Kind::normal: return "normal";
        case Kind::deep: return "30,000 nested elements";
        case Kind::instruction: return "processing instruction";
        case Kind::fifo: return "FIFO";
        case Kind::manyEntries: return "200,000 entries";
        case Kind::manySmall: return "20,000 small entries";
        case Kind::binary: return "compressed binary";
    }
    return "";
}

inline juce::File settingsFile()
{
    return PluginSettingState::settingsFileOptions().getDefaultFile();
}

// Empties the settings folder (set-aside copies included) and puts a file of
// the kind in place. False when this system cannot make it (a FIFO on
// Windows).
inline bool writeSettings (Kind kind)
{
    const auto file = settingsFile();
    file.getParentDirectory().deleteRecursively();
    file.getParentDirectory().createDirectory();
    const auto entries = [] (int n, const char* value) {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
        for (int i = 0; i < n; ++i)
            text += "  <VALUE name=\"key" + std::to_string (i) + "\" val=\"" + value + "\"/>\n";
        return text + "</PROPERTIES>\n";
    };
    std::string text;
    switch (kind)
    {
        case Kind::none: return true;
        case Kind::normal:
            text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                   "  <VALUE name=\"presetLocation\" val=\"/tmp/presets\"/>\n  <VALUE name=\"window_width\" val=\"838\"/>\n"
                   "  <VALUE name=\"window_height\" val=\"497\"/>\n  <VALUE name=\"midimap_tp\" val=\"60\"/>\n</PROPERTIES>\n";
            break;
        case Kind::deep:
        {
            std::string open, close;
            for (int i = 0; i < 30000; ++i)
            {
                open += "<a>";
                close += "</a>";
            }
            text = "<PROPERTIES><VALUE name=\"window_width\" val=\"1200\">" + open + close + "</VALUE></PROPERTIES>";
            break;
        }
        case Kind::instruction:
            text = "<?xml version=\"1.0\"?><PROPERTIES><?xml version=\"1.0\"?>`text<VALUE name=\"window_width\" val=\"1200\"/></PROPERTIES>";
            break;
        case Kind::fifo:
#if defined(_WIN32)
            return false;
#else
            return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
#endif
        case Kind::manyEntries: text = entries (200000, "1200"); break;
        case Kind::manySmall: text = entries (20000, ""); break;
        case Kind::binary:
        {
            juce::FileOutputStream out (file);
            if (! out.openedOk())
                return false;
            out.writeInt ((int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P'));
            juce::GZIPCompressorOutputStream zipped (out, 9);
            zipped.writeInt (200000);
            for (int i = 0; i < 200000; ++i)
            {
                zipped.writeString ("key" + juce::String (i));
                zipped.writeString ("window_width_" + juce::String (i));
            }
            return true;
        }
    }
    return file.replaceWithData (text.data(), text.size());
}
} // namespace nox::test::damagedsettings
