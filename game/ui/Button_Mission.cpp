/*
 * Shows a mission's locked, selected and completed states on its button and reports clicks by
 * mission number.
 */
#include "game/ui/Button_Mission.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

void Button_Mission::Awake() {
    if (!ImageSprite) ImageSprite = engine::Ref<engine::Image>(gameObject().GetComponent<engine::Image>());
}

engine::Button* Button_Mission::FindButton() {
    if (!Button) Button = engine::Ref<engine::Button>(gameObject().GetComponent<engine::Button>());
    return Button.Get();
}

void Button_Mission::SetIsLocked(bool locked) {
    isLocked = locked;
    if (engine::Button* b = FindButton()) b->SetInteractable(!locked);
    if (LockGo) LockGo->SetActive(locked);
}

void Button_Mission::SetIsSelected(bool isSelected) {
    if (SelectionGo) SelectionGo->SetActive(isSelected);
}

void Button_Mission::SetIsCompleted() {
    // Repeats Awake's lookup, so the picture can be set even before Awake has run.
    if (!ImageSprite) ImageSprite = engine::Ref<engine::Image>(gameObject().GetComponent<engine::Image>());
    if (ImageSprite) ImageSprite->SetSprite(SpriteCompleted);
}

void Button_Mission::OnClick_Button_Mission() {
    // Tested here as well as through SetInteractable, so the lock holds even when no Button
    // component was found.
    if (isLocked) return;
    if (onSelected) onSelected(MissionNumber);
}

}  // namespace game
