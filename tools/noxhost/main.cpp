// noxhost: a small command-line VST3 host. It loads a built bundle through
// JUCE's VST3 hosting, as a DAW does, and prints the factory facts and the
// parameter list, plays bars with a moving play head and writes what the
// plug-in generates, saves and loads states, takes editor screenshots, and
// plays in real time with the editor open for tests that drive it.
#include "EditorSnapshot.h"
#include "InteractSession.h"
#include "PlaySession.h"
#include "PluginLoader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>
#include <map>
#include <set>

namespace noxhost
{
namespace
{
// Printed to standard output for the help command and to standard error after a usage error. The
// option lists here are separate from the tables the subcommands hand to Arguments, so a new
// option has to be added in both places.
constexpr const char* usageText =
    "usage:\n"
    "  noxhost info <bundle>\n"
    "  noxhost params <bundle>\n"
    "  noxhost play <bundle> [--bars N] [--bpm B] [--rate SR] [--block BS] [--loop START END]\n"
    "               [--midi-in file.mid | --notes t:note:vel:len,...] [--state file] [--set index=value]...\n"
    "               [--out-mid out.mid] [--out-txt out.txt]\n"
    "  noxhost save-state <bundle> <file> [--state file] [--set index=value]...\n"
    "  noxhost load-state <bundle> <file>\n"
    "  noxhost screenshot <bundle> <out.png> [--width W --height H] [--state file] [--settle ms]\n"
    "  noxhost interact <bundle> --control dir [--state file] [--set index=value]... [--bpm B] [--rate SR]\n"
    "               [--block BS] [--loop START END] [--notes t:note:vel:len,...]\n"
    "               [--out-state file] [--out-mid out.mid] [--out-txt out.txt]\n"
    "\n"
    "  <bundle> is a NOX-DRAV2.vst3 folder. play defaults: 4 bars, 120 bpm, 48000 Hz, 512-sample blocks;\n"
    "  loop points and note times are in quarter notes; --set takes the value in the parameter's own\n"
    "  units (0..N for stepped parameters). play writes at least one of --out-mid and --out-txt.\n"
    "  interact plays in real time with the editor open until it reads the command \"quit\" from the\n"
    "  control folder (or gets SIGTERM/SIGINT); the README describes its control files.\n";

// Options and positional arguments of one subcommand.
class Arguments
{
public:
    // Splits the words from index `first` on into positional arguments and options. `valueCounts`
    // lists the options a subcommand knows and how many words each one takes; those words are
    // taken as they come, even when they begin with "--". An unknown option, a repeated one not
    // listed in `repeatable`, or one with too few words after it throws UsageError.
    Arguments (const juce::StringArray& args, int first, const std::map<juce::String, int>& valueCounts,
               const std::set<juce::String>& repeatable)
    {
        for (int i = first; i < args.size(); ++i)
        {
            const auto& a = args[i];
            if (! a.startsWith ("--"))
            {
                positional.add (a);
                continue;
            }
            const auto spec = valueCounts.find (a);
            if (spec == valueCounts.end())
                throw UsageError ("unknown option " + a.toStdString());
            if (options.count (a) != 0 && repeatable.count (a) == 0)
                throw UsageError ("option " + a.toStdString() + " given twice");
            // i + count is the index of the last value needed. With 6 words and "--loop" at index
            // 4, 4 + 2 = 6 is past the end, because just one word follows.
            if (i + spec->second >= args.size())
                throw UsageError ("option " + a.toStdString() + " needs " + std::to_string (spec->second) + " value(s)");
            // Creates the entry on first use and returns the existing one for a repeatable option,
            // so its values pile up in command-line order.
            auto& values = options[a];
            // Moves the outer loop's index too, so the values are not looked at again as options
            // or positional arguments.
            for (int k = 0; k < spec->second; ++k)
                values.add (args[++i]);
        }
    }

    // Call this before indexing `positional`: it makes sure that exactly `count` entries are
    // there. `what` goes into the error message.
    void expectPositional (int count, const char* what) const
    {
        if (positional.size() != count)
            throw UsageError (std::string ("expected ") + what);
    }

