#pragma once
// Factory functions: each starts a tween on a target and returns its handle.
// A null target logs a warning and gives an empty handle (whose calls do
// nothing). Every tween is linked to its target and stops silently when the
// target is destroyed; a transform's tween is linked to its object.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class AudioSource;
class Camera;
class CanvasGroup;
class Image;
class Light;
class Material;
class RectTransform;
class Text;
class Transform;

// Opacity.
Tween DOFade(Image* image, float to, float duration);
Tween DOFade(CanvasGroup* group, float to, float duration);
Tween DOFade(Text* text, float to, float duration);
// Whole colour, opacity included.
Tween DOColor(Image* image, Color to, float duration);
Tween DOColor(Text* text, Color to, float duration);
Tween DOFillAmount(Image* image, float to, float duration);

// Interface layout.
Tween DOAnchorPos(RectTransform* rect, Vector2 to, float duration);
// Shakes the anchored position by punch and returns it to where it was.
Tween DOPunchAnchorPos(RectTransform* rect, Vector2 punch, float duration, int vibrato = 10, float elasticity = 1);

// Transforms (local scale and position).
Tween DOScale(Transform* transform, Vector3 to, float duration);
Tween DOScale(Transform* transform, float to, float duration);
// Swings the local scale by punch, vibrato times over the duration, and returns
// it to the start scale. elasticity in [0, 1]: how far each swing goes back past
// the start (0: never).
Tween DOPunchScale(Transform* transform, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOLocalMove(Transform* transform, Vector3 to, float duration);
Tween DOMove(Transform* transform, Vector3 to, float duration);  // world position
inline Tween DOScale(Transform& t, Vector3 to, float duration) { return DOScale(&t, to, duration); }
inline Tween DOScale(Transform& t, float to, float duration) { return DOScale(&t, to, duration); }
inline Tween DOPunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1) {
    return DOPunchScale(&t, punch, duration, vibrato, elasticity);
}
inline Tween DOLocalMove(Transform& t, Vector3 to, float duration) { return DOLocalMove(&t, to, duration); }
inline Tween DOMove(Transform& t, Vector3 to, float duration) { return DOMove(&t, to, duration); }

// Audio volume (0..1).
Tween DOFade(AudioSource* source, float to, float duration);
Tween DOVolume(AudioSource* source, float to, float duration);

// Lights, cameras and materials.
Tween DOIntensity(Light* light, float to, float duration);
Tween DOColor(Light* light, Color to, float duration);
Tween DOFieldOfView(Camera* camera, float to, float duration);
// A material is shared, not owned by an object: the tween keeps it alive. SetLink
// to the object that shows it, so that the tween ends with that object.
Tween DOColor(const std::shared_ptr<Material>& material, Color to, float duration, std::string property = "_Color");
Tween DOFloat(const std::shared_ptr<Material>& material, std::string property, float to, float duration);

// Any float value. Not linked to anything: use SetLink when the value lives on an object.
Tween DOFloat(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
// Calls fn once after delay seconds (a tween with nothing to move).
Tween DelayedCall(float delay, std::function<void()> fn);

// Punch wave used by the punch tweens: 0 at both ends, the first swing reaches
// 1, later swings decay linearly. t in [0, 1].
float PunchWave(float t, int vibrato, float elasticity);

}  // namespace engine
