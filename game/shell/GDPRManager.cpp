/*
 * Switches on save logging in Awake, then resets the notice in Start.
 */
#include "game/shell/GDPRManager.h"

namespace game {

void GDPRManager::Awake() {
    instance = engine::Ref<GDPRManager>(this);
    Notice.logsSave = true;
}

void GDPRManager::Start() { Notice.ResetAll(); }

}  // namespace game
