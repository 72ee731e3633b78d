// JUCE's VST3 hosting, compiled here for our host and the test hosts only. The
// plug-in's library compiles JUCE's audio processors module without it, so the
// shipped module holds no hosting code.
//
// JUCE's module source compiles the hosting code after the platform headers it
// needs (native headers on Windows, X11 on Linux); these switches ask JUCE's
// headers for them, and must come before the first JUCE header.
#define JUCE_CORE_INCLUDE_NATIVE_HEADERS 1
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#define JUCE_GUI_BASICS_INCLUDE_SCOPED_THREAD_DPI_AWARENESS_SETTER 1

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#if ! JUCE_PLUGINHOST_VST3
 #error "NoxHosting is compiled with JUCE_PLUGINHOST_VST3=1"
#endif

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
 #include <sys/utsname.h>
 #undef KeyPress
#endif

namespace juce
{
// The hosting code releases a plug-in's objects on the message thread through
// this helper, which JUCE's module source defines beside it: run at once on
// the message thread, otherwise posted there and waited for.
template <typename Callback>
void callOnMessageThread (Callback&& callback)
{
    if (MessageManager::getInstance()->existsAndIsLockedByCurrentThread())
    {
        callback();
        return;
    }

    WaitableEvent done;
    MessageManager::callAsync ([&callback, &done]
                               {
                                   callback();
                                   done.signal();
                               });
    done.wait();
}
} // namespace juce

// The hosting code keeps its parameter values in JUCE's flag caches.
#include <juce_audio_processors/utilities/juce_FlagCache.h>
#include <juce_audio_processors/format_types/juce_VST3PluginFormat.cpp>
