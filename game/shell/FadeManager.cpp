/*
 * The overlay is driven by its alpha alone: Show sets the starting colour and activates the
 * object, then a tween moves the alpha to its end value.
 */
#include "game/shell/FadeManager.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/managers/ManagerInstance.h"

namespace game {

using namespace engine;

void FadeManager::Awake() {
    ClaimInstance(instance, *this, DuplicateRemoval::WholeObject, true);
    if (FadeNoir) FadeNoirImage = FadeNoir->GetComponent<Image>();
}

void FadeManager::Show(Color color) {
    if (FadeNoirImage) FadeNoirImage->SetColor(color);
    if (FadeNoir) FadeNoir->SetActive(true);
}

void FadeManager::Start_FirstFadeToWhite() { StartCoroutine(Coroutine_FirstFadeToWhite()); }

Routine FadeManager::Coroutine_FirstFadeToWhite() {
    Show(Color(0.01f, 0.01f, 0.01f, 1));
    co_await WaitForSecondsRealtime(0.2f);
    DOFade(FadeNoirImage.Get(), 0, 1.2f);  // game clock, default easing
    co_await WaitForSecondsRealtime(1.0f);
    if (FadeNoir) FadeNoir->SetActive(false);
}

void FadeManager::FadeToBlack(float FadeDuration) {
    Show(Color(0, 0, 0, 0));
    if (FadeNoirImage) FadeNoirImage->SetRaycastTarget(true);
    // SetUpdate(true) puts the tween on real time, so the fade also advances while the time scale
    // is 0.
    DOFade(FadeNoirImage.Get(), 1, FadeDuration).SetUpdate(true);
}

void FadeManager::FadeToWhite(float FadeDuration) { StartCoroutine(Coroutine_FadeToWhite(FadeDuration)); }

Routine FadeManager::Coroutine_FadeToWhite(float FadeDuration) {
    Show(Color(0, 0, 0, 1));
    co_await WaitForSecondsRealtime(0);
    Ref<GameObject> overlay = FadeNoir;
    // The callback holds the overlay itself, not this manager, and checks it because the object
    // may be gone by the time the tween ends.
    DOFade(FadeNoirImage.Get(), 0, FadeDuration).SetUpdate(true).OnComplete([overlay] {
        if (overlay) overlay->SetActive(false);
    });
}

}  // namespace game
