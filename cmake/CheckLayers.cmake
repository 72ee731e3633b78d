# Fails when a source folder includes a folder above it. The folders are
# layers, lowest first: each may include itself and the ones before it. The
# editor (gui) sits above them all; only the processor, which creates it, may
# include it. Inside gui the toolkit is lowest, the pages (sequencer,
# modulators) sit on it, and the editor, which builds the pages, is highest:
# the toolkit includes no other gui folder and the pages no editor header.
#   cmake -DNOX_SOURCE_DIR=<src> -P CheckLayers.cmake
set(_layers core modulation engine processor)

if(NOT IS_DIRECTORY "${NOX_SOURCE_DIR}")
    message(FATAL_ERROR "CheckLayers: NOX_SOURCE_DIR is not a folder: '${NOX_SOURCE_DIR}'")
endif()

set(_violations "")

# Adds every include of a folder named by _above_pattern (a regular
# expression alternative of folder paths) made in _folder.
macro(_nox_check_folder _folder _above_pattern)
    file(GLOB_RECURSE _files "${NOX_SOURCE_DIR}/${_folder}/*.h" "${NOX_SOURCE_DIR}/${_folder}/*.cpp")
    foreach(_file IN LISTS _files)
        file(STRINGS "${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${_above_pattern})/")
        foreach(_line IN LISTS _includes)
            file(RELATIVE_PATH _rel "${NOX_SOURCE_DIR}" "${_file}")
            string(STRIP "${_line}" _line)
            list(APPEND _violations "  ${_rel}: ${_line}")
        endforeach()
    endforeach()
endmacro()

list(LENGTH _layers _count)
math(EXPR _last "${_count} - 1")
foreach(_index RANGE ${_last})
    list(GET _layers ${_index} _layer)
    set(_above "")
    if(_index LESS _last)
        math(EXPR _next "${_index} + 1")
        foreach(_i RANGE ${_next} ${_last})
            list(GET _layers ${_i} _upper)
            list(APPEND _above ${_upper})
        endforeach()
    endif()
    if(NOT _layer STREQUAL "processor")
        list(APPEND _above gui)
    endif()
    list(JOIN _above "|" _above_pattern)
    _nox_check_folder(${_layer} "${_above_pattern}")
endforeach()

_nox_check_folder(gui/toolkit "gui/editor|gui/sequencer|gui/modulators")
_nox_check_folder(gui/sequencer "gui/editor")
_nox_check_folder(gui/modulators "gui/editor")

if(_violations)
    list(JOIN _violations "\n" _report)
    message(FATAL_ERROR "Includes upward across the layers ${_layers} (lowest first), "
                        "or inside gui across toolkit, pages (sequencer, modulators), editor:\n${_report}")
endif()
message(STATUS "Layers ${_layers}, and in gui toolkit, pages, editor: every folder includes only itself and the ones below it")
