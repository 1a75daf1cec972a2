// sauria: the game. Headless for now: runs the fixed-step loop of the engine.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "content/Content.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/ScriptedInput.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/UI.h"
#include "game/managers/GameManager.h"
#include "game/managers/GameStateLog.h"

namespace {

const char* kHelp =
    "usage: sauria [options]\n"
    "  --headless        run without a window (the only mode for now)\n"
    "  --frames N        stop after N frames\n"
    "  --seconds S       stop after S seconds of game time\n"
    "  --realtime        pace frames to the wall clock (60 a second)\n"
    "  --save-dir DIR    where the save file and other per-user files go\n"
    "                    (default: $XDG_DATA_HOME/sauria or ~/.local/share/sauria)\n"
    "  --seed N          seed of the random generator (default 0)\n"
    "  --scene NAME      start in that scene instead of \"StartScreen\"\n"
    "  --dev-start STATE the developer start of a scene started directly: None (free\n"
    "                    roam), VS_AI_InGame (a fight against the computer) or\n"
    "                    DebugMultiplayer; e.g. --scene BaseScene --dev-start VS_AI_InGame\n"
    "  --decor DECOR     the decor of that start: Decor_Desert or Decor_Forest\n"
    "  --input FILE      a scripted input timeline (format: engine/core/ScriptedInput.h)\n"
    "  --quiet           no log lines, only the closing frame count\n"
    "  --help            this text\n"
    "Without --frames or --seconds the run ends when the game quits.\n";

struct Options {
    long frames = -1;
    double seconds = -1;
    bool realtime = false;
    std::string saveDir;
    unsigned seed = 0;
    std::string scene = "StartScreen";
    std::string input;
    bool quiet = false;
    std::optional<game::GameState> devStart;
    std::optional<game::Decor> decor;
};

std::string DefaultSaveDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/sauria";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/sauria";
    return "./sauria-data";
}

[[noreturn]] void Usage(const std::string& why) {
    std::fprintf(stderr, "sauria: %s\n%s", why.c_str(), kHelp);
    std::exit(2);
}

template <class T>
T ParseNumber(const std::string& flag, const std::string& text) {
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        if (used != text.size() || v < 0) throw 0;
        return static_cast<T>(v);
    } catch (...) {
        Usage(flag + " takes a non-negative number, not \"" + text + "\"");
    }
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            std::exit(0);
        } else if (a == "--headless") {
        } else if (a == "--frames") {
            o.frames = ParseNumber<long>(a, value());
        } else if (a == "--seconds") {
            o.seconds = ParseNumber<double>(a, value());
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--save-dir") {
            o.saveDir = value();
        } else if (a == "--seed") {
            o.seed = ParseNumber<unsigned>(a, value());
        } else if (a == "--scene") {
            o.scene = value();
        } else if (a == "--dev-start") {
            std::string v = value();
            game::GameState state;
            if (!game::DevStartSettings::TryParseDevStart(v, &state))
                Usage("--dev-start takes None, VS_AI_InGame or DebugMultiplayer, not \"" + v + "\"");
            o.devStart = state;
        } else if (a == "--decor") {
            std::string v = value();
            game::Decor decor;
            if (!game::TryParseDecor(v, &decor)) Usage("--decor takes Decor_Desert or Decor_Forest, not \"" + v + "\"");
            o.decor = decor;
        } else if (a == "--input") {
            o.input = value();
        } else if (a == "--quiet") {
            o.quiet = true;
        } else {
            Usage("unknown option " + a);
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    Options o = Parse(argc, argv);
    engine::SetLogQuiet(o.quiet);

    std::string saveDir = o.saveDir.empty() ? DefaultSaveDir() : o.saveDir;
    std::error_code ec;
    std::filesystem::create_directories(saveDir, ec);
    if (ec) {
        std::fprintf(stderr, "sauria: cannot create the save folder %s: %s\n", saveDir.c_str(), ec.message().c_str());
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
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(engine::Time::FixedStep));
    long frames = 0;
    while (!engine::Application::IsQuitRequested()) {
        if (o.frames >= 0 && frames >= o.frames) break;
        if (o.seconds >= 0 && engine::Time::GameTimeExact() + 1e-9 >= o.seconds) break;
        engine::Runtime::Step();
        ++frames;
        if (o.realtime) {
            next += step;
            std::this_thread::sleep_until(next);
        }
    }
    if (!engine::Application::IsQuitRequested()) engine::Application::Quit();
    std::printf("frames: %ld\n", frames);
    return 0;
}
