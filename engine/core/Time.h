#pragma once
// The clock: a fixed step of 1/60 s per frame; game time follows the time scale.
namespace engine {

namespace detail {
// What the runtime advances each frame (Runtime::Step) and resets; read through Time.
// Kept here so that the many reads a frame are inline.
struct Clock {
    double gameTime = 0, realTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
    long frameCount = 0;
};
inline Clock theClock;
}  // namespace detail

class Time {
public:
    static constexpr float FixedStep = 1.0f / 60.0f;
    // The same step in double: what the game and real clocks add up each frame.
    static constexpr double FixedStepExact = 1.0 / 60.0;
    static float DeltaTime() { return detail::theClock.deltaTime; }                  // game seconds of this frame
    static float UnscaledDeltaTime() { return detail::theClock.unscaledDeltaTime; }  // real seconds of this frame
    static float FixedDeltaTime() { return FixedStep; }
    static float GameTime() { return static_cast<float>(detail::theClock.gameTime); }  // game seconds since start
    static float RealTime() { return static_cast<float>(detail::theClock.realTime); }  // real seconds since start
    static double GameTimeExact() { return detail::theClock.gameTime; }
    static double RealTimeExact() { return detail::theClock.realTime; }
    static float TimeScale() { return detail::theClock.timeScale; }
    static void SetTimeScale(float scale);  // negative or non-finite is refused
    static long FrameCount() { return detail::theClock.frameCount; }
};

}  // namespace engine
