/*
 * Scales the turn by frame time, so the speed does not depend on the frame rate.
 */
#include "game/menus/AutoRotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void AutoRotate::Update() {
    if (isEnabled) transform().Rotate({0, RotateSpeed * engine::Time::DeltaTime(), 0});
}

}  // namespace game
