# The VST3 wrapper from Debian's JUCE package with our patches: the plug-in's
# VST3 target compiles a patched copy instead of the package's file.
#
# Patches: cmake/patches/vst3-wrapper-*.patch, paths relative to the
# juce_audio_plugin_client module folder ("a/VST3/juce_VST3_Wrapper.cpp").
include(${CMAKE_CURRENT_LIST_DIR}/PatchedFrameworkCopy.cmake)

set(_nox_client_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(_nox_patched_client "${CMAKE_BINARY_DIR}/juce-patched/juce_audio_plugin_client")
file(GLOB _nox_wrapper_patches "${CMAKE_SOURCE_DIR}/cmake/patches/vst3-wrapper-*.patch")
nox_patched_framework_copy(
    NAME "JUCE's VST3 wrapper"
    MODULE "${_nox_client_dir}"
    DEST "${_nox_patched_client}"
    PATCHES ${_nox_wrapper_patches}
    FILES juce_audio_plugin_client_VST3.cpp VST3/juce_VST3_Wrapper.cpp)

# JUCE's wrapper target carries the wrapper as an interface source; swap in the
# patched copy for every target that links it.
nox_replace_interface_source(juce_audio_plugin_client_VST3
    "${_nox_client_dir}/juce_audio_plugin_client_VST3.cpp"
    "${_nox_patched_client}/juce_audio_plugin_client_VST3.cpp")
