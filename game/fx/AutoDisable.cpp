/*
 * Hides objects from a coroutine, which Start or the operation bound in Awake sets going; each
 * call starts another countdown.
 */
#include "game/fx/AutoDisable.h"

#include "engine/core/Routine.h"

namespace game {

void AutoDisable::Awake() {
    BindOperation("AutoDisableStart", [this] { AutoDisableStart(); });
}

void AutoDisable::Start() {
    if (AtStart) AutoDisableStart();
}

void AutoDisable::AutoDisableStart() { StartCoroutine(DelayedDisable()); }

engine::Routine AutoDisable::DelayedDisable() {
    co_await engine::WaitForSeconds(Delay);
    for (const engine::Ref<engine::GameObject>& object : GoToDisable)
        if (object) object->SetActive(false);
    // Its own object goes last, after the whole list has been hidden.
    gameObject().SetActive(false);
}

}  // namespace game
