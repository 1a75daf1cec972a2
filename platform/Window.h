#pragma once
// What the game runner needs of the desktop window. The window and its libraries
// (SDL2, OpenGL, fonts, sound: some seventy shared libraries) live in a module that
// the runner loads only when a window is wanted, so that a headless run neither
// loads nor links them; the runner sees the window through this interface alone.
#include <memory>
#include <string>

namespace engine {
class TextMeasure;
}  // namespace engine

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
    double drawSeconds = 0;    // drawing the scene and the interface and showing them
    double stepSeconds = 0;    // game steps
    double loopSeconds = 0;    // the whole loop
    int soundsStarted = 0;     // heard through the audio device since Open
    int soundsPlaying = 0;     // after the last frame
    int pacedFrameRate = 0;    // drawn frames a second the last paced frame aimed at (0: unpaced)
    int backgroundPauses = 0;  // times the window went to the background (minimised, unfocused)
};

class Window {
public:
    virtual ~Window() = default;
    // The window, OpenGL, fonts, art, the input mapping and sound. False with a
    // one-line *error when there is no window to be had; missing sound only
    // logs and the game runs silent.
    virtual bool Open(const WindowOptions& options, std::string* error) = 0;
    // Until the game quits, the window is closed or a limit is reached. False with
    // *error when the screenshot cannot be written.
    virtual bool Run(const LoopOptions& options, std::string* error) = 0;
    virtual const FrameStats& stats() const = 0;
};

// The module's one entry point, looked up by this name: makes the window.
using MakeWindowFunction = void (*)(std::unique_ptr<Window>* out);
inline constexpr const char* kMakeWindowSymbol = "SauriaMakeWindow";
// The module's second entry point: the window's text sizes without a window (the screen
// check), from the fonts named under contentDir; null with *error when they cannot be read.
using MakeTextMeasureFunction = void (*)(const std::string* contentDir, std::unique_ptr<engine::TextMeasure>* out,
                                         std::string* error);
inline constexpr const char* kMakeTextMeasureSymbol = "SauriaMakeTextMeasure";
// The module's file, next to the game's executable.
inline constexpr const char* kWindowModuleFile = "sauria_window.so";

}  // namespace platform
