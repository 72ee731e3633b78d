# Shared part of the Windows cross toolchains: Debian's MinGW-w64 compilers with
# the posix thread model (std::thread and std::mutex need it), everything linked
# static so that the module and the executables need no MinGW runtime DLLs, and
# the static image libraries scripts/build-windows-deps.sh builds for the target.
# Expects NOX_MINGW_TRIPLET set by the including toolchain file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER "${NOX_MINGW_TRIPLET}-gcc-posix")
set(CMAKE_CXX_COMPILER "${NOX_MINGW_TRIPLET}-g++-posix")
set(CMAKE_RC_COMPILER "${NOX_MINGW_TRIPLET}-windres")
set(CMAKE_AR "/usr/bin/${NOX_MINGW_TRIPLET}-gcc-ar-posix" CACHE FILEPATH "")
set(CMAKE_RANLIB "/usr/bin/${NOX_MINGW_TRIPLET}-gcc-ranlib-posix" CACHE FILEPATH "")

if(DEFINED ENV{NOX_WINDOWS_DEPS})
    set(_nox_windows_deps "$ENV{NOX_WINDOWS_DEPS}/${NOX_MINGW_TRIPLET}")
else()
    get_filename_component(_nox_windows_deps "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/${NOX_MINGW_TRIPLET}" ABSOLUTE)
endif()
if(NOT EXISTS "${_nox_windows_deps}/.complete")
    message(FATAL_ERROR "The Windows image libraries are missing in ${_nox_windows_deps}: run scripts/setup.sh")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${_nox_windows_deps}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_FIND_ROOT_PATH "/usr/${NOX_MINGW_TRIPLET}" "${_nox_windows_deps}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -static")
string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -static")
string(APPEND CMAKE_MODULE_LINKER_FLAGS_INIT " -static")

# The test executables, their discovery and ctest run through wine (in one of
# several prefixes when scripts/run-windows-tests.sh runs tests in parallel).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-slot.sh")
