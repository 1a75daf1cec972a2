// sauria: the game. Runs the fixed-step loop of the engine in a window (platform/),
// or headless with --headless.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/RunnerOptions.h"
#include "app/WindowLoader.h"
#include "content/Content.h"
#include "content/templates/DeveloperTemplates.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/ScriptedInput.h"
#include "engine/core/Time.h"
#include "engine/save/SaveDirLock.h"
#include "engine/save/SaveStore.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenWatch.h"
#include "engine/ui/TextMeasure.h"
#include "engine/ui/UI.h"
#include "engine/ui/UILayout.h"
#include "game/shell/GameManager.h"
#include "game/state/GameStateLog.h"

namespace {

// --play online presses, as a player would (at each button's centre, through the hit
// test), the main menu's fight button and then the fight-mode menu's online button, each
// as soon as it can be pressed, and again every half second.
constexpr const char* kFightButton = "Button_FIGHT";
constexpr const char* kOnlineButton = "Button_Mode_Online_1v1";
constexpr double kLookAgainSeconds = 0.5;
// The exit status of a run that ended with progress not on disk.
constexpr int kExitNotSaved = 3;

// True once the online button has been pressed.
bool StartOnlinePlay() {
    static double nextLookAt = 0;
    if (game::GlobalVariablesManager::CurrentGameState != game::GameState::Menu) return false;
    const double now = engine::Time::GameTimeExact();
    if (now < nextLookAt) return false;
    if (engine::UI::CanPress(kOnlineButton) && engine::UI::Click(kOnlineButton)) {
        engine::Log("sauria: --play online: pressed " + std::string(kOnlineButton));
        return true;
    }
    if (!engine::UI::CanPress(kFightButton)) return false;
    engine::UI::Click(kFightButton);
    nextLookAt = now + kLookAgainSeconds;
    return false;
}

}  // namespace
int main(int argc, char** argv) {
    app::RunnerParse parsed = app::ParseRunnerOptions(argc, argv);
    std::fputs(parsed.out.c_str(), stdout);
    std::fputs(parsed.err.c_str(), stderr);
    if (!parsed.options) return parsed.exitCode;
    const app::RunnerOptions& o = *parsed.options;
    engine::SetLogQuiet(o.quiet);

    std::string saveDir = o.saveDir.empty() ? app::DefaultSaveDir() : o.saveDir;
    std::error_code ec;
    std::filesystem::create_directories(saveDir, ec);
    if (ec) {
        std::fprintf(stderr, "sauria: cannot create the save folder %s: %s\n", saveDir.c_str(), ec.message().c_str());
        return 1;
    }
    // One game process per save folder: two writing in turn would each lose the other's progress.
    engine::SaveDirLock saveLock;
    if (o.noSave) {
        engine::SaveStore::Instance().DisableWrites("the run was started with --no-save");
    } else if (std::string why; !saveLock.Acquire(saveDir, &why)) {
        std::fprintf(stderr, "sauria: %s; stop it first, or run with --no-save to play without saving\n", why.c_str());
        return 1;
    }
    engine::Application::SetPersistentDataPath(saveDir);
    engine::Application::SetHeadless(true);
    // Headless, the interface is laid out (for scripted presses) on the screen asked for;
    // a window lays it out on its drawing size.
    engine::UILayout::SetScreen({static_cast<float>(o.width), static_cast<float>(o.height)});
    // The window first: without a display there is nothing to load the game for.
    std::unique_ptr<platform::Window> window;
    if (!o.headless) {
        std::string error;
        window = app::LoadWindow(&error);
        if (!window || !window->Open({o.width, o.height, o.fullscreen, content::ContentDir()}, &error)) {
            std::fprintf(stderr, "sauria: %s\n", error.c_str());
            return 1;
        }
    }
    // A player's run draws its seed; the log line lets any run be replayed with --seed.
    const std::uint32_t seed = o.seed ? *o.seed : app::SeedFromClock();
    engine::Random::InitState(seed);
    if (!o.seed)
        engine::Log("sauria: random seed " + std::to_string(seed) + " (replay with --seed " + std::to_string(seed) +
                    ")");
    engine::Application::SetSystemLanguage(o.language.empty() ? app::DeviceLanguageFromLocale() : o.language);

    content::RegisterAll();
    // Developer starts apply in a scene started directly, through its GameManager.
    game::DevStartSettings::DebugGameState = o.devStart;
    game::DevStartSettings::DebugDecor = o.decor;
    game::GameStateLog::Install();
    if (!engine::SceneManager::HasScene(o.scene)) {
        std::fprintf(stderr, "sauria: no scene named \"%s\"\n", o.scene.c_str());
        return 1;
    }
    if (!o.input.empty()) {
        engine::TouchControls::RegisterScriptActions();
        engine::UI::RegisterScriptActions();
        std::string error;
        if (!engine::ScriptedInput::LoadFile(o.input, &error)) {
            std::fprintf(stderr, "sauria: --input: %s\n", error.c_str());
            return 1;
        }
    }
    if (o.checkScreens) {
        std::string why;
        std::unique_ptr<engine::TextMeasure> measure = app::LoadTextMeasure(content::ContentDir(), &why);
        if (!measure) engine::LogWarning("Screen check: texts are not measured: " + why);
        engine::ScreenWatch::Start(std::move(measure), true, o.listScreens);
    } else if (o.listScreens) {
        engine::ScreenWatch::Start(nullptr, false, true);
    }
    engine::SceneManager::LoadScene(o.scene);
    if (o.developer) content::InstantiateDeveloperTools(o.roboWalk);
    // A developer start needs the scene's boot manager; a scene built without one gets it
    // here, so that the start still runs (and says so).
    if ((o.devStart || o.decor) && !game::GameManager::instance) {
        engine::LogWarning("sauria: scene \"" + o.scene +
                           "\" carries no GameManager; adding one for the developer start");
        engine::Instantiate(game::GameManager::TemplateName);
    }

    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    const auto step =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(engine::Time::FixedStep / o.speed));
    long frames = 0;
    int exitCode = 0;
    // At the start of every frame, in the window's loop as in the headless one.
    if (o.play != app::RunnerPlay::None)
        engine::Runtime::AddSystem(engine::FramePhase::EarlyUpdate, "runner --play",
                                   [pending = true]() mutable { pending = pending && !StartOnlinePlay(); });
    if (window) {
        // Paced to the wall clock, drawn at the target frame rate; closing the window ends
        // the run as a quit does.
        std::string error;
        if (!window->Run({o.frames, o.seconds, true, o.screenshot}, &error)) {
            std::fprintf(stderr, "sauria: %s\n", error.c_str());
            exitCode = 1;
        }
        frames = window->stats().gameFrames;
    }
    while (!window && !engine::Application::IsQuitRequested()) {
        if (o.frames >= 0 && frames >= o.frames) break;
        if (o.seconds >= 0 && engine::Time::GameTimeExact() + 1e-9 >= o.seconds) break;
        engine::Runtime::Step();
        ++frames;
        if (o.realtime) {
            next += step;
            std::this_thread::sleep_until(next);
        }
    }
    // A script stopped by a limit before its quit says what it was waiting for.
    if (!o.input.empty() && !engine::Application::IsQuitRequested()) engine::ScriptedInput::ReportWaiting();
    if (!engine::Application::IsQuitRequested()) engine::Application::Quit();
    window.reset();
    engine::ScreenWatch::Stop();
    // Scenes go before main returns, while the registries their components leave still exist.
    engine::Runtime::Shutdown();
    std::printf("frames: %ld\n", frames);
    std::fflush(stdout);
    // A run whose progress did not reach the disk says so last, and in its status.
    if (const std::string& why = engine::SaveStore::Instance().UnsavedReason(); !why.empty()) {
        std::fprintf(stderr, "sauria: progress of this run was not saved to %s (%s)\n",
                     engine::SaveStore::Instance().FilePath().c_str(), why.c_str());
        return kExitNotSaved;
    }
    return exitCode;
}
