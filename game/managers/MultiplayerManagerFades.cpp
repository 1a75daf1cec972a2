// The match manager's own full-screen overlay. Unlike the app shell's fades these run
// on the game clock: a pause (time scale 0) holds them.
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/managers/MultiplayerManager.h"

namespace game {

// A new fade replaces the one under way, so that an older fade-in cannot hide an
// overlay that a later fade-out has just shown.

void MultiplayerManager::FadeToBlack(float FadeDuration) {
    fadeRoutine_.Stop();
    fadeTween_.Kill();
    engine::Image* image = Screens.FadeNoirImage.Get();
    if (!image) {
        engine::LogWarning("Match: no fade overlay");
        return;
    }
    image->SetColor(engine::Color(0, 0, 0, 0));
    SetShown(Screens.FadeNoir, true);
    image->SetRaycastTarget(true);
    fadeTween_ = engine::DOFade(image, 1, FadeDuration);
}

void MultiplayerManager::FadeToWhite(float FadeDuration) {
    fadeRoutine_.Stop();
    fadeRoutine_ = StartCoroutine(Coroutine_FadeToWhite(FadeDuration));
}

engine::Routine MultiplayerManager::Coroutine_FadeToWhite(float FadeDuration) {
    fadeTween_.Kill();
    engine::Image* image = Screens.FadeNoirImage.Get();
    if (!image) co_return;
    image->SetColor(engine::Color(0, 0, 0, 1));
    SetShown(Screens.FadeNoir, true);
    co_await engine::WaitForSeconds(0);  // on to the next frame
    if (!Screens.FadeNoirImage) co_return;
    fadeTween_ = engine::DOFade(Screens.FadeNoirImage.Get(), 0, FadeDuration);
    fadeTween_.OnComplete([this] { SetShown(Screens.FadeNoir, false); });
}

engine::Routine MultiplayerManager::FirstFadeToWhite() {
    fadeRoutine_.Stop();
    fadeTween_.Kill();
    engine::Image* image = Screens.FadeNoirImage.Get();
    if (!image) co_return;
    image->SetColor(engine::Color(0.01f, 0.01f, 0.01f, 1));
    SetShown(Screens.FadeNoir, true);
    co_await engine::WaitForSeconds(0.2f);
    if (!Screens.FadeNoirImage) co_return;
    fadeTween_ = engine::DOFade(Screens.FadeNoirImage.Get(), 0, 1.2f);
    // Hidden before the tween ends, as the slow fade is nearly clear by then.
    co_await Wait1sec;
    SetShown(Screens.FadeNoir, false);
}

}  // namespace game
