#pragma once
// A value picked on a range (volume, camera sensitivity). The change listeners
// hear only real changes of the value.
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Listeners.h"

namespace engine {

class Slider : public Component {
public:
    float value() const { return value_; }
    // Clamped to the range (rounded with wholeNumbers); non-finite values are ignored.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    // Changing the range re-clamps the value (and notifies when that moves it).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // What a drag needs: as Button::IsPressable.
    bool IsUsable() const;

    Listeners<float>& onValueChanged() { return onValueChanged_; }
    int AddListener(std::function<void(float)> fn) { return onValueChanged_.AddListener(std::move(fn)); }
    void RemoveListener(int id) { onValueChanged_.RemoveListener(id); }

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);

    float value_ = 0;
    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    bool interactable_ = true;
    Listeners<float> onValueChanged_;
};

}  // namespace engine
