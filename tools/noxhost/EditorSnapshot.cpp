/*
 * Turns an open plug-in editor into a PNG file in two stages. The first opens the editor in a
 * window, lets it settle and grabs its pixels. The second writes the image to a sibling file and
 * moves that onto the requested name, so a failed encode leaves an earlier PNG untouched.
 */
#include "EditorSnapshot.h"

#include "EditorWindow.h"
#include "PluginLoader.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace noxhost
{
void writePng (const juce::Image& image, const juce::File& png)
{
    if (! image.isValid())
        throw HostError ("the editor could not be captured");

    const auto temp = png.getSiblingFile (png.getFileName() + ".part");
    // A JUCE file stream appends to an existing file, so a leftover part file would end up in
    // front of the new data.
    temp.deleteFile();
    {
        juce::FileOutputStream out (temp);
        juce::PNGImageFormat format;
        if (! out.openedOk() || ! format.writeImageToStream (image, out))
            throw HostError ("cannot write PNG: " + png.getFullPathName().toStdString());
        // Buffered bytes may reach the disk only here, so a write failure can first show in the
        // status after the flush.
        out.flush();
        if (out.getStatus().failed())
            throw HostError ("cannot write PNG: " + png.getFullPathName().toStdString());
    }
    if (! temp.moveFileTo (png))
        throw HostError ("cannot write PNG: " + png.getFullPathName().toStdString());
}

void saveEditorSnapshot (juce::AudioPluginInstance& plugin, const juce::File& png, const SnapshotOptions& options)
{
    juce::Image image;
    {
        HostedEditorWindow window (plugin, options.width, options.height);
        window.open (30000);
        if (options.settleMs > 0)
        {
            const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) options.settleMs;
            pumpUntil ([until] { return juce::Time::getMillisecondCounter() >= until; }, options.settleMs + 1000);
        }
        window.waitIdle();
        image = window.capture (10000);
    }
    writePng (image, png);
}
} // namespace noxhost
