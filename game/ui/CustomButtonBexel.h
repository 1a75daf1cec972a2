#pragma once
// A button whose label shows whether it can be pressed.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class CustomButtonBexel : public engine::Component {
public:
    engine::Ref<engine::Button> Button;  // looked up on its own object when unset
    engine::Ref<engine::Text> Label;
    engine::Color EnabledColor = engine::Color::White();
    engine::Color DisabledColor{1, 1, 1, 0.3f};

    void EnableButton(bool Enable);
    bool IsEnabled() const;
};

}  // namespace game
