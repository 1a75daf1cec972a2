// Frames per second of a fight against the computer drawn in a 1280 x 720 window,
// under Xvfb and Mesa's software renderer (llvmpipe), and the share of each frame
// spent drawing. A benchmark, not a test: run build/bench/bench_window_fight
// [seconds of game time, default 20] [screenshot.png].
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/Content.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/shell/GameManager.h"
#include "game/state/GlobalVariablesManager.h"
#include "platform/Frontend.h"
#include "tests/platform/XvfbServer.h"

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 20;
    std::string shot = argc > 2 ? argv[2] : "";
    platform::testing::XvfbServer x;
    std::string why;
    if (!x.Start(1280, 720, &why)) {
        std::fprintf(stderr, "bench_window_fight: %s\n", why.c_str());
        return 1;
    }
    std::string save = (std::filesystem::temp_directory_path() / "sauria-bench-window").string();
    std::filesystem::create_directories(save);
    engine::SetLogQuiet(true);
    engine::Application::SetPersistentDataPath(save);
    engine::Random::InitState(1);
    content::RegisterAll();
    platform::Frontend window;
    if (!window.Open({1280, 720, false, content::ContentDir()}, &why)) {
        std::fprintf(stderr, "bench_window_fight: %s\n", why.c_str());
        return 1;
    }
    game::DevStartSettings::DebugGameState = game::GameState::VS_AI_InGame;
    game::DevStartSettings::DebugDecor = game::Decor::Decor_Desert;
    engine::SceneManager::LoadScene("BaseScene");
    if (!window.Run({-1, seconds, false, shot}, &why)) {
        std::fprintf(stderr, "bench_window_fight: %s\n", why.c_str());
        return 1;
    }
    const platform::FrameStats& s = window.stats();
    std::printf("window fight 1280x720 (Xvfb, llvmpipe): %ld frames in %.2f s: %.1f frames/s\n", s.drawnFrames,
                s.loopSeconds, s.drawnFrames / s.loopSeconds);
    std::printf("per frame: %.2f ms drawing (%.0f %% of the frame), %.3f ms game step\n",
                1000 * s.drawSeconds / s.drawnFrames, 100 * s.drawSeconds / s.loopSeconds,
                1000 * s.stepSeconds / s.drawnFrames);
    return 0;
}
