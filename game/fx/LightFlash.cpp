/*
 * Awake remembers the light's starting intensity, and each flash begins from that value, not from
 * one an earlier fade has lowered.
 */
#include "game/fx/LightFlash.h"

#include "engine/render/Light.h"
#include "engine/tween/Tweens.h"

namespace game {

namespace {
constexpr float kFlashSeconds = 0.3f;
}

void LightFlash::Awake() {
    light = GetComponent<engine::Light>();
    if (light) OriginalIntensity = light->intensity;
}

void LightFlash::DoLightFlash() {
    engine::Light* l = light.Get();
    if (!l) return;
    l->intensity = OriginalIntensity;
    // InCubic fades slowly at first: halfway, at 0.15 s, 1 - 0.5 cubed = 87.5% of the intensity is
    // left.
    engine::DOIntensity(l, 0, kFlashSeconds).SetEase(engine::Ease::InCubic);
}

}  // namespace game