    bool has (const juce::String& name) const { return options.count (name) != 0; }

    // An option that was not given yields an empty list, so callers can loop over the result
    // without asking has() first.
    juce::StringArray values (const juce::String& name) const
    {
        const auto it = options.find (name);
        return it == options.end() ? juce::StringArray() : it->second;
    }

    // StringArray returns an empty string for an index out of range, so an absent option reads as
    // empty text.
    juce::String value (const juce::String& name, int index = 0) const { return values (name)[index]; }

    // Returns `fallback` unchecked when the option is absent; the limits, both inclusive, apply to
    // a given value alone. `index` picks the word for options that take several, such as the END
    // of "--loop".
    double number (const juce::String& name, double fallback, double min, double max, int index = 0) const
    {
        if (! has (name))
            return fallback;
        const auto text = value (name, index).trim();
        // getDoubleValue reads as far as it can and gives 0 for plain text, so "12abc" would pass
        // as 12 without this check on the characters.
        if (text.isEmpty() || ! text.containsOnly ("0123456789.-+eE") || ! text.containsAnyOf ("0123456789"))
            throw UsageError ("option " + name.toStdString() + " needs a number, got \"" + text.toStdString() + "\"");
        const auto v = text.getDoubleValue();
        // The character check lets large exponents through, so a value that overflows to infinity
        // is refused here.
        if (! std::isfinite (v) || v < min || v > max)
            throw UsageError ("option " + name.toStdString() + " must lie in " + juce::String (min).toStdString()
                              + ".." + juce::String (max).toStdString());
        return v;
    }

    // Goes through number(), so "1e3" is accepted as 1000 while "2.5" is refused. The int limits
    // keep the final cast in range.
    int integer (const juce::String& name, int fallback, int min, int max) const
    {
        const auto v = number (name, fallback, min, max);
        if (v != std::floor (v))
            throw UsageError ("option " + name.toStdString() + " needs a whole number");
        return (int) v;
    }

