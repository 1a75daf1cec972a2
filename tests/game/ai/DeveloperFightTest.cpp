// A whole fight against the computer from the developer start of "BaseScene", as the
// runner plays it: sauria --headless --scene BaseScene --dev-start VS_AI_InGame
// --decor Decor_Forest, with the reward chosen by a script.
#include <string>
#include <vector>

#include "AITestSupport.h"
#include "content/Content.h"
#include "content/templates/ComputerOpponentController.h"
#include "engine/animation/Animator.h"
#include "engine/core/Templates.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Random.h"
#include "engine/core/ScriptedInput.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/UI.h"
#include "game/ai/AIState.h"
#include "game/ai/PlayerAI.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/shell/GameManager.h"
#include "game/state/GameStateLog.h"
#include "game/match/MultiplayerManager.h"
#include "game/player/PlayerCombat.h"
#include "net/client/NetworkClient.h"
#include "tests/support/WaitFor.h"

namespace aitest {
namespace {

using game::GameState;
using GVM = game::GlobalVariablesManager;

class DeveloperFightTest : public AIWorld {
protected:
    void SetUp() override {
        AIWorld::SetUp();
        content::RegisterAll();
        game::GameStateLog::Install();
        game::DevStartSettings::DebugGameState = GameState::VS_AI_InGame;
        game::DevStartSettings::DebugDecor = game::Decor::Decor_Forest;
    }
    void TearDown() override {
        game::DevStartSettings::Clear();
        AIWorld::TearDown();
    }
    template <class Pred>
    static bool RunUntil(Pred pred, float seconds) {
        return testsupport::StepUntil(pred, static_cast<int>(seconds * 60));
    }
};

TEST_F(DeveloperFightTest, FromTheDeveloperStartToTheEndScreenAndTheSavedReward) {
    LogCapture log;
    // The player takes the plain reward on the end screen, as a script would.
    std::string error;
    engine::UI::RegisterScriptActions();
    ASSERT_TRUE(
        engine::ScriptedInput::LoadText("when EndGame_MenuRewards after 3.5 press Button_Reward_NormalGold\n", &error))
        << error;
    SceneManager::LoadScene("BaseScene");
    Runtime::Step();
    ASSERT_TRUE(game::GameManager::instance) << "the stage boots with its GameManager";

    ASSERT_TRUE(RunUntil([] { return GVM::CurrentGameState == GameState::VS_AI_InGame; }, 1));
    EXPECT_TRUE(GVM::isDebug);
    EXPECT_TRUE(net::NetworkClient::Default().OfflineMode());
    EXPECT_TRUE(log.Contains("GameState: None -> VS_AI_InGame"));
    EXPECT_TRUE(SceneManager::IsSceneLoaded("Decor_Forest"));

    ASSERT_TRUE(RunUntil([] { return GVM::LocalPlayerInstance && GVM::OpponentPlayerInstance; }, 3))
        << "both fighters are spawned in the offline room";
    auto* ai = GVM::OpponentPlayerInstance->GetComponent<game::PlayerAI>();
    ASSERT_NE(ai, nullptr);
    ASSERT_TRUE(RunUntil([&] { return log.Contains("developer fight starts"); }, 1));
    ASSERT_TRUE(RunUntil([&] { return ai->BehaviorTree && ai->BehaviorTree->IsBehaviorEnabled(); }, 8))
        << "event 3 starts the computer's tree";
    game::MultiplayerManager* mm = game::MultiplayerManager::instance.Get();
    ASSERT_NE(mm, nullptr);

    // The computer knocks the idle human out, or the 99 s timer runs out.
    ASSERT_TRUE(RunUntil([&] { return GVM::CurrentGameState == GameState::VS_AI_EndGame; }, 110));
    ASSERT_TRUE(RunUntil(
        [&] {
            return mm->EndOfFight.Screens.EndGame_Screen && mm->EndOfFight.Screens.EndGame_Screen->activeInHierarchy();
        },
        5))
        << "the end screen shows";
    ASSERT_TRUE(RunUntil([] { return GVM::CurrentGameState == GameState::Menu; }, 15))
        << "the scripted reward choice leads back to the menu";

    // An idle human loses (or draws at best): a quarter of 100 gold and experience.
    SaveFile::Reload();
    EXPECT_EQ(SaveFile::Load<std::int32_t>("TotalNumberGamesPlayed", 0), 1);
    EXPECT_EQ(SaveFile::Load<std::int32_t>("TotalNumberGamesWon", 0), 0);
    EXPECT_EQ(SaveFile::Load<std::int32_t>("CurrentPlayerGold", 0), 25);
    EXPECT_FLOAT_EQ(SaveFile::Load<float>("CurrentPlayerExp", 0), 25.0f);
}

// A human that runs a second and then stands is off the computer's line of approach: the
// computer must turn to it before each bite, or its bites miss while each bite's dash
// slides it round the human, and the fight runs out of time. The easy computer bites
// about once every two seconds, so 20 hits take it some 40 s after the fight starts.
TEST_F(DeveloperFightTest, TheEasyComputerKnocksOutAHumanThatRanAndStopped) {
    for (std::uint32_t seed : {1u, 4u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (seed != 1) {
            TearDown();
            SetUp();
        }
        engine::Random::InitState(seed);
        engine::TouchControls::RegisterScriptActions();
        std::string error;
        ASSERT_TRUE(engine::ScriptedInput::LoadText("at 4 joystick 1 0\nat 5 joystick 0 0\n", &error)) << error;
        SceneManager::LoadScene("BaseScene");
        Runtime::Step();
        ASSERT_TRUE(RunUntil([] { return GVM::CurrentGameState == GameState::VS_AI_InGame; }, 1));
        ASSERT_TRUE(RunUntil([] { return GVM::OpponentPlayerInstance && GVM::LocalPlayerInstance; }, 3));
        auto* ai = GVM::OpponentPlayerInstance->GetComponent<game::PlayerAI>();
        ASSERT_TRUE(ai && ai->BehaviorTree);
        ASSERT_TRUE(ai->BehaviorTree->GetVariable<bool>("EasyModeIsEnabled"));
        game::MultiplayerManager* mm = game::MultiplayerManager::instance.Get();
        ASSERT_NE(mm, nullptr);

        ASSERT_TRUE(RunUntil([] { return GVM::CurrentGameState == GameState::VS_AI_EndGame; }, 110));
        EXPECT_LE(mm->Fight.Book.Player1Master.Health, 0.0f) << "a knock-out, not a time-out";
        EXPECT_LT(Time::GameTime(), 70.0f) << "near 45 s, as against a human that never moved";
    }
}

// The computer's controller on the real fighter, chasing the human across the stage of the
// developer start.
TEST_F(DeveloperFightTest, TheComputerWalksUpToTheHumanOnTheStage) {
    SceneManager::LoadScene("BaseScene");
    Runtime::Step();
    ASSERT_TRUE(RunUntil([] { return GVM::OpponentPlayerInstance && GVM::LocalPlayerInstance; }, 3));
    GameObject* cpu = GVM::OpponentPlayerInstance.Get();
    GameObject* human = GVM::LocalPlayerInstance.Get();
    auto* ai = cpu->GetComponent<game::PlayerAI>();
    ASSERT_NE(ai, nullptr);
    ASSERT_TRUE(ai->BehaviorTree && ai->BehaviorTree->IsLoaded());
    EXPECT_EQ(ai->BehaviorTree->GetVariable<Ref<GameObject>>("Player").Get(), human);
    EXPECT_TRUE(ai->BehaviorTree->GetVariable<bool>("EasyModeIsEnabled")) << "a fresh save has no victories";

    Runtime::Run(5);  // the agent settles onto the walkable area, clear of the wall behind it
    const float startGap = Vector3::Distance(cpu->transform().position(), human->transform().position());
    Runtime::Run(60);
    EXPECT_NEAR(Vector3::Distance(cpu->transform().position(), human->transform().position()), startGap, 0.05f)
        << "still before the fight starts";

    // Its sight, as the tree's shooting branch looks, sees the human down the middle of the
    // stage: its own body, which the cast starts inside, does not block it.
    BehaviorTree* sight = cpu->AddComponent<BehaviorTree>();
    ASSERT_TRUE(sight->LoadFromString(R"({"variables": {"Player": {"type": "object"}},
        "root": {"type": "IsInSight", "Target": {"var": "Player"}, "SphereCastRadius": 0.3,
                 "SphereRaycastDistance": 40, "LayerToHit": "Player Obstacle"}})"));
    sight->SetVariable("Player", human);
    EXPECT_EQ(Tick(*sight), bt::TreeStatus::Success);
    Destroy(sight);

    bool sawSeeking = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            sawSeeking |= ai->BehaviorTree->GetVariable<game::AIState>("CurrentAIState") == game::AIState::isSeeking;
            return Vector3::Distance(cpu->transform().position(), human->transform().position()) < 5.5f;
        },
        15))
        << "it closes in from " << startGap;
    EXPECT_TRUE(sawSeeking);
    EXPECT_GT(ai->CurrentAnimator->GetFloat("SpeedZ"), 0.0f) << "the run plays while it walks";
}

}  // namespace
}  // namespace aitest
