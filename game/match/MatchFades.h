#pragma once
// The match's own full-screen overlay and its three fades. Unlike the app shell's fades
// these run on the game clock: a pause (time scale 0) holds them. A new fade replaces
// the one under way, so that an older fade-in cannot hide an overlay that a later
// fade-out has just shown.
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
}  // namespace engine

namespace game {

class MultiplayerManager;

struct MatchFadeScreens {
    engine::Ref<engine::GameObject> FadeNoir;  // template data
    engine::Ref<engine::Image> FadeNoirImage;  // looked up when the match wakes
};

class MatchFades {
public:
    explicit MatchFades(MultiplayerManager& match) : match_(match) {}

    MatchFadeScreens Screens;
    bool hasAlreadyFirstFade = false;  // the menu backdrop's first fade-in, once per process

    void FadeToBlack(float FadeDuration);
    // Starts Coroutine_FadeToWhite on the match.
    void FadeToWhite(float FadeDuration);
    engine::Routine Coroutine_FadeToWhite(float FadeDuration);
    engine::Routine FirstFadeToWhite();
    void Start_FirstFadeToWhite();
    // The first fade-in after a fight on another decor, as the fade under way.
    void StartFirstFadeOnce();

private:
    MultiplayerManager& match_;
    engine::RoutineHandle fadeRoutine_;
    engine::Tween fadeTween_;
};

}  // namespace game
