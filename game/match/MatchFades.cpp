/*
 * Drives one black overlay by its alpha, with a routine for the waits and a tween for the change.
 * Both handles are kept as members so that a new fade can stop the earlier one before it touches
 * the image.
 */
#include "game/match/MatchFades.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/match/MultiplayerManager.h"
#include "game/match/MatchUi.h"

namespace game {

using match::SetShown;

void MatchFades::FadeToBlack(float FadeDuration) {
    fadeRoutine_.Stop();
    fadeTween_.Kill();
    engine::Image* image = Screens.FadeNoirImage.Get();
    if (!image) {
        engine::LogWarning("Match: no fade overlay");
        return;
    }
    // Starts from clear, so the overlay does not flash black when it is shown.
    image->SetColor(engine::Color(0, 0, 0, 0));
    SetShown(Screens.FadeNoir, true);
    // The overlay takes pointer input from the start of the fade, while it is still see-through.
    image->SetRaycastTarget(true);
    fadeTween_ = engine::DOFade(image, 1, FadeDuration);
}

void MatchFades::FadeToWhite(float FadeDuration) {
    fadeRoutine_.Stop();
    fadeRoutine_ = match_.StartCoroutine(Coroutine_FadeToWhite(FadeDuration));
}

engine::Routine MatchFades::Coroutine_FadeToWhite(float FadeDuration) {
    fadeTween_.Kill();
    engine::Image* image = Screens.FadeNoirImage.Get();
    if (!image) co_return;
    image->SetColor(engine::Color(0, 0, 0, 1));
    SetShown(Screens.FadeNoir, true);
    co_await engine::WaitForSeconds(0);  // on to the next frame
    // The image may have been destroyed during the wait, so the reference is checked again.
    if (!Screens.FadeNoirImage) co_return;
    fadeTween_ = engine::DOFade(Screens.FadeNoirImage.Get(), 0, FadeDuration);
    // Hidden only once clear; killing the tween early is meant to leave the overlay to the next
    // fade.
    fadeTween_.OnComplete([this] { SetShown(Screens.FadeNoir, false); });
}

engine::Routine MatchFades::FirstFadeToWhite() {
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
    co_await match_.Wait1sec;
    SetShown(Screens.FadeNoir, false);
}

void MatchFades::Start_FirstFadeToWhite() { match_.StartCoroutine(FirstFadeToWhite()); }

void MatchFades::StartFirstFadeOnce() {
    // The handle is kept so that a later fade can stop this one during its waits.
    fadeRoutine_ = match_.StartCoroutine(FirstFadeToWhite());
    hasAlreadyFirstFade = true;
}

}  // namespace game
