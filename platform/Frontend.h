#pragma once
// The desktop front end: a window with an OpenGL 3.3 core context that draws the
// render and UI layers, takes mouse, touch, keyboard and gamepads onto the touch
// controls, and plays the audio layer's sounds. A build without SDL2 has a
// stand-in whose Open says so, and the game runs only headless.
//
// The frame loop (Run): events are taken, then as many fixed 1/60 s game steps
// as the wall clock asks for (at most a few; unpaced: one a drawn frame), then the
// sounds follow their sources, then the scene and the interface are drawn and
// shown at the display's rate.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "platform/Picture.h"

namespace platform {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string contentDir;  // art/ and input/ are read from here
};

struct LoopOptions {
    long frames = -1;        // stop after that many game frames (-1: no limit)
    double seconds = -1;     // stop at that game time (-1: no limit)
    bool paced = true;       // false: one game step a drawn frame, as fast as it draws
    std::string screenshot;  // a PNG of the last frame, when set
};

struct FrameStats {
    long gameFrames = 0;
    long drawnFrames = 0;
    double drawSeconds = 0;  // drawing the scene and the interface and showing them
    double stepSeconds = 0;  // game steps
    double loopSeconds = 0;  // the whole loop
    int soundsStarted = 0;   // heard through the audio device since Open
    int soundsPlaying = 0;   // after the last frame
};

class Frontend {
public:
    Frontend();
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // The window, OpenGL, fonts, art, the input mapping and sound. False with a
    // one-line *error when there is no window to be had; missing sound only
    // logs and the game runs silent.
    bool Open(const WindowOptions& options, std::string* error);
    // Until the game quits, the window is closed or a limit is reached. False with
    // *error when the screenshot cannot be written.
    bool Run(const LoopOptions& options, std::string* error);
    bool ClosedByPlayer() const;
    const FrameStats& stats() const;
    bool SoundIsOn() const;

    // Tests and tools: draws the present state and reads it back.
    Picture Capture();
    // The drawing size in pixels (the interface's screen).
    engine::Vector2 ScreenSize() const;
    // Where a world point shows on screen through the main camera of the last frame.
    bool ProjectToScreen(engine::Vector3 world, engine::Vector2* out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
