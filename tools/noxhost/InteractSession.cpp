/*
 * Runs the plug-in live with its editor open while another process steers it through numbered
 * files in a control folder. One loop alternates between pumping messages, collecting the player's
 * events and answering the next command file, so commands run one at a time on the thread that
 * drives the editor. A quit command or a termination signal ends the loop, after which the player
 * is stopped and the requested state, MIDI and text outputs are written.
 */
#include "InteractSession.h"

#include "MessagePump.h"

#include "EditorSnapshot.h"
#include "EditorWindow.h"
#include "RealtimePlayer.h"

#include <atomic>
#include <cmath>
#include <csignal>
#include <iostream>

namespace noxhost
{
namespace
{
// The signal handler does nothing but set this flag; the session loop polls it between message
// rounds and does the real shutdown outside the handler.
std::atomic<bool> quitSignalled { false };

extern "C" void onQuitSignal (int) { quitSignalled.store (true); }

// The command files are read by another process that polls for them, so each
// appears complete or not at all.
void writeAtomically (const juce::File& file, const juce::String& text)
{
    // The temporary name differs at both ends, as in ".done-1.part", so a reader looking for
    // "done-1" does not match it before the move.
    const auto temp = file.getSiblingFile ("." + file.getFileName() + ".part");
    if (! temp.replaceWithText (text, false, false, "\n") || ! temp.moveFileTo (file))
        throw HostError ("cannot write " + file.getFullPathName().toStdString());
}

juce::File pathArgument (const juce::String& text)
{
    // Surrounding quotes are dropped and a relative path is taken from the working directory, not
    // from the control folder; an absolute path is kept as it is.
    const auto path = text.trim().unquoted();
    if (path.isEmpty())
        throw UsageError ("the command needs a path");
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

class Session
{
public:
    Session (LoadedPlugin& p, const InteractOptions& o)
        : plugin (p), options (o), player (p.getInstance(), o.play, o.input)
    {
        events.reserve (1 << 16);
    }

    // The ready file is written only once the window is open, so a client that waits for it can
    // rely on the editor being on screen. The player is already running by then.
    int run()
    {
        std::signal (SIGTERM, onQuitSignal);
        std::signal (SIGINT, onQuitSignal);

        player.start();
        window = std::make_unique<HostedEditorWindow> (plugin.getInstance(), 0, 0);
        window->open (30000);
        writeReady();

        // Command and reply share a number: cmd-1 is answered by done-1, then cmd-2 is looked for.
        // The number moves on only after the reply is written, and a failed command uses up its
        // number too.
        int next = 1;
        while (! quitRequested && ! quitSignalled.load())
        {
            nox::host::pumpMessages (15);
            player.collect (events);

            const auto commandFile = options.controlFolder.getChildFile ("cmd-" + juce::String (next));
            if (! commandFile.existsAsFile())
                continue;

            // The file is read once, as soon as it exists, so the client has to make it appear
            // with its full content.
            const auto line = commandFile.loadFileAsString().trim();
            juce::String reply = "ok";
            try
            {
                reply = runCommand (line);
            }
            catch (const std::exception& e)
            {
                // Line breaks in the message become spaces, which keeps an error reply on one
                // line. The session carries on after a failed command.
                reply = juce::String ("error ") + juce::String (e.what()).replaceCharacters ("\r\n", "  ");
            }
            writeAtomically (options.controlFolder.getChildFile ("done-" + juce::String (next)), reply);
            ++next;
        }

        return finish();
    }

private:
    // These bounds are those at start-up and are not written again; the size command reports the
    // current ones.
    void writeReady()
    {
        const auto bounds = window->getEditorScreenBounds();
        juce::String text;
        text << "window " << juce::String (window->getWindowId()) << "\n"
             << "x " << bounds.getX() << "\n"
             << "y " << bounds.getY() << "\n"
             << "width " << bounds.getWidth() << "\n"
             << "height " << bounds.getHeight() << "\n";
        writeAtomically (options.controlFolder.getChildFile ("ready"), text);
    }

    juce::String runCommand (const juce::String& line)
    {
        // Only the first space separates name and argument, so "screenshot my shot.png" gives the
        // path "my shot.png" even without quotes.
        const auto name = line.upToFirstOccurrenceOf (" ", false, false).trim();
        const auto rest = line.fromFirstOccurrenceOf (" ", false, false).trim();

        if (name == "quit")
        {
            // The loop still writes this reply before it ends, so the client sees it before the
            // output files are written.
            quitRequested = true;
            return "ok";
        }
        if (name == "wait-idle")
        {
            window->waitIdle();
            return "ok";
        }
        if (name == "size")
        {
            window->waitIdle();
            const auto b = window->getEditorScreenBounds();
            return "width " + juce::String (b.getWidth()) + " height " + juce::String (b.getHeight()) + " x "
                 + juce::String (b.getX()) + " y " + juce::String (b.getY());
        }
        if (name == "position")
            return "samples " + juce::String (player.getPlayedSamples());
        if (name == "transport")
            return transport (rest);
        if (name == "screenshot")
        {
            const auto png = pathArgument (rest);
            window->waitIdle();
            writePng (window->capture (10000), png);
            return "ok";
        }
        if (name == "save-state")
        {
            plugin.saveState (pathArgument (rest));
            return "ok";
        }
        throw UsageError ("unknown command \"" + name.toStdString() + "\"");
    }

    // "transport stop" or "transport play [quarter note]" (default 0); the
    // reply names the sample at which the change took effect.
    juce::String transport (const juce::String& args)
    {
        // Empty arguments give no words, and words[0] is then an empty string that the next check
        // rejects. Two spaces in a row yield an empty word, which counts towards the size.
        const auto words = juce::StringArray::fromTokens (args, " ", "");
        const auto what = words[0];
        if (what != "stop" && what != "play")
            throw UsageError ("transport needs \"stop\" or \"play\"");
        if (what == "stop" && words.size() != 1)
            throw UsageError ("transport stop takes no position");
        if (words.size() > 2)
            throw UsageError ("transport play takes one position");

        double ppq = 0.0;
        if (words.size() == 2)
        {
            const auto text = words[1];
            ppq = text.getDoubleValue();
            // Signs and exponents are refused: "4.5" passes, while "-1", "1e3" and "1.2.3" do not.
            if (! text.containsOnly ("0123456789.") || text.indexOfChar ('.') != text.lastIndexOfChar ('.')
                || ! std::isfinite (ppq))
                throw UsageError ("bad quarter note \"" + text.toStdString() + "\"");
        }
        const auto at = player.changeTransport (what == "play", ppq, 10000);
        if (at < 0)
            throw HostError ("the audio thread did not take the transport change");
        return "samples " + juce::String (at);
    }

    int finish()
    {
        // Stopping comes before the last collect, so the events and the sample count written below
        // belong to the finished run.
        player.stop();
        player.collect (events);

        auto written = options.play;
        written.playedSamples = player.getPlayedSamples();
        // A started bar counts as a whole one: with bars of 96000 samples, 240000 played samples
        // make 2.5, hence 3. Nothing played still gives 1, and the inner minimum avoids a division
        // by zero.
        written.bars = juce::jmax (1, (int) std::ceil ((double) written.playedSamples
                                                       / (double) juce::jmax ((juce::int64) 1, barLengthInSamples (written))));

        int exitCode = 0;
        // The first output that fails skips those after it and turns the exit code to 1, but the
        // window is still closed and the summary printed.
        try
        {
            if (options.outState)
                plugin.saveState (*options.outState);
            if (options.outMid)
                writeMidiFile (*options.outMid, events, written);
            if (options.outTxt)
                writeEventList (*options.outTxt, events, written);
        }
        catch (const std::exception& e)
        {
            std::cerr << "noxhost: error: " << e.what() << "\n";
            exitCode = 1;
        }

        window.reset();
        if (player.getDroppedEvents() > 0)
            std::cerr << "noxhost: " << player.getDroppedEvents() << " events could not be kept\n";
        std::cerr << "noxhost: played " << written.playedSamples << " samples, " << events.size() << " events out\n";
        return exitCode;
    }

    // Both are held by reference, so the caller's plug-in and options must outlive the session.
    LoadedPlugin& plugin;
    const InteractOptions& options;
    RealtimePlayer player;
    std::unique_ptr<HostedEditorWindow> window;
    std::vector<TimedEvent> events;
    bool quitRequested = false;
};
} // namespace

int runInteractSession (LoadedPlugin& plugin, const InteractOptions& options)
{
    Session session (plugin, options);
    return session.run();
}
} // namespace noxhost