    // Filled in command-line order, with the option words left out; the subcommands take entry 0
    // as the bundle.
    juce::StringArray positional;

private:
    // A key is present exactly when the option was given, which is what has() relies on.
    std::map<juce::String, juce::StringArray> options;
};

// Resolves a relative path against the working directory; getChildFile returns an absolute path as
// it is.
juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

void out (const juce::String& line) { std::cout << line.toStdString() << '\n'; }

const char* yesNo (bool b) { return b ? "yes" : "no"; }

// Leaves out the parameters that the hosting wrapper adds, so the result can be lower than the
// size of the instance's list. runInfo prints both figures.
int countPluginParameters (LoadedPlugin& plugin)
{
    int n = 0;
    for (auto* p : plugin.getInstance().getParameters())
        if (! plugin.isWrapperParameter (*p))
            ++n;
    return n;
}

// Words 0 and 1 are the program and the command, so parsing starts at 2. The empty tables make any
// option an error.
int runInfo (const juce::StringArray& args)
{
    Arguments a (args, 2, {}, {});
    a.expectPositional (1, "info <bundle>");
    LoadedPlugin plugin (a.positional[0], 48000.0, 512);
    const auto& d = plugin.getDescription();
    auto& p = plugin.getInstance();

    out ("name: " + d.name);
    out ("vendor: " + d.manufacturerName);
    out ("category: " + d.category);
    out ("version: " + d.version);
    out ("format: " + d.pluginFormatName);
    // The explicit String is needed because two plain C strings can't be joined with +.
    out (juce::String ("instrument: ") + yesNo (d.isInstrument));
    out ("inputs: " + juce::String (d.numInputChannels));
    out ("outputs: " + juce::String (d.numOutputChannels));
    out ("input buses: " + juce::String (p.getBusCount (true)));
    out ("output buses: " + juce::String (p.getBusCount (false)));
    // Buses are numbered from 1 in the output but from 0 in the call.
    for (int i = 0; i < p.getBusCount (false); ++i)
        if (auto* bus = p.getBus (false, i))
            out ("output bus " + juce::String (i + 1) + ": " + bus->getName() + ", "
                 + juce::String (bus->getNumberOfChannels()) + " channels");
    out (juce::String ("midi in: ") + yesNo (p.acceptsMidi()));
    out (juce::String ("midi out: ") + yesNo (p.producesMidi()));
    out ("parameters: " + juce::String (p.getParameters().size()));
    out ("plug-in parameters: " + juce::String (countPluginParameters (plugin)));
    out ("bundle: " + d.fileOrIdentifier);
    return 0;
}

// Prints one tab-separated line per parameter after a header that starts with "#". The index is
// the position in the instance's full list, wrapper parameters included, and the last column tells
// the two kinds apart.
int runParams (const juce::StringArray& args)
{
    Arguments a (args, 2, {}, {});
    a.expectPositional (1, "params <bundle>");
    LoadedPlugin plugin (a.positional[0], 48000.0, 512);

    out ("# index\tname\tdefault\tdefault text\tsteps\tautomatable\towner");
    const auto& params = plugin.getInstance().getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        const auto* p = params[i];
        // JUCE parameter values are normalised to 0..1, so the default is printed both as that
        // number and as the text the parameter makes of it.
        const auto def = p->getDefaultValue();
        out (juce::String (i) + "\t" + p->getName (1024) + "\t" + juce::String (def, 6) + "\t" + p->getText (def, 1024)
             + "\t" + (p->isDiscrete() ? juce::String (p->getNumSteps()) : juce::String ("continuous"))
             + "\t" + yesNo (p->isAutomatable())
             + "\t" + (plugin.isWrapperParameter (*p) ? "wrapper" : "plug-in"));
    }
    return 0;
}

// The state goes in first and the assignments follow in command-line order, so "--set" overrides
// what the file holds. Without either option the plug-in is left as loaded.
void applyStateAndAssignments (LoadedPlugin& plugin, const Arguments& a)
{
    if (a.has ("--state"))
        plugin.loadState (fileArgument (a.value ("--state")));
    for (const auto& assignment : a.values ("--set"))
        plugin.applyAssignment (assignment);
}

// Shared by `play` and `interact`. The values already in `options` serve as fallbacks, so an
// option that was not given keeps its default. Call it before parsing notes, which is handed the
// same options.
void parseTransport (const Arguments& a, PlayOptions& options)
{
    options.bpm = a.number ("--bpm", options.bpm, 1.0, 999.0);
    options.sampleRate = a.number ("--rate", options.sampleRate, 8000.0, 384000.0);
    options.blockSize = a.integer ("--block", options.blockSize, 1, 8192);
    if (a.has ("--loop"))
    {
        options.loop = true;
        options.loopStartPpq = a.number ("--loop", 0.0, 0.0, 1.0e6, 0);
        options.loopEndPpq = a.number ("--loop", 0.0, 0.0, 1.0e6, 1);
        // An empty loop is refused too: "--loop 4 4" fails, "--loop 4 8" passes.
        if (options.loopEndPpq <= options.loopStartPpq)
            throw UsageError ("--loop END must be after START");
    }
}

// Checks the options before loading the plug-in, so a usage mistake found here costs no load. The
// same options then drive the loading, the input conversion, the playing and the writing, so they
// must not change after parseTransport.
int runPlay (const juce::StringArray& args)
{
    Arguments a (args, 2,
                 { { "--bars", 1 }, { "--bpm", 1 }, { "--rate", 1 }, { "--block", 1 }, { "--loop", 2 },
                   { "--midi-in", 1 }, { "--notes", 1 }, { "--state", 1 }, { "--set", 1 },
                   { "--out-mid", 1 }, { "--out-txt", 1 } },
                 { "--set" });
    a.expectPositional (1, "play <bundle> [options]");

    PlayOptions options;
    options.bars = a.integer ("--bars", options.bars, 1, 10000);
    parseTransport (a, options);
    if (a.has ("--midi-in") && a.has ("--notes"))
        throw UsageError ("give either --midi-in or --notes, not both");
    if (! a.has ("--out-mid") && ! a.has ("--out-txt"))
        throw UsageError ("play needs --out-mid and/or --out-txt");

    std::vector<TimedEvent> input;
    // Note times are given in quarter notes, so the tempo and rate have to be parsed by now.
    if (a.has ("--notes"))
        input = parseNoteList (a.value ("--notes"), options);

    LoadedPlugin plugin (a.positional[0], options.sampleRate, options.blockSize);
    if (a.has ("--midi-in"))
        input = readMidiInput (fileArgument (a.value ("--midi-in")), options);
    // Has to come before play(), so that the first block already runs with the requested state and
    // values.
    applyStateAndAssignments (plugin, a);

    const auto events = play (plugin.getInstance(), options, input);

    // Both files are written from the same event list, so asking for the two together does not
    // play twice.
    if (a.has ("--out-mid"))
        writeMidiFile (fileArgument (a.value ("--out-mid")), events, options);
    if (a.has ("--out-txt"))
        writeEventList (fileArgument (a.value ("--out-txt")), events, options);

    // The summary goes to standard error, which keeps it apart from the output on standard output.
    std::cerr << "noxhost: played " << options.bars << " bars, " << events.size() << " events out\n";
    return 0;
}

// "--state" and "--set" are applied before saving, so an existing state can be loaded, altered and
// written to a new file.
int runSaveState (const juce::StringArray& args)
{
    Arguments a (args, 2, { { "--state", 1 }, { "--set", 1 } }, { "--set" });
    a.expectPositional (2, "save-state <bundle> <file> [--state file] [--set index=value]...");
    LoadedPlugin plugin (a.positional[0], 48000.0, 512);
    applyStateAndAssignments (plugin, a);
    plugin.saveState (fileArgument (a.positional[1]));
    return 0;
}

// Loads the file and lists the plug-in's own parameters that now differ from their defaults. The
// comparison is with the defaults, not with the values before loading, so a parameter the state
// sets to its default is not listed.
int runLoadState (const juce::StringArray& args)
{
    Arguments a (args, 2, {}, {});
    a.expectPositional (2, "load-state <bundle> <file>");
    LoadedPlugin plugin (a.positional[0], 48000.0, 512);
    plugin.loadState (fileArgument (a.positional[1]));

    // What the loaded state changed, as the host now sees the parameters.
    out ("# index\tname\tvalue text\tdefault text");
    const auto& params = plugin.getInstance().getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        const auto* p = params[i];
        if (plugin.isWrapperParameter (*p))
            continue;
        const auto v = p->getValue();
        const auto def = p->getDefaultValue();
        // The values are normalised floats, so tiny rounding differences are ignored: 0.5 against
        // 0.5000001 counts as equal, 0.5 against 0.51 is listed.
        if (std::abs (v - def) > 1.0e-6f)
            out (juce::String (i) + "\t" + p->getName (1024) + "\t" + p->getText (v, 1024) + "\t" + p->getText (def, 1024));
    }
    return 0;
}

