#pragma once
// Easing curves and loop kinds of tweens.
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InBack,   // pulls back a little before going
    OutBack,  // overshoots a little before settling
    InOutBack,
};

// The ease a tween gets unless told otherwise.
inline constexpr Ease DefaultEase = Ease::OutQuad;

// Eased progress of t (clamped to [0, 1]); every curve maps 0 to 0 and 1 to 1.
float EaseValue(Ease ease, float t);
// The enumerator's name ("InOutCubic"); false for an unknown name.
bool ParseEase(std::string_view name, Ease* out);
const char* EaseName(Ease ease);

enum class LoopType {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every other loop plays backwards
};

}  // namespace engine
