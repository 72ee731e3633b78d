// Every test process gets its own HOME and TMPDIR, so no test reads or writes a
// user's settings file or temporary files, and parallel test processes never
// share one.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
std::string makeFreshHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "noxtest-XXXXXX").string();
    if (mkdtemp (pattern.data()) == nullptr)
        return {};
    return pattern;
}
} // namespace

int main (int argc, char** argv)
{
    const auto home = makeFreshHome();
    if (! home.empty())
    {
        const auto tmp = home + "/tmp";
        std::filesystem::create_directories (tmp);
        setenv ("HOME", home.c_str(), 1);
        setenv ("TMPDIR", tmp.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    }

    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        result = RUN_ALL_TESTS();
    }

    if (! home.empty())
    {
        std::error_code ec;
        std::filesystem::remove_all (home, ec);
    }
    return result;
}