// A size must be given whole or not at all, and this is checked before the plug-in is loaded.
// State and assignments are applied before the editor is captured, so the picture shows them.
int runScreenshot (const juce::StringArray& args)
{
    Arguments a (args, 2, { { "--width", 1 }, { "--height", 1 }, { "--state", 1 }, { "--settle", 1 } }, {});
    a.expectPositional (2, "screenshot <bundle> <out.png> [--width W --height H]");
    if (a.has ("--width") != a.has ("--height"))
        throw UsageError ("give --width and --height together");

    SnapshotOptions options;
    // The fallback 0 lies below the allowed minimum of 1, so a 0 in the options can only mean that
    // no size was given.
    options.width = a.integer ("--width", 0, 1, 8192);
    options.height = a.integer ("--height", 0, 1, 8192);
    options.settleMs = a.integer ("--settle", options.settleMs, 0, 60000);

    LoadedPlugin plugin (a.positional[0], 48000.0, 512);
    applyStateAndAssignments (plugin, a);
    saveEditorSnapshot (plugin.getInstance(), fileArgument (a.positional[1]), options);
    return 0;
}

// Gathers everything the session needs into InteractOptions before the plug-in is loaded, then
// hands over to runInteractSession, whose result becomes the exit code.
int runInteract (const juce::StringArray& args)
{
    Arguments a (args, 2,
                 { { "--control", 1 }, { "--state", 1 }, { "--set", 1 }, { "--bpm", 1 }, { "--rate", 1 },
                   { "--block", 1 }, { "--loop", 2 }, { "--notes", 1 }, { "--out-state", 1 }, { "--out-mid", 1 },
                   { "--out-txt", 1 } },
                 { "--set" });
    a.expectPositional (1, "interact <bundle> --control dir [options]");
    // A blank value is refused as well, since fileArgument would turn an empty path into the
    // working directory itself.
    if (! a.has ("--control") || a.value ("--control").trim().isEmpty())
        throw UsageError ("interact needs --control dir");

    InteractOptions options;
    parseTransport (a, options.play);
    if (a.has ("--notes"))
        options.input = parseNoteList (a.value ("--notes"), options.play);
    options.controlFolder = fileArgument (a.value ("--control"));
    // Outputs that were not asked for keep an empty File.
    if (a.has ("--out-state")) options.outState = fileArgument (a.value ("--out-state"));
    if (a.has ("--out-mid")) options.outMid = fileArgument (a.value ("--out-mid"));
    if (a.has ("--out-txt")) options.outTxt = fileArgument (a.value ("--out-txt"));

    // createDirectory returns a Result, and ! on it means failure. This is a HostError rather than
    // a UsageError, so the usage text is not printed.
    if (! options.controlFolder.isDirectory() && ! options.controlFolder.createDirectory())
        throw HostError ("cannot create the control folder " + options.controlFolder.getFullPathName().toStdString());

    // The plug-in is prepared with the same rate and block size that the session's play options
    // carry.
    LoadedPlugin plugin (a.positional[0], options.play.sampleRate, options.play.blockSize);
    applyStateAndAssignments (plugin, a);
    return runInteractSession (plugin, options);
}

