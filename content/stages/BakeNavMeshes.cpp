// bake_navmeshes FOLDER: bakes the path-finding mesh of every stage a fight is
// played on, for NavMesh::SetBakedFolder. Each decor's fight against the computer
// and each developer fight start run headless up to their scan, as the game plays
// them, and the mesh each scan built is written. A stage whose geometry differs at
// run time finds no file and is scanned as before.
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/Content.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/save/SaveFile.h"
#include "game/shell/GameManager.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/match/MultiplayerManager.h"

namespace {

using game::GameState;
using GVM = game::GlobalVariablesManager;

// The scan comes a few frames after the stage loads.
constexpr long kMaxFramesToScan = 600;

void FreshRun() {
    engine::Runtime::Reset();
    engine::SaveFile::Reload();
    GVM::ResetForTests();
    game::DevStartSettings::Clear();
}

bool BakeWhenScanned(const std::string& what, const std::string& folder) {
    for (long i = 0; i < kMaxFramesToScan && !engine::NavMesh::IsBuilt(); ++i) engine::Runtime::Step();
    const bool baked = engine::NavMesh::IsBuilt() && engine::NavMesh::SaveBaked(folder);
    if (!baked) std::fprintf(stderr, "bake_navmeshes: %s: no mesh was scanned\n", what.c_str());
    return baked;
}

// A fight against the computer on the decor its challenge names, from the menu's state.
bool BakeChallenge(game::Challenges challenge, const std::string& folder) {
    FreshRun();
    engine::Instantiate(game::MultiplayerManager::TemplateName);
    engine::Runtime::Step();
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    GVM::SetCurrentChallenge(challenge);
    engine::SceneManager::LoadScene(game::match::kBaseScene);
    engine::Runtime::Step();
    // The match scans when its fight starts; the stage is whole once its decor is in.
    return engine::NavMesh::Scan() && engine::NavMesh::SaveBaked(folder);
}

bool BakeDeveloperStart(game::Decor decor, const std::string& folder) {
    FreshRun();
    game::DevStartSettings::DebugGameState = GameState::VS_AI_InGame;
    game::DevStartSettings::DebugDecor = decor;
    engine::SceneManager::LoadScene(game::match::kBaseScene);
    return BakeWhenScanned("developer start on decor " + std::to_string(static_cast<int>(decor)), folder);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bake_navmeshes FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Meshes of stages as they were before: nothing would ever load them again.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".navmesh" || entry.path().extension() == ".part")
            std::filesystem::remove(entry.path(), ec);
    const std::filesystem::path saveDir = folder / "bake-save";
    std::filesystem::create_directories(saveDir, ec);
    if (ec) {
        std::fprintf(stderr, "bake_navmeshes: cannot create %s: %s\n", saveDir.c_str(), ec.message().c_str());
        return 1;
    }

    engine::SetLogSink([](engine::LogLevel level, std::string_view line) {
        if (level != engine::LogLevel::Info) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    engine::Application::SetPersistentDataPath(saveDir.string());
    engine::Application::SetHeadless(true);
    content::RegisterAll();
    engine::NavMesh::SetBakedFolder("");  // scan for real, never load what is being replaced

    bool ok = true;
    for (game::Challenges c : {game::Challenges::Challenge_DesertMidday, game::Challenges::Challenge_DesertSunset,
                               game::Challenges::Challenge_ForestMidday, game::Challenges::Challenge_ForestSunset})
        ok = BakeChallenge(c, folder.string()) && ok;
    for (int d = 0; d < game::DecorCount; ++d)
        ok = BakeDeveloperStart(static_cast<game::Decor>(d), folder.string()) && ok;
    engine::Runtime::Reset();
    std::filesystem::remove_all(saveDir, ec);
    if (!ok) return 1;
    if (std::FILE* stamp = std::fopen((folder / "baked.stamp").c_str(), "w")) {
        std::fputs("baked\n", stamp);
        std::fclose(stamp);
    }
    return 0;
}
