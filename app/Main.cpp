// sauria: the game. Headless for now: runs the fixed-step loop of the engine.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/RunnerOptions.h"
#include "content/Content.h"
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
#include "engine/ui/UI.h"
#include "game/managers/GameManager.h"
#include "game/managers/GameStateLog.h"
#include "game/managers/MultiplayerManager.h"

namespace {

// The fight-mode menu's online button, pressed by name once it shows; until then the
// runner starts the online attempt as that button does.
constexpr const char* kOnlineButton = "Button_Mode_Online_1v1";

// True once the online attempt has started (the main menu is up and the match manager
// exists).
bool StartOnlinePlay() {
    using GVM = game::GlobalVariablesManager;
    if (GVM::CurrentGameState != game::GameState::Menu) return false;
    game::MultiplayerManager* mm = game::MultiplayerManager::instance.Get();
    if (!mm) {
        // The main menu's fight button creates it; without that button the runner does.
        engine::Instantiate(game::MultiplayerManager::TemplateName);
        return false;
    }
    if (!mm->started()) return false;
    if (engine::GameObject* button = engine::GameObject::Find(kOnlineButton); button && button->activeInHierarchy())
        return engine::UI::PressButton(kOnlineButton);
    engine::Log("sauria: --play online: starting the online attempt");
    GVM::CurrentMissionIndex = 0;
    GVM::CurrentChallenge = game::Challenges::Challenge_None;
    mm->StartCoroutine(mm->Play_Online1v1());
    return true;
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
        std::fprintf(stderr, "sauria: %s; stop it first, or run with --no-save to play without saving\n",
                     why.c_str());
        return 1;
    }
    engine::Application::SetPersistentDataPath(saveDir);
    engine::Application::SetHeadless(true);
    engine::Random::InitState(o.seed);

    content::RegisterAll();
    // Developer starts apply in a scene started directly, through its GameManager.
    game::DevStartSettings::DebugGameState = o.devStart;
    game::DevStartSettings::DebugDecor = o.decor;
    if ((o.devStart || o.decor) && o.scene == "StartScreen")
        std::fprintf(stderr, "sauria: --dev-start and --decor act only with --scene (e.g. BaseScene)\n");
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
    engine::SceneManager::LoadScene(o.scene);
    // A developer start needs the scene's boot manager; a scene built without one gets it
    // here, so that the start still runs (and says so).
    if ((o.devStart || o.decor) && !game::GameManager::instance) {
        engine::LogWarning("sauria: scene \"" + o.scene + "\" carries no GameManager; adding one for the developer start");
        engine::Instantiate(game::GameManager::TemplateName);
    }

    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    const auto step =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(engine::Time::FixedStep / o.speed));
    long frames = 0;
    bool playPending = o.play != app::RunnerPlay::None;
    while (!engine::Application::IsQuitRequested()) {
        if (o.frames >= 0 && frames >= o.frames) break;
        if (o.seconds >= 0 && engine::Time::GameTimeExact() + 1e-9 >= o.seconds) break;
        if (playPending && StartOnlinePlay()) playPending = false;
        engine::Runtime::Step();
        ++frames;
        if (o.realtime) {
            next += step;
            std::this_thread::sleep_until(next);
        }
    }
    if (!engine::Application::IsQuitRequested()) engine::Application::Quit();
    // Scenes go before main returns, while the registries their components leave still exist.
    engine::Runtime::Shutdown();
    std::printf("frames: %ld\n", frames);
    return 0;
}
