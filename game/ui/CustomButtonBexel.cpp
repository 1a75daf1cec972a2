/*
 * Switches a button between usable and disabled and recolours its label to match, skipping
 * whichever reference is empty.
 */
#include "game/ui/CustomButtonBexel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

void CustomButtonBexel::EnableButton(bool Enable) {
    if (engine::Text* label = ButtonText.Get()) label->SetColor(Enable ? engine::Color::White() : ColorDisabled);
    if (engine::Button* button = Button.Get()) button->SetInteractable(Enable);
}

}  // namespace game
