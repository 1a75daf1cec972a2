#pragma once
// A button whose label dims while it is disabled.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class CustomButtonBexel : public engine::Component {
public:
    engine::Ref<engine::Text> ButtonText;
    engine::Color ColorDisabled{1, 1, 1, 0.2f};
    engine::Ref<engine::Button> Button;

    // Opaque white and pressable, or ColorDisabled and not pressable.
    void EnableButton(bool Enable);
};

}  // namespace game
