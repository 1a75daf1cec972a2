#pragma once
// The clock: a fixed step of 1/60 s per frame; game time follows the time scale.
namespace engine {

class Time {
public:
    static constexpr float FixedStep = 1.0f / 60.0f;
    static float DeltaTime();           // game seconds of this frame
    static float UnscaledDeltaTime();   // real seconds of this frame
    static float FixedDeltaTime() { return FixedStep; }
    static float GameTime();            // game seconds since start
    static float RealTime();            // real seconds since start
    static double GameTimeExact();
    static double RealTimeExact();
    static float TimeScale();
    static void SetTimeScale(float scale);  // negative or non-finite is refused
    static long FrameCount();
};

}  // namespace engine
