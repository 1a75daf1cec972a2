/*
 * Exempts its own object from destruction on scene loads once awake.
 */
#include "game/misc/KeepAliveAcrossScenes.h"

#include "engine/core/GameObject.h"

namespace game {

void KeepAliveAcrossScenes::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

}  // namespace game
