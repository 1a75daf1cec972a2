#pragma once
// The process-wide mixer: exposed float parameters by name. "MasterVolume" is
// the overall loudness in decibels (0 = unchanged, -80 = silent).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer {
public:
    static constexpr float MinDecibels = -80.0f;
    static constexpr float MaxDecibels = 20.0f;

    // False (nothing changed) for an unknown name or a non-finite value; a value
    // outside the parameter's range is clamped.
    static bool SetFloat(std::string_view name, float value);
    // Empty for an unknown name.
    static std::optional<float> GetFloat(std::string_view name);
    // Back to the parameter's default; false for an unknown name.
    static bool ClearFloat(std::string_view name);

    // Adds (or redefines) an exposed parameter. Runtime::Reset restores every
    // parameter's default.
    static void Expose(std::string name, float defaultValue, float minValue, float maxValue);
    static std::vector<std::string> ExposedNames();

    // 0 dB -> 1, -80 dB and below -> 0.
    static float DecibelsToLinear(float decibels);
    // MasterVolume as a linear gain, for a backend.
    static float MasterGain();
};

}  // namespace engine
