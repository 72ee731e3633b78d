#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstddef>

// A value tree's properties by position. The tree keeps them as one array of
// name/value entries and a lookup by name walks that array from its start, so
// reading or setting every property of a tree by name grows with the square of
// their number (the records' snapshot trees hold up to 131 each). The first
// entry is found by name, and (once) the last: when both sit where an array of
// entries puts them, every entry is read by position. Otherwise valid() is
// false and callers use the lookups by name.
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
        const auto firstName = tree.getPropertyName (0);
        const auto* firstValue = tree.getPropertyPointer (firstName);
        if (firstValue == nullptr)
            return;
        const auto* candidate = reinterpret_cast<const Entry*> (reinterpret_cast<const char*> (firstValue) - valueOffset());
        if (candidate[0].name != firstName)
            return;
        // Where the entries sit is the same for every tree: once one tree
        // with more than one entry showed it, the rest need not show it again.
        if (count > 1 && ! layoutShown().load (std::memory_order_acquire))
        {
            if (tree.getPropertyPointer (tree.getPropertyName (count - 1)) != &candidate[count - 1].value)
                return;
            layoutShown().store (true, std::memory_order_release);
        }
        first = candidate;
    }

    bool valid() const noexcept { return first != nullptr; }
    int size() const noexcept { return count; }
    const Entry& operator[] (int index) const noexcept { return first[index]; }

private:
    static std::atomic<bool>& layoutShown() noexcept
    {
        static std::atomic<bool> shown { false };
        return shown;
    }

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
        const int at = entries.valid() ? find (name) : -1;
        if (at >= 0 && entries[at].value.equalsWithSameType (value))
        {
            next = at + 1;
            return;
        }
        tree.setProperty (name, value, nullptr);
        // A changed value stays where it was, in entries that stay where they
        // were, unless a listener told of the change moved them.
        if (at >= 0 && tree.getNumProperties() == entries.size()
            && tree.getPropertyPointer (tree.getPropertyName (0)) == &entries[0].value && entries[at].name == name)
        {
            next = at + 1;
            return;
        }
        // A new property may have moved the entries; find them again and carry
        // on after the one just set.
        entries = Entries (tree);
        const int last = entries.size() - 1;
        if (entries.valid())
            next = (last >= 0 && entries[last].name == name ? last : find (name)) + 1;
        else
            next = 0;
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
