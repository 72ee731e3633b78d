# The VST3 wrapper from Debian's JUCE package, with our patches applied to a copy
# in the build folder. The plug-in's VST3 target compiles that copy instead of
# the package's file; the package itself is never modified. A patch that no
# longer applies (another JUCE version) stops the configuration.
#
# Patches: cmake/patches/vst3-wrapper-*.patch, paths relative to the
# juce_audio_plugin_client module folder ("a/VST3/juce_VST3_Wrapper.cpp").

set(_nox_client_dir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(_nox_wrapper_tu "${_nox_client_dir}/juce_audio_plugin_client_VST3.cpp")
if(NOT EXISTS "${_nox_client_dir}/VST3/juce_VST3_Wrapper.cpp" OR NOT EXISTS "${_nox_wrapper_tu}")
    message(FATAL_ERROR "JUCE's VST3 wrapper is not where JUCE 7.0.5 keeps it: ${_nox_client_dir}/VST3")
endif()

find_program(NOX_PATCH_PROGRAM patch)
if(NOT NOX_PATCH_PROGRAM)
    message(FATAL_ERROR "The 'patch' program is needed to patch JUCE's VST3 wrapper (Debian package 'patch').")
endif()

set(_nox_patched_client "${CMAKE_BINARY_DIR}/juce-patched/juce_audio_plugin_client")
set(_nox_patch_stage "${CMAKE_BINARY_DIR}/juce-patched/stage")
file(GLOB _nox_wrapper_patches "${CMAKE_SOURCE_DIR}/cmake/patches/vst3-wrapper-*.patch")
list(SORT _nox_wrapper_patches)

# Patched from a fresh copy every configuration, so a patch is never applied
# twice; the result replaces the build's copy only when it differs, so an
# unchanged wrapper is not compiled again.
file(REMOVE_RECURSE "${_nox_patch_stage}")
file(MAKE_DIRECTORY "${_nox_patch_stage}/VST3" "${_nox_patched_client}/VST3")
file(COPY "${_nox_client_dir}/VST3/juce_VST3_Wrapper.cpp" DESTINATION "${_nox_patch_stage}/VST3")
# The wrapper includes "../utility/..." relative to itself.
file(COPY "${_nox_client_dir}/utility" DESTINATION "${_nox_patched_client}")
file(COPY "${_nox_wrapper_tu}" DESTINATION "${_nox_patched_client}")

foreach(_nox_patch IN LISTS _nox_wrapper_patches)
    execute_process(
        COMMAND "${NOX_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch
                --reject-file=- -p1 -d "${_nox_patch_stage}" -i "${_nox_patch}"
        RESULT_VARIABLE _nox_patch_result
        OUTPUT_VARIABLE _nox_patch_output
        ERROR_VARIABLE _nox_patch_output)
    if(NOT _nox_patch_result EQUAL 0)
        message(FATAL_ERROR "The patch ${_nox_patch} no longer applies to JUCE's VST3 wrapper "
                            "(${_nox_client_dir}/VST3/juce_VST3_Wrapper.cpp):\n${_nox_patch_output}")
    endif()
    message(STATUS "JUCE VST3 wrapper: applied ${_nox_patch}")
endforeach()
file(COPY_FILE "${_nox_patch_stage}/VST3/juce_VST3_Wrapper.cpp" "${_nox_patched_client}/VST3/juce_VST3_Wrapper.cpp"
     ONLY_IF_DIFFERENT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${_nox_wrapper_patches} "${_nox_client_dir}/VST3/juce_VST3_Wrapper.cpp")

# JUCE's wrapper target carries the wrapper as an interface source; swap in the
# patched copy for every target that links it.
get_target_property(_nox_wrapper_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FIND _nox_wrapper_sources "${_nox_wrapper_tu}" _nox_wrapper_index)
if(_nox_wrapper_index EQUAL -1)
    message(FATAL_ERROR "juce_audio_plugin_client_VST3 does not list ${_nox_wrapper_tu} among its sources: "
                        "${_nox_wrapper_sources}")
endif()
list(REMOVE_AT _nox_wrapper_sources ${_nox_wrapper_index})
list(INSERT _nox_wrapper_sources ${_nox_wrapper_index} "${_nox_patched_client}/juce_audio_plugin_client_VST3.cpp")
set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${_nox_wrapper_sources}")
