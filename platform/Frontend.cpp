/*
 * Opens the game's window and runs its loop, from input through game steps and sound to drawing.
 * Open builds everything in order of need (art and mapping, SDL, window, GL context, renderers,
 * input, sound), and Run relies on all of it being there. Window events change the background
 * state inside Poll, and the loop reads that state before it steps the game. Counters in the
 * shared stats add up over the life of the object.
 */
#include "platform/Frontend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/UILayout.h"
#include "platform/ArtBook.h"
#include "platform/InputMapping.h"
#include "platform/InputRouter.h"
#include "platform/SceneRenderer.h"
#include "platform/Screenshot.h"
#include "platform/SoundOutput.h"
#include "platform/UiRenderer.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMaxStepsPerDraw = 5;     // past that the game slows down rather than stalls
constexpr int kBackgroundWaitMs = 100;  // how often a paused window looks again

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// T needs a static Parse that returns an optional and explains a failure. Parse errors get the
// path put in front; read errors are passed on as they come.
template <class T>
std::optional<T> LoadArt(const std::string& path, std::string* error) {
    std::string why;
    std::optional<std::string> text = ReadArtFile(path, &why);
    if (!text) {
        *error = why;
        return std::nullopt;
    }
    std::optional<T> art = T::Parse(*text, &why);
    if (!art) *error = "art file " + path + ": " + why;
    return art;
}

}  // namespace

double FramePeriod(int targetFrameRate, int displayHz) {
    int hz = displayHz > 0 ? displayHz : 60;
    // A target of 30 on a 60 Hz display gives 1/30 s; a target of 120 there is held to 1/60 s.
    int rate = targetFrameRate > 0 ? std::min(targetFrameRate, hz) : hz;
    return 1.0 / rate;
}

struct Frontend::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool sdlStarted = false;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<UiRenderer> ui;
    std::unique_ptr<InputRouter> input;
    std::unique_ptr<SoundOutput> sound;
    FrameStats stats;
    bool closed = false;
    bool minimised = false, unfocused = false, background = false;
    int width = 0, height = 0;

    // Members are destroyed only after this body has run, which would be after SDL_Quit, so they
    // are reset by hand. The renderers go while the GL context still exists, then the context, the
    // window and SDL. The null checks let this clean up after an Open that stopped halfway.
    ~Impl() {
        input.reset();
        sound.reset();
        ui.reset();
        scene.reset();
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_Quit();
    }

    // Needs the window and the input router. On a high-density display the drawing size exceeds
    // the window size: 2560 pixels for a 1280 wide window gives a scale of 2, with which the
    // router can turn window positions into pixels. A window size of 0 falls back to 1 to avoid a
    // division by zero.
    void Resize() {
        int ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        SDL_GetWindowSize(window, &ww, &wh);
        engine::Vector2 scale{ww > 0 ? static_cast<float>(width) / ww : 1.0f,
                              wh > 0 ? static_cast<float>(height) / wh : 1.0f};
        input->SetScreen({static_cast<float>(width), static_cast<float>(height)}, scale);
        // Scripted presses and the screen check lay the interface out as it is drawn.
        engine::UILayout::SetScreen({static_cast<float>(width), static_cast<float>(height)});
    }

    void Poll() {
        SDL_Event e;
        // The queue is emptied even after a close. A resize is applied before the router sees the
        // same event, so it already has the new screen size.
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
                closed = true;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resize();
            if (e.type == SDL_WINDOWEVENT) FollowWindow(e.window.event);
            input->Handle(e);
        }
    }

    // Each change is told as it comes, so that a minimise and a restore taken in one
    // poll still reach the components as a pause and a resume.
    void FollowWindow(Uint8 event) {
        switch (event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: minimised = true; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN: minimised = false; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: unfocused = true; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused = false; break;
            default: return;
        }
        // Two flags are kept because either alone means background: a window restored without the
        // focus stays paused until the focus comes too.
        bool now = minimised || unfocused;
        // Minimising often brings a focus loss as well; only the first of the two counts as a
        // pause and reaches the game.
        if (now == background) return;
        background = now;
        if (background) {
            ++stats.backgroundPauses;
            // Held input is released before the game is told of the pause, as no key-up may reach
            // an unfocused window.
            input->LetGoOfEverything();
            engine::Log("sauria: the window went to the background; the game is paused");
        } else {
            engine::Log("sauria: the window is back; the game goes on");
        }
        if (sound) sound->SetPaused(background);
        engine::Application::SetPaused(background);
    }

    void Draw() {
        // The interface comes second so that it lies over the scene.
        scene->Draw(width, height);
        ui->Draw(width, height, input.get());
    }
};

