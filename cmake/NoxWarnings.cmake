# Warnings for our own sources only; JUCE's module sources keep their own.
# The one list serves the plug-in's sources and every executable of ours.
set(NOX_WARNING_FLAGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)
option(NOX_WARNINGS_AS_ERRORS "Treat warnings in our own sources as errors (the test command sets it)" OFF)
if(NOX_WARNINGS_AS_ERRORS)
    list(APPEND NOX_WARNING_FLAGS -Werror)
endif()

add_library(nox_warnings INTERFACE)
target_compile_options(nox_warnings INTERFACE ${NOX_WARNING_FLAGS})
