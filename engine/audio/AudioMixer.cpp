/*
 * Holds named float parameters in one map that is built on first use with MasterVolume in it.
 * SetFloat, GetFloat and ClearFloat act on names already in the map, while Expose adds them.
 * MasterGain turns the MasterVolume decibels into a linear factor on each call, so a change takes
 * effect at the next call.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

struct Parameter {
    float value, defaultValue, minValue, maxValue;
};

std::map<std::string, Parameter, std::less<>>& Params() {
    static std::map<std::string, Parameter, std::less<>> params = [] {
        // Registered once, together with the map. A reset restores values but keeps parameters
        // added by Expose.
        Runtime::AddResetHook([] {
            for (auto& [name, p] : Params()) p.value = p.defaultValue;
        });
        std::map<std::string, Parameter, std::less<>> m;
        m["MasterVolume"] = {0.0f, 0.0f, AudioMixer::MinDecibels, AudioMixer::MaxDecibels};
        return m;
    }();
    return params;
}

}  // namespace

bool AudioMixer::SetFloat(std::string_view name, float value) {
    auto it = Params().find(name);
    if (it == Params().end() || !std::isfinite(value)) return false;
    it->second.value = std::clamp(value, it->second.minValue, it->second.maxValue);
    return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view name) {
    auto it = Params().find(name);
    if (it == Params().end()) return std::nullopt;
    return it->second.value;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    auto it = Params().find(name);
    if (it == Params().end()) return false;
    it->second.value = it->second.defaultValue;
    return true;
}

void AudioMixer::Expose(std::string name, float defaultValue, float minValue, float maxValue) {
    if (!std::isfinite(defaultValue) || !std::isfinite(minValue) || !std::isfinite(maxValue)) {
        LogWarning("audio: mixer parameter \"" + name + "\" needs finite values; not exposed");
        return;
    }
    // std::clamp needs its bounds in order. A call with default 12, min 10 and max 0 gives the
    // range 0..10 and the default 10.
    if (minValue > maxValue) std::swap(minValue, maxValue);
    defaultValue = std::clamp(defaultValue, minValue, maxValue);
    // Redefining a name also drops its current value in favour of the new default.
    Params()[std::move(name)] = {defaultValue, defaultValue, minValue, maxValue};
}

std::vector<std::string> AudioMixer::ExposedNames() {
    std::vector<std::string> out;
    for (auto& [name, p] : Params()) out.push_back(name);
    return out;
}

float AudioMixer::DecibelsToLinear(float decibels) {
    if (!std::isfinite(decibels) || decibels <= MinDecibels) return 0.0f;
    // 20 dB gives 10, -20 dB gives 0.1. MinDecibels was cut to exact silence above; the formula
    // alone would give 0.0001.
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::MasterGain() { return DecibelsToLinear(GetFloat("MasterVolume").value_or(0.0f)); }

}  // namespace engine
