// A whole fight against the computer from the developer start of "BaseScene", as the
// runner plays it: sauria --headless --scene BaseScene --dev-start VS_AI_InGame
// --decor Decor_Forest. Pieces that other units have not delivered yet are named in the
// skip message; whatever can already run is checked up to there.
#include <string>
#include <vector>

#include "AITestSupport.h"
#include "content/Content.h"
#include "content/templates/ComputerOpponentController.h"
#include "engine/animation/Animator.h"
#include "engine/core/Templates.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/ai/AIState.h"
#include "game/ai/PlayerAI.h"
#include "game/managers/MatchProtocol.h"
#include "game/managers/GameManager.h"
#include "game/managers/GameStateLog.h"
#include "game/managers/MultiplayerManager.h"
#include "game/player/PlayerCombat.h"
#include "net/NetworkClient.h"

namespace aitest {
namespace {

using game::GameState;
using GVM = game::GlobalVariablesManager;

template <class C>
constexpr bool kCombatAttacks = requires(C& c) {
    c.RPC_Attack_Bite();
    c.RPC_Attack_Projectile();
};
template <class M>
constexpr bool kMatchFightStart = requires(M& m) { m.RPC_StartFight(); };
template <class M>
constexpr bool kMatchEndOfGame = requires(M& m, bool b) { m.RPC_EndOfGame(b, b, b); };

class DeveloperFightTest : public AIWorld {
protected:
    void SetUp() override {
        AIWorld::SetUp();
        content::RegisterAll();
        game::GameStateLog::Install();
        game::DevStartSettings::DebugGameState = GameState::VS_AI_InGame;
        game::DevStartSettings::DebugDecor = game::Decor::Decor_Forest;
        if (!kCombatAttacks<game::PlayerCombat>)
            missing.push_back("PlayerCombat::RPC_Attack_Bite / RPC_Attack_Projectile (the combat unit)");
        if (!kMatchFightStart<game::MultiplayerManager>)
            missing.push_back("MultiplayerManager::RPC_StartFight and GameStart_Part1's direct-start branch");
        if (!kMatchEndOfGame<game::MultiplayerManager>)
            missing.push_back("MultiplayerManager::RPC_EndOfGame and the end screens (the match flow)");
    }
    void TearDown() override {
        game::DevStartSettings::Clear();
        AIWorld::TearDown();
    }
    template <class Pred>
    static bool RunUntil(Pred pred, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (pred()) return true;
            Runtime::Step();
        }
        return pred();
    }
    std::string Missing() const {
        std::string out = "missing:";
        for (const auto& m : missing) out += "\n  - " + m;
        return out;
    }

    std::vector<std::string> missing;
};

TEST_F(DeveloperFightTest, FromTheDeveloperStartToTheEndScreen) {
    LogCapture log;
    SceneManager::LoadScene("BaseScene");
    Runtime::Step();
    if (!game::GameManager::instance) {
        missing.push_back("a GameManager in \"BaseScene\" (content/scenes/StageScenes.cpp: Instantiate the "
                          "\"GameManager\" template in every stage scene)");
        // The rest of the road can still be checked with one put there by hand.
        Instantiate(game::GameManager::TemplateName);
    }

    ASSERT_TRUE(RunUntil([] { return GVM::CurrentGameState == GameState::VS_AI_InGame; }, 1));
    EXPECT_TRUE(GVM::isDebug);
    EXPECT_TRUE(net::NetworkClient::Default().OfflineMode());
    EXPECT_TRUE(log.Contains("GameState: None -> VS_AI_InGame"));
    EXPECT_TRUE(SceneManager::IsSceneLoaded("Decor_Forest"));

    ASSERT_TRUE(RunUntil([] { return GVM::LocalPlayerInstance && GVM::OpponentPlayerInstance; }, 3))
        << "both fighters are spawned in the offline room";
    auto* ai = GVM::OpponentPlayerInstance->GetComponent<game::PlayerAI>();
    if (!ai)
        missing.push_back("PlayerAI on \"PlayerVariantAI\" (content/templates/FighterTemplates.cpp: "
                          "AddComputerController(root) should call content::AddComputerController)");
    ASSERT_TRUE(RunUntil([&] { return log.Contains("developer fight starts"); }, 1));

    if (!missing.empty()) GTEST_SKIP() << "the fight itself cannot run yet; " << Missing();

    ASSERT_TRUE(RunUntil([&] { return ai->BehaviorTree && ai->BehaviorTree->IsBehaviorEnabled(); }, 2))
        << "event 3 starts the computer's tree";
    game::MultiplayerManager* mm = game::MultiplayerManager::instance.Get();
    ASSERT_NE(mm, nullptr);
    // The computer knocks the idle human out, or the 99 s timer runs out.
    ASSERT_TRUE(RunUntil([&] { return mm->EndGame_Screen && mm->EndGame_Screen->activeInHierarchy(); }, 120))
        << "the end screen shows";
    EXPECT_TRUE(log.Contains("-> VS_AI_EndGame"));
}

// The computer's controller on the real fighter, chasing the human across the stage of the
// developer start. The template gets the controller here when it does not carry it yet.
TEST_F(DeveloperFightTest, TheComputerWalksUpToTheHumanOnTheStage) {
    const engine::Templates::Builder* base = engine::Templates::Get(game::match::kPlayerVariantAITemplate);
    ASSERT_NE(base, nullptr);
    engine::Templates::Register(game::match::kPlayerVariantAITemplate, [build = *base](GameObject& root) {
        build(root);
        if (!root.GetComponent<game::PlayerAI>()) content::AddComputerController(root);
    });
    SceneManager::LoadScene("BaseScene");
    Runtime::Step();
    if (!game::GameManager::instance) Instantiate(game::GameManager::TemplateName);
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

    if (!kMatchFightStart<game::MultiplayerManager>) ai->StartFighting();  // what event 3 does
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
