#pragma once
// Sits next to the fighter's animator. Every clip event calls its one operation,
// SendEvent(n), which hands the number to the fighter component that handles it. The
// animator runs on every copy of a fighter, so no ownership test is made here: each
// handler decides what applies to the copy it runs on.
#include "engine/core/GameObject.h"

namespace game {

class ComputerController;
class PlayerAudio;
class PlayerCombat;
class PlayerMovement;

class Player_AnimationEventReceiver final : public engine::Component {
public:
    // The operation name the clips call (content/animation/Dinosaur.json).
    static constexpr const char* EventOperation = "SendEvent";

    engine::Ref<game::PlayerCombat> PlayerCombat;
    engine::Ref<game::PlayerAudio> PlayerAudio;
    engine::Ref<game::PlayerMovement> PlayerMovement;
    engine::Ref<ComputerController> PlayerAI;  // empty on a human's fighter

    void Awake() override;

    // Looks the four components up on the fighter's root.
    void Initialize(engine::GameObject& PlayerObj);
    // Ignored until Initialize; numbers without a handler change nothing.
    void SendEvent(int EventNumber);
};

}  // namespace game
