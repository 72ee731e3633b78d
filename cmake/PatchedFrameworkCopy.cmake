# Our patches of framework files go into copies in the build folder; the
# package's own files are never modified. A patch that no longer applies (another
# JUCE version) stops the configuration.
#
# nox_patched_framework_copy(
#     NAME <what, for messages>
#     MODULE <the package's module folder>
#     DEST <the folder the copies go to, laid out like MODULE>
#     PATCHES <patch files, paths relative to MODULE: "a/VST3/juce_VST3_Wrapper.cpp">
#     FILES <the files to copy, relative to MODULE>)
#
# Every quoted include of a copy that names a file beside it in the package is
# turned into that package file's full path, unless that file is one of the
# copies too. So a copy never includes a second copy of an unpatched framework
# header: compilers that tell files apart by their path (clang) would take it
# for another file and define everything in it twice.
function(nox_patched_framework_copy)
    cmake_parse_arguments(PARSE_ARGV 0 _arg "" "NAME;MODULE;DEST" "PATCHES;FILES")
    if(NOT NOX_PATCH_PROGRAM)
        find_program(NOX_PATCH_PROGRAM patch)
    endif()
    if(NOT NOX_PATCH_PROGRAM)
        message(FATAL_ERROR "The 'patch' program is needed to patch ${_arg_NAME} (Debian package 'patch').")
    endif()
    foreach(_file IN LISTS _arg_FILES)
        if(NOT EXISTS "${_arg_MODULE}/${_file}")
            message(FATAL_ERROR "${_arg_NAME} is not as JUCE 7.0.5 has it: ${_arg_MODULE}/${_file} is missing")
        endif()
    endforeach()

    # Patched from fresh copies every configuration, so a patch is never applied
    # twice; a result replaces the build's copy only when it differs, so an
    # unchanged copy is not compiled again.
    set(_stage "${_arg_DEST}.stage")
    file(REMOVE_RECURSE "${_stage}")
    foreach(_file IN LISTS _arg_FILES)
        get_filename_component(_dir "${_file}" DIRECTORY)
        file(MAKE_DIRECTORY "${_stage}/${_dir}")
        file(COPY "${_arg_MODULE}/${_file}" DESTINATION "${_stage}/${_dir}")
    endforeach()
    list(SORT _arg_PATCHES)
    foreach(_patch IN LISTS _arg_PATCHES)
        execute_process(
            COMMAND "${NOX_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch
                    --reject-file=- -p1 -d "${_stage}" -i "${_patch}"
            RESULT_VARIABLE _result
            OUTPUT_VARIABLE _output
            ERROR_VARIABLE _output)
        if(NOT _result EQUAL 0)
            message(FATAL_ERROR "The patch ${_patch} no longer applies to ${_arg_NAME} (${_arg_MODULE}):\n${_output}")
        endif()
        message(STATUS "${_arg_NAME}: applied ${_patch}")
    endforeach()

    foreach(_file IN LISTS _arg_FILES)
        get_filename_component(_dir "${_file}" DIRECTORY)
        file(READ "${_stage}/${_file}" _text)
        string(REGEX MATCHALL "#include \"[^\"]+\"" _includes "${_text}")
        list(REMOVE_DUPLICATES _includes)
        foreach(_include IN LISTS _includes)
            string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" _named "${_include}")
            if(_dir)
                set(_target "${_dir}/${_named}")
            else()
                set(_target "${_named}")
            endif()
            cmake_path(NORMAL_PATH _target)
            if(_target IN_LIST _arg_FILES OR NOT EXISTS "${_arg_MODULE}/${_target}")
                continue()
            endif()
            string(REPLACE "${_include}" "#include \"${_arg_MODULE}/${_target}\"" _text "${_text}")
        endforeach()
        file(WRITE "${_stage}/${_file}" "${_text}")
        file(MAKE_DIRECTORY "${_arg_DEST}/${_dir}")
        file(COPY_FILE "${_stage}/${_file}" "${_arg_DEST}/${_file}" ONLY_IF_DIFFERENT)
        list(APPEND _depends "${_arg_MODULE}/${_file}")
    endforeach()
    file(REMOVE_RECURSE "${_stage}")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_arg_PATCHES} ${_depends})
endfunction()

# Replaces one source of a framework target's interface sources by another.
function(nox_replace_interface_source target old new)
    get_target_property(_sources ${target} INTERFACE_SOURCES)
    list(FIND _sources "${old}" _index)
    if(_index EQUAL -1)
        message(FATAL_ERROR "${target} does not list ${old} among its sources: ${_sources}")
    endif()
    list(REMOVE_AT _sources ${_index})
    list(INSERT _sources ${_index} "${new}")
    set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${_sources}")
endfunction()
