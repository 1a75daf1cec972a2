// A whole fight against the computer, from the developer start on the stage to
// the end of the fight (knock-out or the 99 s timer), simulated headless as fast
// as the machine allows. Target: at least 1,000 times faster than real time on
// one core (under 0.1 s of processor time for 99 s of game time). The first fight
// of the process (stage mesh, first loads) is reported apart from the later ones;
// bench_fresh_fight runs whole fresh processes.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>

#include "content/Content.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/save/SaveFile.h"
#include "game/shell/GameManager.h"
#include "game/state/GlobalVariablesManager.h"

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool FightIsOver() {
    auto s = game::GlobalVariablesManager::CurrentGameState;
    return s == game::GameState::VS_AI_EndGame || s == game::GameState::Menu;
}

// The process's first fight, whichever run of the benchmark gets it.
struct FirstFight {
    bool done = false;
    double gameSeconds = 0, cpuSeconds = 0;
};
FirstFight& First() {
    static FirstFight first;
    return first;
}

void BM_FightAgainstTheComputer(benchmark::State& state) {
    engine::SetLogQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / "sauria-fight-bench";
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    content::RegisterAll();
    double gameSeconds = 0, cpuSeconds = 0, laterGame = 0, laterCpu = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Runtime::Reset();
        engine::SaveFile::Reload();
        game::GlobalVariablesManager::ResetForTests();
        game::DevStartSettings::DebugGameState = game::GameState::VS_AI_InGame;
        game::DevStartSettings::DebugDecor = game::Decor::Decor_Forest;
        state.ResumeTiming();
        const double cpuStart = ProcessCpuSeconds();

        engine::SceneManager::LoadScene("BaseScene");
        // The intro, 99 s of fight, and some slack; a fight that never ends still stops.
        const long maxFrames = 60L * 120;
        long n = 0;
        while (!FightIsOver() && n < maxFrames) {
            engine::Runtime::Step();
            ++n;
        }
        const double cpu = ProcessCpuSeconds() - cpuStart;
        cpuSeconds += cpu;
        frames += n;
        gameSeconds += engine::Time::GameTimeExact();
        if (!First().done) {
            First() = {true, engine::Time::GameTimeExact(), cpu};
        } else {
            laterGame += engine::Time::GameTimeExact();
            laterCpu += cpu;
        }
    }
    state.counters["game_seconds_per_fight"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["frames_per_fight"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    // By processor time, as the target is stated (the rate counters divide by real time here).
    state.counters["game_seconds_per_cpu_second"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
    state.counters["first_fight_game_seconds_per_cpu_second"] =
        First().cpuSeconds > 0 ? First().gameSeconds / First().cpuSeconds : 0;
    state.counters["later_fights_game_seconds_per_cpu_second"] = laterCpu > 0 ? laterGame / laterCpu : 0;
    engine::Runtime::Reset();
    engine::SetLogQuiet(false);
}
BENCHMARK(BM_FightAgainstTheComputer)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
