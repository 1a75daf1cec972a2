/*
 * Switches a button between its locked and unlocked state in one call, skipping whichever of its
 * parts are unset.
 */
#include "game/ui/ButtonMissionSelection.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

void ButtonMissionSelection::EnableButton(bool Enable) {
    if (engine::Button* button = Button.Get()) {
        button->SetInteractable(Enable);
        // The image is optional: without one the button still changes its interactable state.
        if (auto* picture = button->gameObject().GetComponent<engine::Image>())
            picture->SetColor(Enable ? engine::Color::White() : DisabledColor);
    }
    if (LockedUI) LockedUI->SetActive(!Enable);
    if (UnlockedUI) UnlockedUI->SetActive(Enable);
}

}  // namespace game
