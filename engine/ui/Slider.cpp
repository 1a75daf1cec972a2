/*
 * Every change of value, range or rounding ends in Set, which constrains the number, compares it
 * with the stored one and notifies only on a difference.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

float Slider::Constrain(float v) const {
    // A reversed range is still a range.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) {
        float r = std::round(v);
        // Rounding may leave the range: in [0.2, 2.7], 0.2 rounds to 0 and becomes 1, while 2.7
        // rounds to 3 and becomes 2.
        if (r < lo) r = std::ceil(lo);
        if (r > hi) r = std::floor(hi);
        if (r >= lo && r <= hi) v = r;  // a range holding no whole number keeps the clamped value
    }
    return v;
}

void Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) {
        LogWarning("Slider \"" + name() + "\": non-finite value ignored");
        return;
    }
    float next = Constrain(v);
    if (next == value_) return;
    value_ = next;
    // Comes last, after the value is stored, so listeners read the new value and nothing here is
    // touched after them.
    if (notify) onValueChanged_.Invoke(next);
}

float Slider::normalizedValue() const {
    float span = maxValue_ - minValue_;
    if (std::fabs(span) < 1e-12f) return 0;
    // Holds for a reversed range too: from 10 to 0, value 2.5 gives -7.5 / -10 = 0.75.
    return (value_ - minValue_) / span;
}

void Slider::SetNormalizedValue(float t) {
    if (!std::isfinite(t)) {
        LogWarning("Slider \"" + name() + "\": non-finite value ignored");
        return;
    }
    SetValue(minValue_ + (maxValue_ - minValue_) * Mathf::Clamp01(t));
}

void Slider::SetMinValue(float v) {
    if (!std::isfinite(v)) return;
    minValue_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) return;
    maxValue_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

bool Slider::IsUsable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

}  // namespace engine
