# 32-bit MinGW only: JUCE 7.0.5 emulates __uuidof there with a template of its
# own, which its accessibility code cannot specialise ("specialization of
# UUIDGetter in different namespace"), although MinGW-w64 provides __uuidof
# for 32-bit as it does for 64-bit. Our patch lets 32-bit MinGW take the
# 64-bit path. As with the VST3 wrapper, the patch goes into a copy in the build
# folder: the copied juce_core.h and juce_core.cpp include the patched header
# beside them and every other file from the package's module folder. The
# package itself is never modified; a patch that no longer applies stops the
# configuration.
#
# Patches: cmake/patches/juce-core-*.patch, paths relative to the juce_core
# module folder ("a/native/juce_win32_ComSmartPtr.h").

set(_nox_core_dir "${JUCE_MODULES_DIR}/juce_core")
set(_nox_core_header "native/juce_win32_ComSmartPtr.h")
foreach(_nox_f juce_core.h juce_core.cpp ${_nox_core_header})
    if(NOT EXISTS "${_nox_core_dir}/${_nox_f}")
        message(FATAL_ERROR "JUCE's core module is not as JUCE 7.0.5 has it: ${_nox_core_dir}/${_nox_f} is missing")
    endif()
endforeach()
if(NOT NOX_PATCH_PROGRAM)
    find_program(NOX_PATCH_PROGRAM patch REQUIRED)
endif()

set(_nox_core_root "${CMAKE_BINARY_DIR}/juce-patched-core")
set(_nox_core_copy "${_nox_core_root}/juce_core")
set(_nox_core_stage "${CMAKE_BINARY_DIR}/juce-patched/core-stage")
file(GLOB _nox_core_patches "${CMAKE_SOURCE_DIR}/cmake/patches/juce-core-*.patch")
list(SORT _nox_core_patches)

file(REMOVE_RECURSE "${_nox_core_stage}")
file(MAKE_DIRECTORY "${_nox_core_stage}/native" "${_nox_core_copy}/native")
file(COPY "${_nox_core_dir}/${_nox_core_header}" DESTINATION "${_nox_core_stage}/native")
foreach(_nox_patch IN LISTS _nox_core_patches)
    execute_process(
        COMMAND "${NOX_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch
                --reject-file=- -p1 -d "${_nox_core_stage}" -i "${_nox_patch}"
        RESULT_VARIABLE _nox_patch_result
        OUTPUT_VARIABLE _nox_patch_output
        ERROR_VARIABLE _nox_patch_output)
    if(NOT _nox_patch_result EQUAL 0)
        message(FATAL_ERROR "The patch ${_nox_patch} no longer applies to JUCE's core module "
                            "(${_nox_core_dir}):\n${_nox_patch_output}")
    endif()
    message(STATUS "JUCE core module: applied ${_nox_patch}")
endforeach()

# The copies of juce_core.h and juce_core.cpp: each relative include names the
# package's file by its full path, except the patched header and the copied
# juce_core.h, which are found beside the copies.
foreach(_nox_f juce_core.h juce_core.cpp)
    file(READ "${_nox_core_dir}/${_nox_f}" _nox_text)
    string(REGEX REPLACE "#include \"([^\"]+)\"" "#include \"${_nox_core_dir}/\\1\"" _nox_text "${_nox_text}")
    string(REPLACE "#include \"${_nox_core_dir}/${_nox_core_header}\"" "#include \"${_nox_core_header}\"" _nox_text "${_nox_text}")
    string(REPLACE "#include \"${_nox_core_dir}/juce_core.h\"" "#include \"juce_core.h\"" _nox_text "${_nox_text}")
    file(WRITE "${_nox_core_stage}/${_nox_f}" "${_nox_text}")
    file(COPY_FILE "${_nox_core_stage}/${_nox_f}" "${_nox_core_copy}/${_nox_f}" ONLY_IF_DIFFERENT)
endforeach()
file(COPY_FILE "${_nox_core_stage}/${_nox_core_header}" "${_nox_core_copy}/${_nox_core_header}" ONLY_IF_DIFFERENT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${_nox_core_patches} "${_nox_core_dir}/juce_core.h" "${_nox_core_dir}/juce_core.cpp"
    "${_nox_core_dir}/${_nox_core_header}")

# <juce_core/juce_core.h> finds the copy first in every target of the build.
include_directories(BEFORE "${_nox_core_root}")

get_target_property(_nox_core_sources juce_core INTERFACE_SOURCES)
list(FIND _nox_core_sources "${_nox_core_dir}/juce_core.cpp" _nox_core_index)
if(_nox_core_index EQUAL -1)
    message(FATAL_ERROR "juce_core does not list ${_nox_core_dir}/juce_core.cpp among its sources: ${_nox_core_sources}")
endif()
list(REMOVE_AT _nox_core_sources ${_nox_core_index})
list(INSERT _nox_core_sources ${_nox_core_index} "${_nox_core_copy}/juce_core.cpp")
set_target_properties(juce_core PROPERTIES INTERFACE_SOURCES "${_nox_core_sources}")
