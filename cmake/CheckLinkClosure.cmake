# Fails the configuration when a target reaches one of the named libraries
# through its links, directly or through any library it links.
#
#   nox_check_link_closure(<target> <forbidden library names...>)
#
# JUCE's modules are interface libraries whose sources compile into every
# target that links them, so a module a library must not use would still link:
# the closure of its links is what keeps it out. The check runs at the end of
# the configuration, after every link of the target is known. Names match
# with or without the "juce::" namespace.
function(nox_check_link_closure target)
    cmake_language(EVAL CODE "
        cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
            CALL _nox_check_link_closure_now [[${target}]] ${ARGN})")
endfunction()

function(_nox_check_link_closure_now target)
    set(_forbidden ${ARGN})
    set(_seen "")
    # Each queue entry is "<item>|<path of targets that led to it>".
    get_target_property(_direct ${target} LINK_LIBRARIES)
    if(NOT _direct)
        set(_direct "")
    endif()
    set(_queue "")
    foreach(_item IN LISTS _direct)
        list(APPEND _queue "${_item}|${target}")
    endforeach()
    set(_found "")
    while(_queue)
        list(POP_FRONT _queue _entry)
        string(FIND "${_entry}" "|" _bar REVERSE)
        string(SUBSTRING "${_entry}" 0 ${_bar} _item)
        math(EXPR _after "${_bar} + 1")
        string(SUBSTRING "${_entry}" ${_after} -1 _path)
        # Links made from another folder carry markers; $<LINK_ONLY:x> is x.
        if(_item MATCHES "^::@")
            continue()
        endif()
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _item "${_item}")
        foreach(_name IN LISTS _forbidden)
            if(_item MATCHES "(^|[:$<>,;])${_name}($|[>,;])")
                list(APPEND _found "  ${_path} -> ${_item}")
            endif()
        endforeach()
        if(NOT TARGET "${_item}" OR _item IN_LIST _seen)
            continue()
        endif()
        list(APPEND _seen "${_item}")
        get_target_property(_aliased "${_item}" ALIASED_TARGET)
        if(_aliased)
            set(_real "${_aliased}")
        else()
            set(_real "${_item}")
        endif()
        get_target_property(_next "${_real}" INTERFACE_LINK_LIBRARIES)
        if(_next)
            foreach(_n IN LISTS _next)
                list(APPEND _queue "${_n}|${_path} -> ${_item}")
            endforeach()
        endif()
    endwhile()
    if(_found)
        list(REMOVE_DUPLICATES _found)
        list(JOIN _found "\n" _report)
        list(JOIN _forbidden ", " _names)
        message(FATAL_ERROR "${target} must link none of ${_names}, but its links reach:\n${_report}")
    endif()
    list(JOIN _forbidden ", " _names)
    message(STATUS "${target} links none of ${_names}")
endfunction()
