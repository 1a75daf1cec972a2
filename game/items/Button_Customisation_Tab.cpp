/*
 * Tints a tab's two images and runs its tween in the direction that matches the enabled state; an
 * empty reference is skipped, so a tab without an icon or tween still records its state.
 */
#include "game/items/Button_Customisation_Tab.h"

#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Image.h"

namespace game {

void Button_Customisation_Tab::Awake() { tweenAnimation_ = GetComponent<engine::TweenAnimation>(); }

void Button_Customisation_Tab::EnableDisableButton(bool isEnabled) {
    isEnabledTab_ = isEnabled;
    const engine::Color color = isEnabled ? engine::Color::White() : DisabledColor;
    if (ButtonTab) ButtonTab->SetColor(color);
    if (ButtonTabIcon) ButtonTabIcon->SetColor(color);
    if (engine::TweenAnimation* tween = tweenAnimation_.Get()) {
        if (isEnabled)
            tween->DOPlayBackwards();
        else
            tween->DOPlayForward();
    }
}

}  // namespace game
