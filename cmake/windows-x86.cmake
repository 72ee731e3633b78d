# 32-bit Windows build from the same sources with Debian's MinGW-w64.
set(NOX_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR X86)
# SSE2 arithmetic as in the 64-bit builds, so that timing values round the same.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
# GCC decorates the 32-bit stdcall export as GetPluginFactory@0; hosts look the
# factory up by its plain name.
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-Wl,--kill-at")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--kill-at")
include("${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake")
