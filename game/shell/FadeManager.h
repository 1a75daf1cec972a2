#pragma once
// The app shell's full-screen black overlay and its three fades. Persistent, so a
// fade started on one scene finishes after that scene is gone.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Image;
}

namespace game {

class FadeManager : public engine::Component {
public:
    static inline engine::Ref<FadeManager> instance;

    engine::Ref<engine::GameObject> FadeNoir;  // the overlay object (scene data)
    engine::Ref<engine::Image> FadeNoirImage;  // looked up on FadeNoir when created

    void Awake() override;

    // The start screen's first fade-in.
    void Start_FirstFadeToWhite();
    // Transparent to opaque black over FadeDuration s of real time; stays shown and blocks touches.
    void FadeToBlack(float FadeDuration);
    // Starts Coroutine_FadeToWhite on this manager's object.
    void FadeToWhite(float FadeDuration);
    // Opaque black back to clear over FadeDuration s of real time, then hidden.
    engine::Routine Coroutine_FadeToWhite(float FadeDuration);

private:
    engine::Routine Coroutine_FirstFadeToWhite();
    void Show(engine::Color color);
};

}  // namespace game
