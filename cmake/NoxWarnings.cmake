# Warnings for our own sources only; JUCE's module sources keep their own.
add_library(nox_warnings INTERFACE)
target_compile_options(nox_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)
