/*
 * A flag in each object, set before logging, keeps repeated calls quiet.
 */
#include "game/interfaces/NotBuiltYet.h"

#include "engine/core/Log.h"

namespace game {

void NotBuiltYet::Note() {
    if (noted_) return;
    noted_ = true;
    engine::Log(std::string("Not built yet: ") + unit_ + "; " + instead_);
}

}  // namespace game
