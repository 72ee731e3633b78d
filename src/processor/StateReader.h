#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <utility>
#include <vector>

// A reader for state text in the forms this plug-in writes (the binary
// state's single line and the wrapped text of presets and the clipboard). The
// framework's reader pools every attribute name it meets, which for the six
// thousand of a state costs more than everything else a load does; this one
// pools each distinct name once.
//
// It takes only a plain subset of XML: an optional standard declaration,
// elements with double-quoted attributes, the five named entities in lower
// case and decimal character references, white space between elements, and
// nothing after the root element but white space. For such text its result is
// what the framework's reader followed by a conversion to value trees gives.
// Any other text (comments, text content, other entities, a name twice in one
// child element, binary "base64:" attributes, a zero byte) is declined, and
// the caller uses the framework's reader instead.
namespace nox::statereader
{
struct ReadState
{
    juce::String tag;
    // The root's attributes, in order.
    std::vector<std::pair<juce::String, juce::String>> attributes;
    // The root's children as value trees, with their tags as written.
    std::vector<std::pair<juce::String, juce::ValueTree>> children;
};

// True when text is in the subset above; out then holds the root element.
bool read (const char* text, size_t size, ReadState& out);
} // namespace nox::statereader