// Picks the subcommand by the word after the program name and returns the exit code. Each
// subcommand gets the full argument list and skips those two words itself.
int run (const juce::StringArray& args)
{
    if (args.size() < 2)
        throw UsageError ("no command given");

    const auto& command = args[1];
    if (command == "--help" || command == "-h" || command == "help")
    {
        // Help that was asked for is a success: it goes to standard output and returns 0, unlike
        // the usage text after an error.
        std::cout << usageText;
        return 0;
    }
    if (command == "info") return runInfo (args);
    if (command == "params") return runParams (args);
    if (command == "play") return runPlay (args);
    if (command == "save-state") return runSaveState (args);
    if (command == "load-state") return runLoadState (args);
    if (command == "screenshot") return runScreenshot (args);
    if (command == "interact") return runInteract (args);
    throw UsageError ("unknown command \"" + command.toStdString() + "\"");
}
} // namespace
} // namespace noxhost

int main (int argc, char* argv[])
{
    juce::StringArray args;
    // The conversion is explicit because String's plain char constructor is meant for ASCII text,
    // and paths may hold other characters.
    for (int i = 0; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Sets up JUCE's message manager, which plug-ins and editors need. It is declared outside the
    // try block so that it outlives every plug-in that run() creates, even when an exception
    // unwinds the stack.
    juce::ScopedJuceInitialiser_GUI juceInit;
    try
    {
        return noxhost::run (args);
    }
    catch (const noxhost::UsageError& e)
    {
        // Exit code 2 marks a wrong command line, and the usage text follows the message.
        std::cerr << "noxhost: " << e.what() << "\n" << noxhost::usageText;
        return 2;
    }
    catch (const noxhost::HostError& e)
    {
        // Exit code 1 marks a command that was understood but failed, so the usage text would not
        // help.
        std::cerr << "noxhost: error: " << e.what() << "\n";
        return 1;
    }
    catch (const std::exception& e)
    {
        // Takes standard exceptions that the handlers above did not, such as a failed allocation,
        // so they also end with a message and code 1.
        std::cerr << "noxhost: error: " << e.what() << "\n";
        return 1;
    }
}