Frontend::Frontend() : impl_(std::make_unique<Impl>()) {}
Frontend::~Frontend() = default;

bool Frontend::Open(const WindowOptions& o, std::string* error) {
    Impl& m = *impl_;
    std::string artError;
    // Files are read before SDL starts, so a broken one is reported without a window flashing up.
    auto characters = LoadArt<CharacterArt>(o.contentDir + "/art/Dinosaur.json", &artError);
    if (!characters) {
        *error = artError;
        return false;
    }
    auto interface = LoadArt<InterfaceArt>(o.contentDir + "/art/Interface.json", &artError);
    if (!interface) {
        *error = artError;
        return false;
    }
    // This runs before SDL_Init, so the key and button names in the mapping are looked up without
    // a started SDL.
    auto mapping = InputMapping::LoadFile(InputMapping::DefaultPath(o.contentDir), error);
    if (!mapping) return false;

    // No display at all: say so before SDL probes (and its libraries complain).
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as not set.
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        *error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); run with --headless";
        return false;
    }
    // Without this hint SDL also reports a touch as a mouse press, and one finger would act twice.
    // The next one lets the click that focuses the window count as a click, and the last leaves
    // the X11 desktop compositor on. Hints are set ahead of the calls that read them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        *error = std::string("cannot open a window (") + SDL_GetError() + "); run with --headless";
        return false;
    }
    // From here on a failed return leaves the shutdown to the destructor of Impl.
    m.sdlStarted = true;
    // SDL falls back to drawing nowhere when there is no display; a player would see
    // nothing. Only an explicit SDL_VIDEODRIVER may choose that.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !set("SDL_VIDEODRIVER")) {
        *error = "no display to open a window on (" + driver + " only); run with --headless";
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to come
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m.window = SDL_CreateWindow("sauria", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!m.window) {
        *error = std::string("cannot open a window (") + SDL_GetError() + "); run with --headless";
        return false;
    }
    m.gl = SDL_GL_CreateContext(m.window);
    // epoxy gives the version as ten times the major plus the minor number, so 33 is 3.3. It needs
    // a current context, which the creation above provides; the null test has to come first.
    if (!m.gl || epoxy_gl_version() < 33) {
        *error = std::string("OpenGL 3.3 is not available (") + (m.gl ? "older version" : SDL_GetError()) +
                 "); run with --headless";
        return false;
    }
    SDL_GL_SetSwapInterval(1);

    m.scene = std::make_unique<SceneRenderer>();
    m.ui = std::make_unique<UiRenderer>();
    // Both renderers are created with the GL context current, and the first failure has already
    // filled *error.
    if (!m.scene->Create(std::move(*characters), error) || !m.ui->Create(std::move(*interface), error)) return false;
    m.input = std::make_unique<InputRouter>(std::move(*mapping));
    // Only possible now that the router exists; it gives the first frame its size.
    m.Resize();

    // The default graphics quality follows the machine's memory.
    if (int ram = SDL_GetSystemRAM(); ram > 0) engine::SystemInfo::SetSystemMemorySize(ram);

    // The object is kept even when no device opens, because the loop calls it without a null
    // check. Missing sound is a warning and not a failure.
    m.sound = std::make_unique<SoundOutput>();
    std::string why;
    if (!m.sound->Open(&why)) engine::LogWarning("sauria: " + why + "; running silent");
    engine::Application::SetHeadless(false);
    return true;
}

