/*
 * Switches a button and its label colour together; IsEnabled asks the button itself and is false
 * while none has been found.
 */
#include "game/ui/CustomButtonBexel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

void CustomButtonBexel::EnableButton(bool Enable) {
    if (!Button) Button = engine::Ref<engine::Button>(gameObject().GetComponent<engine::Button>());
    if (Button) Button->SetInteractable(Enable);
    if (Label) Label->SetColor(Enable ? EnabledColor : DisabledColor);
}

bool CustomButtonBexel::IsEnabled() const { return Button && Button->interactable(); }

}  // namespace game
