#pragma once

#include <cstddef>
#include <memory>

namespace juce
{
class XmlElement;
}

// Screening of state text before the framework's XML reader sees it. State
// text is outside input (host projects, shared presets, the clipboard), and
// the reader trusts it in two ways that a damaged text can break:
//  - its UTF-8 decoder steps over the continuation bytes a lead byte
//    announces without checking them, so a stray lead byte at the end walks
//    past the text's buffer;
//  - it recurses once per element level, so deep nesting exhausts the stack;
//  - a processing instruction ("<?...?>") inside an element followed by text
//    sends it into an endless loop;
//  - it expands entities declared in a document type block, nested ones too;
//  - it stops without an error at an attribute whose value is not quoted,
//    and an end tag of any name closes the open element, the rest of the
//    text then left unread: a damaged text would load in part.
// Every XML text the plug-in reads from outside (states, modulator presets
// and pastes, the settings file) goes through parse() below.
namespace nox::statescreen
{
// Deeper than any state this plug-in writes (which nests three levels).
constexpr int maxElementDepth = 64;

// Far more attributes than any state this plug-in writes has in an element
// below the root (some hundred) or in all (some ten thousand). Reading and
// saving work on a value tree's properties by name, which grows with the
// square of their number in one tree, and every new name is pooled, which
// grows with the square of the names: a hostile text with millions of them
// would stall the load for minutes.
constexpr size_t maxChildAttributes = 4096;
constexpr size_t maxAttributes = 131072;

// Well-formed UTF-8 over the whole range (a zero byte counts as a character):
// each character in its shortest form, no surrogates, nothing beyond U+10FFFF.
bool isValidUtf8 (const char* text, size_t size) noexcept;

// Element nesting depth, scanned without parsing; comments, CDATA,
// declarations and quoted attribute values are skipped as the reader skips
// them. Stops counting once past maxElementDepth.
int elementDepth (const char* text, size_t size) noexcept;

// True when an element below the root has more than maxChildAttributes
// attributes or all have more than maxAttributes (counted as the depth scan
// goes, each '=' outside quoted values as one).
bool hasTooManyAttributes (const char* text, size_t size) noexcept;

// True when a processing instruction follows the first element's start.
bool hasInstructionInsideElement (const char* text, size_t size) noexcept;

// True for any "<!" other than a comment or CDATA (DOCTYPE, ENTITY, ...).
bool hasDeclarationBlock (const char* text, size_t size) noexcept;

// True for a numeric character reference ("&#...;") that the framework's
// reader would turn into a value beyond U+10FFFF (or that is too garbled to
// tell): such a value is no character, and the framework's writer writes the
// largest of them back as a negative number, which reads back as other text.
bool hasBadCharacterReference (const char* text, size_t size) noexcept;

// True when the text, trailing white space aside, ends by closing the root
// element named tag ("</tag>"), or with "/>" when the root may be self-closed
// (it has no children). The reader accepts an element cut off before its end,
// so text cut short on its way (a partial paste or file) would otherwise load
// half a state.
bool closesRootElement (const char* text, size_t size, const char* tag, bool mayBeSelfClosed) noexcept;

// Non-empty, valid UTF-8, not nested deeper than maxElementDepth, without
// too many attributes, without processing instructions after the first
// element's start, without declaration blocks and without bad character
// references. Nothing this plug-in writes is refused.
bool isSafeToParse (const char* text, size_t size) noexcept;

// True when the text is one element that the framework's reader reads to its
// end: before it only white space, comments and processing instructions,
// after it only white space (and zero bytes); in it every start tag a name
// and attributes of the form name="value" or name='value' (white space
// around the '=' allowed), every element ended by "/>" or by an end tag of
// its own name, text, comments and CDATA sections between elements, and
// every '&' the start of a reference that ends in ';' (amp, quot, apos, lt,
// gt in any case, decimal or hexadecimal). Names are ASCII letters, digits
// and "_-:.". Anything else is refused, deeper nesting than maxElementDepth
// too. This is what the framework's writer and this plug-in's write.
bool isWellFormed (const char* text, size_t size) noexcept;

// The text read by the framework's reader when it passes isSafeToParse and
// isWellFormed and ends by closing its root element; nullptr otherwise.
std::unique_ptr<juce::XmlElement> parse (const char* text, size_t size);
} // namespace nox::statescreen
