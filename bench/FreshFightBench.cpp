// The developer fight as a player starts it: a fresh game process, start-up, stage
// and mesh loading included, for 120 s of game time:
//   sauria --headless --scene BaseScene --dev-start VS_AI_InGame --decor Decor_Forest --seconds 120
// Target: at least 5,000 times faster than real time by processor time (under 24 ms of
// processor time for the whole run). The child's processor time is read from the
// kernel, so other load on the machine does not count.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kGameSeconds = 120;

// Runs the game once; the processor time it took, or a negative number when it failed.
double RunOnce(const std::string& saveDir, bool bakedMeshes) {
    std::vector<std::string> args = {SAURIA_GAME_BINARY,
                                     "--headless",
                                     "--quiet",
                                     "--scene",
                                     "BaseScene",
                                     "--dev-start",
                                     "VS_AI_InGame",
                                     "--decor",
                                     "Decor_Forest",
                                     "--seconds",
                                     std::to_string(static_cast<int>(kGameSeconds)),
                                     "--save-dir",
                                     saveDir};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("SAURIA_BAKED_NAVMESH_DIR=", 0) != 0) envText.emplace_back(*e);
    // An empty folder: the stage is scanned as it was before meshes were baked.
    if (!bakedMeshes) envText.emplace_back("SAURIA_BAKED_NAVMESH_DIR=");
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void FreshProcessFight(benchmark::State& state, bool bakedMeshes) {
    // Our own folder: benchmarks of two checkouts may run at once.
    const std::string saveDir =
        (std::filesystem::temp_directory_path() / ("sauria-fresh-fight-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(saveDir);
    double cpu = 0;
    for (auto _ : state) {
        // A first start each time: no save file left by the run before.
        std::filesystem::remove(std::filesystem::path(saveDir) / "save.json");
        const double t = RunOnce(saveDir, bakedMeshes);
        if (t < 0) {
            state.SkipWithError("the game did not run to the end");
            break;
        }
        cpu += t;
        state.SetIterationTime(t);
    }
    std::filesystem::remove_all(saveDir);
    const double runs = static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_run"] = cpu / runs * 1e3;
    state.counters["game_seconds_per_cpu_second"] = cpu > 0 ? kGameSeconds * runs / cpu : 0;
}

void BM_FreshProcessFight(benchmark::State& state) { FreshProcessFight(state, true); }
// The same with the stage's mesh scanned at load, as without the baked meshes.
void BM_FreshProcessFightScanned(benchmark::State& state) { FreshProcessFight(state, false); }

BENCHMARK(BM_FreshProcessFight)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FreshProcessFightScanned)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
