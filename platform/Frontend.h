#pragma once
// The desktop front end: a window with an OpenGL 3.3 core context that draws the
// render and UI layers, takes mouse, touch, keyboard and gamepads onto the touch
// controls, and plays the audio layer's sounds. Built only where SDL2 is found;
// the game reaches it through the window module (WindowModule.cpp).
//
// The frame loop (Run): events are taken, then as many fixed 1/60 s game steps
// as the wall clock asks for (at most a few; unpaced: one a drawn frame), then the
// sounds follow their sources, then the scene and the interface are drawn and
// shown, at the application's target frame rate (no faster than the display).
//
// Minimised or without the keyboard focus, the window is the application in the
// background: Application::SetPaused(true) tells every component, held input is let
// go, the sounds pause and no game step runs (as a phone stops a game it hides) until
// it is restored and focused again, which SetPaused(false) reports.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "platform/Picture.h"
#include "platform/Window.h"

namespace engine {
class UIFocus;
}  // namespace engine

namespace platform {

struct SceneFrame;

// Seconds a paced frame lasts: the target frame rate's (<= 0: none) but never shorter
// than the display's refresh (<= 0: unknown, taken as 60 Hz).
double FramePeriod(int targetFrameRate, int displayHz);

class Frontend final : public Window {
public:
    Frontend();
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    bool Open(const WindowOptions& options, std::string* error) override;
    bool Run(const LoopOptions& options, std::string* error) override;
    const FrameStats& stats() const override;
    bool ClosedByPlayer() const;
    bool SoundIsOn() const;

    // Tests and tools: draws the present state and reads it back.
    Picture Capture();
    // The drawing size in pixels (the interface's screen).
    engine::Vector2 ScreenSize() const;
    // Where a world point shows on screen through the main camera of the last frame.
    bool ProjectToScreen(engine::Vector3 world, engine::Vector2* out) const;
    // The focus that keys move between interface controls.
    const engine::UIFocus& Focus() const;
    // What the field being typed in shows (empty when none is).
    const std::string& Typing() const;
    // In the background (minimised or unfocused): the game is paused.
    bool InBackground() const;
    // What the last drawn frame made of the scene at the present quality.
    const SceneFrame& LastSceneFrame() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
