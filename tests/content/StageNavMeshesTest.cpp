// The build bakes the path-finding mesh of the fight's stage on every decor: a
// stage loaded for a match finds its mesh baked, as does the developer start.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshInternal.h"
#include "engine/save/SaveFile.h"
#include "game/shell/GameManager.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/match/MultiplayerManager.h"

using namespace engine;
using GVM = game::GlobalVariablesManager;

namespace {

// Navigation builds, global variables and developer-start settings outlive a single test, so the
// fixture clears them around each one; otherwise a mesh or a chosen decor could carry over into
// the next.
class StageNavMeshesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        detail::ForgetNavBuilds();
        game::GlobalVariablesManager::ResetForTests();
        content::RegisterAll();
    }
    void TearDown() override {
        game::DevStartSettings::Clear();
        detail::ForgetNavBuilds();
        Runtime::Reset();
        game::GlobalVariablesManager::ResetForTests();
    }
};

// A fight against the computer picks its decor by the challenge; an online match loads
// the same scenes, base stage first.
TEST_F(StageNavMeshesTest, TheStageOfEveryDecorLoadsItsBakedMesh) {
    // Without a folder of baked meshes no decor could pass, so the test stops before loading any
    // stage.
    ASSERT_FALSE(NavMesh::BakedFolder().empty());
    const std::pair<game::Challenges, const char*> decors[] = {
        {game::Challenges::Challenge_DesertMidday, "Decor_Desert"},
        {game::Challenges::Challenge_DesertSunset, "Decor_Desert_Sunset"},
        {game::Challenges::Challenge_ForestMidday, "Decor_Forest"},
        {game::Challenges::Challenge_ForestSunset, "Decor_Forest_Sunset"},
    };
    // Declared outside the loop, so one capture spans all four decors and the check after the loop
    // covers every load.
    LogCapture log;
    for (auto [challenge, decor] : decors) {
        // Runs the fixture's own cleanup and setup by hand, so each decor starts with no mesh left
        // from the one before.
        TearDown();
        SetUp();
        Instantiate(game::MultiplayerManager::TemplateName);
        Runtime::Step();
        // State and challenge are set before the scene loads, since the stage picks its decor from
        // them: Challenge_DesertSunset must bring in Decor_Desert_Sunset.
        GVM::SetCurrentGameState(game::GameState::VS_AI_InGame);
        GVM::SetCurrentChallenge(challenge);
        SceneManager::LoadScene(game::match::kBaseScene);
        Runtime::Step();
        ASSERT_TRUE(SceneManager::IsSceneLoaded(decor)) << decor;
        ASSERT_TRUE(NavMesh::Scan()) << decor;
        EXPECT_EQ(NavMesh::Source(), NavMeshSource::Baked)
            << decor << ": not baked by the build, or from another stage";
    }
    EXPECT_FALSE(log.Contains("unusable"));
}

TEST_F(StageNavMeshesTest, TheDeveloperFightStartLoadsItsBakedMesh) {
    game::DevStartSettings::DebugGameState = game::GameState::VS_AI_InGame;
    game::DevStartSettings::DebugDecor = game::Decor::Decor_Forest;
    SceneManager::LoadScene(game::match::kBaseScene);
    // Steps until the mesh is there, for at most 600 frames; the assertion after the loop tells a
    // finished build from a timeout.
    for (int i = 0; i < 600 && !NavMesh::IsBuilt(); ++i) Runtime::Step();
    ASSERT_TRUE(NavMesh::IsBuilt());
    EXPECT_EQ(NavMesh::Source(), NavMeshSource::Baked);
}

}  // namespace
