// Every test process gets its own HOME and TMPDIR, so no test reads or writes a
// user's settings file or temporary files, and parallel test processes never
// share one. On Windows the user's folders come from the shell's folder
// settings, not from the environment, so there the process points the user's
// application data and documents folders at its own folder for its lifetime.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#if defined(_WIN32)
 #include <windows.h>
#endif

namespace
{
std::filesystem::path makeFreshHome()
{
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto candidate = base / ("noxtest-" + std::to_string (rd()) + "-" + std::to_string (rd()));
        std::error_code ec;
        if (std::filesystem::create_directory (candidate, ec))
            return candidate;
    }
    return {};
}

void setEnvironment (const char* name, const std::string& value)
{
#if defined(_WIN32)
    _putenv_s (name, value.c_str());
    SetEnvironmentVariableA (name, value.c_str());
#else
    setenv (name, value.c_str(), 1);
#endif
}

#if defined(_WIN32)
// The current user's shell folder settings for application data and documents,
// pointed at the test's folder and put back as they were when the test ends.
class ShellFolderRedirect
{
public:
    explicit ShellFolderRedirect (const std::filesystem::path& home)
    {
        if (RegCreateKeyExW (HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr)
            != ERROR_SUCCESS)
        {
            key = nullptr;
            return;
        }
        for (auto& f : folders)
        {
            DWORD size = sizeof (f.previous);
            DWORD type = 0;
            f.hadPrevious = RegQueryValueExW (key, f.name, nullptr, &type, reinterpret_cast<BYTE*> (f.previous), &size)
                            == ERROR_SUCCESS;
            f.previousType = type;
            f.previousSize = size;
            const auto target = (home / f.folder).wstring();
            std::filesystem::create_directories (home / f.folder);
            RegSetValueExW (key, f.name, 0, REG_SZ, reinterpret_cast<const BYTE*> (target.c_str()),
                            static_cast<DWORD> ((target.size() + 1) * sizeof (wchar_t)));
        }
    }

    ~ShellFolderRedirect()
    {
        if (key == nullptr)
            return;
        for (auto& f : folders)
        {
            if (f.hadPrevious)
                RegSetValueExW (key, f.name, 0, f.previousType, reinterpret_cast<const BYTE*> (f.previous), f.previousSize);
            else
                RegDeleteValueW (key, f.name);
        }
        RegCloseKey (key);
    }

    ShellFolderRedirect (const ShellFolderRedirect&) = delete;
    ShellFolderRedirect& operator= (const ShellFolderRedirect&) = delete;

private:
    static constexpr const wchar_t* keyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    struct Folder
    {
        const wchar_t* name;
        const wchar_t* folder;
        bool hadPrevious = false;
        DWORD previousType = 0, previousSize = 0;
        wchar_t previous[1024] {};
    };
    Folder folders[3] { { L"AppData", L"AppData" }, { L"Local AppData", L"LocalAppData" }, { L"Personal", L"Documents" } };
    HKEY key = nullptr;
};
#endif
} // namespace

int main (int argc, char** argv)
{
    const auto home = makeFreshHome();
    if (! home.empty())
    {
        const auto tmp = home / "tmp";
        std::filesystem::create_directories (tmp);
        setEnvironment ("HOME", home.string());
        setEnvironment ("TMPDIR", tmp.string());
        setEnvironment ("XDG_CONFIG_HOME", (home / ".config").string());
#if defined(_WIN32)
        setEnvironment ("TMP", tmp.string());
        setEnvironment ("TEMP", tmp.string());
#endif
    }

    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
#if defined(_WIN32)
        std::unique_ptr<ShellFolderRedirect> redirect;
        if (! home.empty())
            redirect = std::make_unique<ShellFolderRedirect> (home);
#endif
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
