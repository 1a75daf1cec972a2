/*
 * Stores a new time scale in the shared clock; a refused value leaves the old one.
 */
#include "engine/core/Time.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        LogWarning("Time scale refused: " + std::to_string(scale));
        return;
    }
    detail::theClock.timeScale = scale;
}

}  // namespace engine
