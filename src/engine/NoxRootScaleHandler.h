#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// The 26 built-in scales. A map gives, for each semitone offset 0..11 above the
// root, the offset of the scale tone that offset goes to.
class NoxScaleList
{
public:
    static constexpr int numScales = 26;
    using ScaleMap = std::array<int, 12>;

    NoxScaleList();
    virtual ~NoxScaleList() = default;

    static const std::array<ScaleMap, numScales>& getBuiltInMaps() noexcept;
    // Name as the editor lists it ("Chromatic", "Major", ...).
    static juce::String getScaleName (int index);
    static juce::StringArray getScaleNames();

    // The maps the quantiser reads, filled from the built-in maps.
    std::array<ScaleMap, numScales> scaleList {};
    int numScaleListEntries = 0;
};

// The scale quantiser: 26 built-in scales on a root with optional root shift,
// or a custom 12-note scale.
//
// The setters (or the processor's routing, which writes the fields and calls the
// rebuild functions) run on whatever thread delivers parameter changes; quantise
// runs on the audio thread. The maps are never rewritten where the audio thread
// may read them: each rebuild writes a fresh map set aside and publishes it by
// storing its index, so the reader always sees one complete set.
class NoxRootScaleHandler : public NoxScaleList
{
public:
    NoxRootScaleHandler();
    ~NoxRootScaleHandler() override = default;

    // Audio thread: the quantised note (not clamped; the caller clamps).
    int quantise (int note) const noexcept;

    void setCustomMode (bool on) noexcept;
    void setRoot (int newRoot) noexcept;
    void setRootShift (bool on) noexcept;
    void setScale (int index) noexcept;
    void setCustomNoteEnabled (int pitchClass, bool on) noexcept;

    // The scale's parameter ids: "scaler_mode", "scaler_n_root",
    // "scaler_n_shift", "scaler_n_scale", then "scaler_c_b1".."scaler_c_b12".
    void buildParameterIdList();
    // Stores a change by position in parameterIds through the setters above;
    // a non-finite value is ignored.
    void setParameterAt (int position, float value) noexcept;
    juce::StringArray parameterIds;

    // Rebuild from the current fields and publish. Safe to call from any thread.
    void rebuildNormalMap() noexcept;
    void rebuildCustomMap() noexcept;

    // Message thread: 12 names, entry i naming the pitch class that an input of
    // pitch class i becomes in the current mode; clears namesChanged.
    void getScaleNoteNames (juce::StringArray& names);

    // Nearest enabled pitch class of c (up before down at equal distance), 0
    // when none within 6.
    int findNearestEnabled (int pitchClass) const noexcept;

    std::atomic<bool> customMode { false };
    std::atomic<int> root { 0 };
    std::atomic<bool> rootShift { false };
    std::atomic<int> scaleIndex { 0 };
    std::array<std::atomic<bool>, 12> customNoteOn {};
    std::atomic<bool> namesChanged { false };

    const std::array<juce::String, 12> noteNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // A complete set of maps as the quantiser reads them.
    struct MapSet
    {
        std::array<std::atomic<int>, 12> scaleMap {};
        std::array<std::atomic<int>, 12> pitchClassMap {};
        std::array<std::atomic<int>, 12> customMap {};
        std::atomic<int> root { 0 };
    };

    // Read access to the published maps (tests, editor).
    const MapSet& publishedMaps() const noexcept { return mapSets[(size_t) publishedSet.load (std::memory_order_acquire)]; }
    int scaleMapAt (int offset) const noexcept { return publishedMaps().scaleMap[(size_t) (offset & 0x7fffffff) % 12].load (std::memory_order_relaxed); }
    int pitchClassMapAt (int pitchClass) const noexcept { return publishedMaps().pitchClassMap[(size_t) (pitchClass & 0x7fffffff) % 12].load (std::memory_order_relaxed); }
    int customMapAt (int pitchClass) const noexcept { return publishedMaps().customMap[(size_t) (pitchClass & 0x7fffffff) % 12].load (std::memory_order_relaxed); }

    // Serialises writers only; the audio thread never takes it.
    juce::CriticalSection mapLock;

private:
    // Copies the published set into the spare one, lets edit() change it and
    // publishes it. Caller holds mapLock.
    template <typename Edit>
    void rebuildAside (Edit&& edit) noexcept;

    std::array<MapSet, 2> mapSets;
    std::atomic<int> publishedSet { 0 };

    JUCE_DECLARE_NON_COPYABLE (NoxRootScaleHandler)
};
