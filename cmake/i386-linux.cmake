# 32-bit x86 Linux build from the same sources, with Debian's multiarch :i386 packages.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i386)
# SSE2 arithmetic as in the 64-bit build (and as 32-bit Windows compilers
# default to), instead of the x87 unit whose excess precision would let the
# two modules round timing values differently.
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/lib/i386-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(JUCE_TARGET_ARCHITECTURE i386)
# The 32-bit test processes run with the i686 personality, so `uname -m`
# inside them names the 32-bit machine (JUCE's VST3 host picks the bundle's
# Contents/<machine>-linux folder by it). ctest and test discovery go through it.
set(CMAKE_CROSSCOMPILING_EMULATOR setarch i686)
