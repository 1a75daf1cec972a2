#pragma once
// An impulse source: each impulse shakes along its velocity with a cosine of
// `frequency` under an envelope that falls from 1 to 0 over `duration` (game
// time). Impulses add up. A camera adds CurrentOffset() (this source) or
// TotalOffset() (every enabled source) to its position, or carries a
// CameraShakeListener that does it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class CameraShakeSource : public Component {
public:
    ~CameraShakeSource() override;

    float duration = 0.4f;              // seconds an impulse lasts
    float frequency = 12.0f;            // shakes per second
    Vector3 defaultVelocity{0, -1, 0};  // direction and size of GenerateImpulse(strength)

    void GenerateImpulse(float strength) { GenerateImpulse(defaultVelocity * strength); }
    void GenerateImpulse(Vector3 velocity);
    Vector3 CurrentOffset() const;
    bool IsShaking() const;
    static Vector3 TotalOffset();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Impulse {
        Vector3 velocity;
        double start;
        float duration;
    };
    mutable std::vector<Impulse> impulses_;
};

}  // namespace engine
