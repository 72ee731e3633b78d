# 32-bit MinGW only: JUCE 7.0.5 emulates __uuidof there with a template of its
# own, which its accessibility code cannot specialise ("specialization of
# UUIDGetter in different namespace"), although MinGW-w64 provides __uuidof
# for 32-bit as it does for 64-bit. Our patch lets 32-bit MinGW take the
# 64-bit path. The copied juce_core.h and juce_core.cpp include the patched
# header beside them and every other file from the package's module folder.
#
# Patches: cmake/patches/juce-core-*.patch, paths relative to the juce_core
# module folder ("a/native/juce_win32_ComSmartPtr.h").
include(${CMAKE_CURRENT_LIST_DIR}/PatchedFrameworkCopy.cmake)

set(_nox_core_dir "${JUCE_MODULES_DIR}/juce_core")
set(_nox_core_root "${CMAKE_BINARY_DIR}/juce-patched-core")
file(GLOB _nox_core_patches "${CMAKE_SOURCE_DIR}/cmake/patches/juce-core-*.patch")
nox_patched_framework_copy(
    NAME "JUCE's core module"
    MODULE "${_nox_core_dir}"
    DEST "${_nox_core_root}/juce_core"
    PATCHES ${_nox_core_patches}
    FILES juce_core.h juce_core.cpp native/juce_win32_ComSmartPtr.h)

# <juce_core/juce_core.h> finds the copy first in every target of the build.
include_directories(BEFORE "${_nox_core_root}")
nox_replace_interface_source(juce_core "${_nox_core_dir}/juce_core.cpp" "${_nox_core_root}/juce_core/juce_core.cpp")
