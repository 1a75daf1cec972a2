#pragma once
// Flashes its object's light: full intensity at once, then down to 0 over 0.3 s.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Light;
}

namespace game {

class LightFlash final : public engine::Component {
public:
    engine::Ref<engine::Light> light;
    float OriginalIntensity = 0;

    void Awake() override;
    // A flash already fading is not stopped: it jumps back to full and fades again.
    void DoLightFlash();
};

}  // namespace game
