#pragma once
// A selection button that can be locked: while disabled it is not pressable, its
// picture takes DisabledColor and its locked look shows; enabled, it is white,
// pressable and shows its unlocked look.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
}  // namespace engine

namespace game {

class ButtonMissionSelection : public engine::Component {
public:
    engine::Ref<engine::GameObject> LockedUI;
    engine::Ref<engine::GameObject> UnlockedUI;
    engine::Ref<engine::Button> Button;  // its picture is the image on the button's object
    engine::Color DisabledColor{1, 1, 1, 0.2f};

    void EnableButton(bool Enable);
};

}  // namespace game
