#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

// A value tree's properties by position. The tree keeps them as one array of
// name/value entries and a lookup by name walks that array from its start, so
// reading or setting every property of a tree by name grows with the square of
// their number (the records' snapshot trees hold up to 131 each). The first
// and the last entry are found by name once; when both sit where an array of
// entries puts them, every entry is read by position. Otherwise (no
// properties, or a last name that is also an earlier one) valid() is false
// and callers use the lookups by name.
namespace nox::treeproperties
{
class Entries
{
public:
    using Entry = juce::NamedValueSet::NamedValue;

    explicit Entries (const juce::ValueTree& tree) : count (tree.getNumProperties())
    {
        if (count <= 0)
            return;
        const auto* firstValue = tree.getPropertyPointer (tree.getPropertyName (0));
        if (firstValue == nullptr)
            return;
        const auto* candidate = reinterpret_cast<const Entry*> (reinterpret_cast<const char*> (firstValue) - valueOffset());
        const auto* lastValue = tree.getPropertyPointer (tree.getPropertyName (count - 1));
        if (lastValue == &candidate[count - 1].value && candidate[0].name == tree.getPropertyName (0))
            first = candidate;
    }

    bool valid() const noexcept { return first != nullptr; }
    int size() const noexcept { return count; }
    const Entry& operator[] (int index) const noexcept { return first[index]; }

private:
    static std::ptrdiff_t valueOffset() noexcept
    {
        static const std::ptrdiff_t offset = [] {
            const Entry e;
            return reinterpret_cast<const char*> (&e.value) - reinterpret_cast<const char*> (&e);
        }();
        return offset;
    }

    int count = 0;
    const Entry* first = nullptr;
};

// Sets properties of one tree in the order its entries hold them, as
// ValueTree::setProperty does (no change, no message when the value is already
// there with the same type), looking at the entry after the last one set
// first: a tree whose properties are set in their own order costs one
// comparison per unchanged property.
class OrderedSetter
{
public:
    explicit OrderedSetter (juce::ValueTree& treeToSet) : tree (treeToSet), entries (treeToSet) {}

    void set (const juce::Identifier& name, const juce::var& value)
    {
        if (entries.valid())
        {
            const int at = find (name);
            if (at >= 0 && entries[at].value.equalsWithSameType (value))
            {
                next = at + 1;
                return;
            }
        }
        tree.setProperty (name, value, nullptr);
        // A new property, or a listener told of the change, may have moved the
        // entries; find them again and carry on after the one just set.
        entries = Entries (tree);
        next = entries.valid() ? find (name) + 1 : 0;
    }

private:
    int find (const juce::Identifier& name) const noexcept
    {
        if (next < entries.size() && entries[next].name == name)
            return next;
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return i;
        return -1;
    }

    juce::ValueTree& tree;
    Entries entries;
    int next = 0;
};
} // namespace nox::treeproperties
