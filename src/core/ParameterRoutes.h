#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <unordered_map>

// The one way a parameter change by id reaches an engine record: a table from
// each id to the record whose list holds it and the id's position in that
// list, built once from the records' id lists. A change is stored through the
// record's own store by position. Looking an id up and storing neither
// allocates nor locks, so host changes take this path on whatever thread they
// arrive; a test of a lone record or of an engine builds a table over its own
// records and takes the same path.
class ParameterRoutes
{
public:
    using Store = void (*) (void* record, int position, float value) noexcept;

    struct Route
    {
        Store store = nullptr;
        void* record = nullptr;
        int position = 0;

        bool isTo (const void* target) const noexcept { return record == target; }
    };

    // Routes every id of `ids` to record.setParameterAt (its position in
    // `ids`, value). Records are added in a fixed order: an id that is
    // already routed keeps the record that was added first.
    template <typename Record>
    void add (Record& record, const juce::StringArray& ids)
    {
        for (int i = 0; i < ids.size(); ++i)
            routes.emplace (ids[i], Route { &storeAt<Record>, &record, i });
    }

    template <typename Record>
    void add (Record& record) { add (record, record.parameterIds); }

    template <typename Record, std::size_t size>
    void add (std::array<Record, size>& records)
    {
        for (auto& record : records)
            add (record);
    }

    void clear() { routes.clear(); }
    void reserve (std::size_t numIds) { routes.reserve (numIds); }

    // The route of an id, or nullptr when no record holds it.
    const Route* find (const juce::String& id) const noexcept
    {
        const auto it = routes.find (id);
        return it != routes.end() ? &it->second : nullptr;
    }

    bool contains (const juce::String& id) const noexcept { return find (id) != nullptr; }

    // Stores a change in the record that holds the id; returns the route it
    // took, or nullptr (and stores nothing) when no record holds the id.
    const Route* apply (const juce::String& id, float value) const noexcept
    {
        const auto* route = find (id);
        if (route != nullptr)
            route->store (route->record, route->position, value);
        return route;
    }

private:
    template <typename Record>
    static void storeAt (void* record, int position, float value) noexcept
    {
        static_cast<Record*> (record)->setParameterAt (position, value);
    }

    struct StringHash
    {
        std::size_t operator() (const juce::String& s) const noexcept { return (std::size_t) s.hash(); }
    };

    std::unordered_map<juce::String, Route, StringHash> routes;
};
