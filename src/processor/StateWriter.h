#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Writes state text straight from the state's attributes and value trees,
// byte for byte as the framework's XmlElement writer would write the same
// element, without building the element first: with some fifteen hundred
// attributes on the root, building it costs many times more than writing it
// (each attribute set walks all the ones before it).
namespace nox::statewriter
{
// The root element's attributes in order, then its children.
struct StateContent
{
    std::vector<std::pair<juce::String, juce::String>> attributes;
    std::vector<juce::ValueTree> children;
};

// Text of numbers as the framework writes them in state text; repeated values
// (most of a state is defaults, and most of it is the same from one save to
// the next) are formatted once. A text depends on the number alone, so one
// set of texts serves every save; it is emptied when it holds maxTexts.
class NumberTexts
{
public:
    static constexpr size_t maxTexts = 1 << 14;

    // The reference holds until the next call.
    const juce::String& ofDouble (double value);

private:
    std::unordered_map<juce::uint64, juce::String> doubles;
};

enum class Layout
{
    // The binary state's form: header, one space, the element on one line.
    singleLine,
    // toString()'s form: header, CR LF line ends, indented children,
    // attributes wrapped after 60 columns, a final line end.
    wrapped
};

// The text of the root element tag with content, laid out as the framework's
// writeTo/toString does with the given layout.
std::string writeState (const juce::String& tag, const StateContent& content, Layout layout, NumberTexts& numbers);
} // namespace nox::statewriter