bool Frontend::Run(const LoopOptions& o, std::string* error) {
    Impl& m = *impl_;
    const double step = engine::Time::FixedStep;
    SDL_DisplayMode mode;
    // Read once, from the first display; an unknown rate counts as 60.
    int hz = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    auto start = Clock::now(), last = start;
    // Real time in seconds that has not yet been played as game steps.
    double owed = 0;
    bool done = false;
    while (!done) {
        auto frameStart = Clock::now();
        m.Poll();
        if (m.closed) break;
        if (m.background) {
            // Nothing runs until the window is back; what it shows is redrawn while it shows.
            if (!m.minimised) {
                m.Draw();
                SDL_GL_SwapWindow(m.window);
            }
            // With a null event SDL only waits and leaves the event in the queue, so the next Poll
            // still gets it.
            SDL_WaitEventTimeout(nullptr, kBackgroundWaitMs);
            // Time spent in the background is dropped; otherwise the return would start with a
            // burst of catch-up steps.
            last = Clock::now();
            owed = 0;
            continue;
        }
        // The target frame rate (the graphics level's 30 or 60) paces the loop.
        const double frame = FramePeriod(engine::Application::TargetFrameRate(), hz);
        m.stats.pacedFrameRate = o.paced ? static_cast<int>(std::lround(1.0 / frame)) : 0;
        int steps = 1;
        if (o.paced) {
            // With steps of 1/60 s, 40 ms owed gives 2 steps and carries about 6.7 ms over. After
            // a stall of half a second only five steps' worth, about 83 ms, is kept and the rest
            // is forgotten. Unpaced runs skip this and take one step a frame, whatever the clock
            // says.
            owed = std::min(owed + Seconds(frameStart - last), step * kMaxStepsPerDraw);
            steps = static_cast<int>(owed / step);
            owed -= steps * step;
        }
        last = frameStart;
        auto stepStart = Clock::now();
        for (int i = 0; i < steps && !done; ++i) {
            // Tested before each step, so a limit of 0 frames runs none; a negative limit means no
            // limit. The tiny margin keeps a game time that rounding left just short of the limit
            // from costing one more step.
            if ((o.frames >= 0 && m.stats.gameFrames >= o.frames) ||
                (o.seconds >= 0 && engine::Time::GameTimeExact() + 1e-9 >= o.seconds)) {
                done = true;
                break;
            }
            engine::Runtime::Step();
            ++m.stats.gameFrames;
            // The frame is still finished, so the state after the last step is drawn and shown.
            if (engine::Application::IsQuitRequested()) done = true;
        }
        auto drawStart = Clock::now();
        m.stats.stepSeconds += Seconds(drawStart - stepStart);
        m.sound->Sync();
        m.stats.soundsStarted = m.sound->started();
        m.stats.soundsPlaying = m.sound->playing();
        m.Draw();
        SDL_GL_SwapWindow(m.window);
        auto drawEnd = Clock::now();
        // Includes the sound update and any wait for vertical sync inside the swap.
        m.stats.drawSeconds += Seconds(drawEnd - drawStart);
        ++m.stats.drawnFrames;
        // Wait out the rest of the frame (all of it without a display's vertical sync).
        double spent = Seconds(drawEnd - frameStart);
        // The cast drops the fraction: 16.6 ms left becomes a delay of 16, so the request never
        // exceeds the rest of the frame.
        if (o.paced && spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000));
    }
    m.stats.loopSeconds += Seconds(Clock::now() - start);
    if (!o.screenshot.empty()) {
        Picture pic = Capture();
        if (!WritePng(pic, o.screenshot, error)) return false;
    }
    return true;
}

bool Frontend::ClosedByPlayer() const { return impl_->closed; }
const FrameStats& Frontend::stats() const { return impl_->stats; }
bool Frontend::SoundIsOn() const { return impl_->sound && impl_->sound->isOpen(); }

// Draws again because the back buffer's content is undefined after a swap. The result is read
// without being shown, and glFinish lets the drawing end first.
Picture Frontend::Capture() {
    impl_->Draw();
    glFinish();
    return ReadFramebuffer(impl_->width, impl_->height);
}

engine::Vector2 Frontend::ScreenSize() const {
    return {static_cast<float>(impl_->width), static_cast<float>(impl_->height)};
}

const engine::UIFocus& Frontend::Focus() const { return impl_->input->focus(); }
const std::string& Frontend::Typing() const { return impl_->input->Typed(); }
bool Frontend::InBackground() const { return impl_->background; }
const SceneFrame& Frontend::LastSceneFrame() const { return impl_->scene->LastFrame(); }

bool Frontend::ProjectToScreen(engine::Vector3 world, engine::Vector2* out) const {
    // Without a scene or a camera in the last frame there is nothing to project through, and *out
    // stays untouched.
    if (!impl_->scene || !impl_->scene->HadCamera()) return false;
    // The qualifier is needed, as the member of the same name hides the free function.
    return platform::ProjectToScreen(impl_->scene->LastViewProjection(), world, static_cast<float>(impl_->width),
                                     static_cast<float>(impl_->height), out);
}

}  // namespace platform
