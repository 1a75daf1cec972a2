#include "engine/core/Time.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/RuntimeState.h"

namespace engine {

using detail::S;

float Time::DeltaTime() { return S().deltaTime; }
float Time::UnscaledDeltaTime() { return S().unscaledDeltaTime; }
float Time::GameTime() { return static_cast<float>(S().gameTime); }
float Time::RealTime() { return static_cast<float>(S().realTime); }
double Time::GameTimeExact() { return S().gameTime; }
double Time::RealTimeExact() { return S().realTime; }
float Time::TimeScale() { return S().timeScale; }
long Time::FrameCount() { return S().frameCount; }

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        LogWarning("Time scale refused: " + std::to_string(scale));
        return;
    }
    S().timeScale = scale;
}

}  // namespace engine
