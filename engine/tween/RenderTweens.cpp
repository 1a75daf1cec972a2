// Tweens of lights, cameras and materials (hit flashes, colour changes).
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/Tweens.h"

namespace engine {
using detail::To;

// The lambdas hold a bare pointer to the light, so the light is passed as the link too: each frame
// step checks the link first and drops the tween of a destroyed light before either lambda runs.
Tween DOIntensity(Light* light, float to, float duration) {
    if (!light) return detail::MissingTarget("DOIntensity");
    return To<float>(
        light, [light] { return light->intensity; }, [light](float v) { light->intensity = v; }, to, duration);
}

Tween DOColor(Light* light, Color to, float duration) {
    if (!light) return detail::MissingTarget("DOColor");
    return To<Color>(
        light, [light] { return light->color; }, [light](Color c) { light->color = c; }, to, duration);
}

Tween DOFieldOfView(Camera* camera, float to, float duration) {
    if (!camera) return detail::MissingTarget("DOFieldOfView");
    return To<float>(
        camera, [camera] { return camera->fieldOfView; }, [camera](float v) { camera->fieldOfView = v; }, to, duration);
}

Tween DOColor(const std::shared_ptr<Material>& material, Color to, float duration, std::string property) {
    if (!material) return detail::MissingTarget("DOColor");
    int id = Material::PropertyToID(property);
    // With a null link no object's death ends this tween. The lambdas capture the shared pointer
    // by value, and those copies keep the material valid for as long as the tween holds its
    // target.
    return To<Color>(
        nullptr, [material, id] { return material->GetColor(id); },
        [material, id](Color c) { material->SetColor(id, c); }, to, duration);
}

Tween DOFloat(const std::shared_ptr<Material>& material, std::string property, float to, float duration) {
    if (!material) return detail::MissingTarget("DOFloat");
    // Resolved once, so that both lambdas work with the id on each step and the string is not
    // needed after this call.
    int id = Material::PropertyToID(property);
    return To<float>(
        nullptr, [material, id] { return material->GetFloat(id); },
        [material, id](float v) { material->SetFloat(id, v); }, to, duration);
}

}  // namespace engine
