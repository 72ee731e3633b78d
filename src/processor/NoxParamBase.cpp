#include "processor/NoxParamBase.h"

#include <algorithm>
#include <cstring>
#include <vector>

std::array<NoxParamBase::UiStateKey, NoxParamBase::numUiStateKeys> NoxParamBase::makeUiStateKeys()
{
    std::array<UiStateKey, numUiStateKeys> keys {
        UiStateKey { 0.0f, "scalelock" },
        UiStateKey { 0.0f, "bcpanel_autoscroll" },
        UiStateKey { 0.0f, "maintab" },
        UiStateKey { 0.0f, "modtab" },
        UiStateKey { 1.0f, "midich" },
        UiStateKey { 0.0f, "mainscrollpos" },
        UiStateKey { 0.0f, "bcscrollpos" },
        UiStateKey { 0.0f, "mwtoslider" },
    };
    for (int i = 0; i < 6; ++i)
        keys[(size_t) (8 + i)] = UiStateKey { 1.0f, "rndrange" + juce::String (i + 1) };
    keys[14] = UiStateKey { 0.0f, "midich" };
    keys[15] = UiStateKey { 0.0f, "midichlock" };
    return keys;
}

NoxParamBase::NoxParamBase()
    : uiStateKeys (makeUiStateKeys())
{
    random.setSeedRandomly();
    rowRandom.setSeedRandomly();
}

NoxParamBase::~NoxParamBase()
{
    stopAllTimers();
}

void NoxParamBase::createParameters()
{
    jassert (valueTreeState != nullptr);
    auto& vts = *valueTreeState;

    paramIds.clear();
    paramIds.ensureStorageAllocated (ParameterTable::numParameters);

    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        const auto& id = parameterTable.parameterIds.getReference (i);
        const auto& name = parameterTable.parameterNames.getReference (i);
        const auto range = parameterTable.parameterRanges.getReference (i);
        const auto defaultValue = parameterTable.defaultValues.getReference (i);

        auto attributes = juce::AudioParameterFloatAttributes()
                              .withAutomatable (! parameterTable.nonAutomatableIndices.contains (i));

        auto* parameter = vts.createAndAddParameter (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 },
                                                                                                  name,
                                                                                                  range,
                                                                                                  defaultValue,
                                                                                                  attributes));
        vts.addParameterListener (id, this);
        paramIds.add (id);
        rawValues[(size_t) i] = vts.getRawParameterValue (id);
        parameterObjects[(size_t) i] = parameter;

        // Every default reaches its record at creation, not only the first 730:
        // the modulator and matrix records would otherwise keep their own
        // initial values, which differ from the parameters' defaults.
        parameterChanged (id, defaultValue);
    }

    // Given a state without them, the value-tree state adds one "PARAM" child
    // per parameter, announcing each addition and each value it writes to
    // every parameter in turn. The children it would make are made here instead
    // (in its order, by id, with the values it would write), so it only
    // connects them.
    // Byte order of UTF-8 text is the order of its characters, the order the
    // value-tree state keeps its parameters in. The ids are the table's, the
    // same in every instance, so their order is found once.
    static const std::vector<int> byId = [this] {
        std::vector<int> order ((size_t) ParameterTable::numParameters);
        for (int i = 0; i < ParameterTable::numParameters; ++i)
            order[(size_t) i] = i;
        std::sort (order.begin(), order.end(), [this] (int a, int b) {
            return std::strcmp (paramIds.getReference (a).toRawUTF8(), paramIds.getReference (b).toRawUTF8()) < 0;
        });
        return order;
    }();
    jassert ((int) byId.size() == paramIds.size());
    juce::ValueTree root ("NOXDRAV2");
    const juce::Identifier paramType ("PARAM"), idKey ("id"), valueKey ("value");
    for (const int i : byId)
    {
        juce::ValueTree child (paramType);
        child.setProperty (idKey, paramIds.getReference (i), nullptr);
        child.setProperty (valueKey, rawValues[(size_t) i]->load(), nullptr);
        root.appendChild (child, nullptr);
    }
    vts.state = root;

    juce::ValueTree ui ("uistate");
    ui.setProperty ("scalelock", 0, nullptr);
    ui.setProperty ("bcpanel_autoscroll", 0, nullptr);
    ui.setProperty ("maintab", 0, nullptr);
    ui.setProperty ("modtab", 0, nullptr);
    ui.setProperty ("midich", 0, nullptr);
    ui.setProperty ("mainscrollpos", 0.0, nullptr);
    ui.setProperty ("bcscrollpos", 0.0, nullptr);
    ui.setProperty ("mwtoslider", 0.0, nullptr);
    ui.setProperty ("octlock", 0, nullptr);
    ui.setProperty ("swinglock", 0, nullptr);
    for (int i = 1; i <= 6; ++i)
        ui.setProperty ("rndrange" + juce::String (i), 1.0, nullptr);
    vts.state.appendChild (ui, nullptr);

    midiBcTree = juce::ValueTree ("MidiBc");
    midiBcTree.setProperty ("midibc", 0, nullptr);
}

juce::RangedAudioParameter* NoxParamBase::getParameterForIndex (int index) const
{
    if (valueTreeState == nullptr || ! juce::isPositiveAndBelow (index, paramIds.size()))
        return nullptr;
    return parameterObjects[(size_t) index];
}

void NoxParamBase::setParameterByIndex (int index, float value)
{
    auto* param = getParameterForIndex (index);
    if (param == nullptr)
        return;

    const auto& range = param->getNormalisableRange();
    const auto snapped = range.snapToLegalValue (value);
    param->setValueNotifyingHost (range.convertTo0to1 (snapped));
}

float NoxParamBase::getParameterByIndex (int index) const
{
    if (! juce::isPositiveAndBelow (index, ParameterTable::numParameters))
        return 0.0f;
    if (auto* raw = rawValues[(size_t) index])
        return raw->load (std::memory_order_relaxed);
    return 0.0f;
}

void NoxParamBase::resetAllParameters()
{
    const juce::ScopedLock sl (lock);
    for (int i = 0; i < ParameterTable::numParameters; ++i)
        setParameterByIndex (i, parameterTable.defaultValues[i]);
}

float NoxParamBase::randomiseValue (juce::Random& rng, float current, float range, float minimum, float maximum)
{
    float v;
    if (range == 1.0f)
    {
        v = rng.nextFloat() * (maximum - minimum) + minimum;
    }
    else
    {
        const float sign = rng.nextBool() ? 1.0f : -1.0f;
        const float f = rng.nextFloat();
        v = f * (maximum - minimum) * range * sign + current;
    }
    if (v < minimum)
        return minimum;
    if (v > maximum)
        return maximum;
    return v;
}
