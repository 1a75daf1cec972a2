#pragma once
// One tab of the customisation menu (colours, hats, necklaces). The tab on show has
// its background and icon at full white and its authored tween played backwards; the
// others take DisabledColor and play it forwards.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
class TweenAnimation;
}  // namespace engine

namespace game {

class Button_Customisation_Tab : public engine::Component {
public:
    // Template data.
    engine::Ref<engine::Image> ButtonTab;      // the tab's background
    engine::Ref<engine::Image> ButtonTabIcon;  // the tab's icon
    engine::Color DisabledColor{0.6f, 0.6f, 0.6f, 1};

    // Looks up the tween authored on the same object.
    void Awake() override;
    void EnableDisableButton(bool isEnabled);

    bool IsEnabledTab() const { return isEnabledTab_; }

private:
    engine::Ref<engine::TweenAnimation> tweenAnimation_;
    bool isEnabledTab_ = false;
};

}  // namespace game
