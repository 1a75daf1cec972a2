// The computer opponent's controller: the tree's inputs and lifetime, the run animation
// and the backward jump's invincibility.
#include <cmath>

#include "AITestSupport.h"
#include "content/templates/ComputerOpponentController.h"
#include "engine/animation/Animator.h"
#include "engine/animation/LookAtIK.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSurface.h"
#include "game/ai/AIState.h"
#include "game/ai/PlayerAI.h"
#include "game/managers/PlayerDataManager.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerMovement.h"
#include "game/player/Player_AnimationEventReceiver.h"

namespace aitest {
namespace {

using game::GlobalVariablesManager;
using game::PlayerAI;

// A 40 x 40 floor, the human's fighter at (0, 0, 10) and a computer fighter: combat,
// movement, the controller as the template adds it (path agent, the real tree,
// PlayerAI), and a model with the fighter's clips, event receiver and head look-at.
class PlayerAITest : public AIWorld {
protected:
    void SetUp() override {
        AIWorld::SetUp();
        GameObject* floor = GameObject::Create("Floor");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height at which the
        // fighters stand.
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<NavSurface>(NavSurfaceShape::Box, Vector3{40, 1, 40});
        // The scan has to follow the surface it reads and come before any fighter whose agent
        // needs the mesh.
        ASSERT_TRUE(NavMesh::Scan());
        human = GameObject::Create("Player");
        human->SetTag("Player");
        human->transform().SetPosition({0, 0, 10});
        // Registered before any MakeComputer call, because the controller's set-up hands the local
        // player to the tree as its "Player" variable.
        GlobalVariablesManager::SetLocalPlayerInstance(human);
    }

    // Builds one computer fighter and points the fixture's fields at it. A second call repoints
    // them and leaves the earlier fighter alive unless the test destroyed it. Whatever set-up
    // reads, such as the saved wins, must be in place before the call.
    PlayerAI* MakeComputer(bool autoStart = false, bool disable = false) {
        GameObject* root = GameObject::Create("PlayerVariantAI");
        combat = root->AddComponent<game::PlayerCombat>();
        movement = root->AddComponent<game::PlayerMovement>();
        content::AddComputerController(*root);
        agent = root->GetComponent<NavAgent>();
        // Brings the agent to its speed almost at once: 8 units/s takes 0.08 s, about five frames,
        // so short runs measure steady movement.
        agent->acceleration = 100;
        tree = root->GetComponent<BehaviorTree>();
        EXPECT_TRUE(tree->IsLoaded());
        GameObject* model = root->CreateChild("Model");
        animator = model->AddComponent<Animator>();
        EXPECT_TRUE(animator->LoadController("animation/Dinosaur.json"));
        look = model->AddComponent<LookAtIK>();
        model->AddComponent<game::Player_AnimationEventReceiver>();
        ai = root->GetComponent<PlayerAI>();
        // Both flags must be set before Initialize, which is where the tree is started or held
        // back.
        ai->DebugAutoStartBehavior = autoStart;
        ai->DebugDisableBehavior = disable;
        // What the fighter's set-up does before it hands over to the controller.
        ai->CurrentAnimator = animator;
        movement->CurrentAnimator = animator;
        movement->Initialize();
        // The receiver sits on the model beside the animator, while combat and controller sit on
        // the root, so the root has to be passed in.
        model->GetComponent<game::Player_AnimationEventReceiver>()->Initialize(*root);
        ai->Initialize();
        return ai;
    }
    // Writes the record straight to the save file. It affects only fighters made afterwards, since
    // the wins are read once at set-up.
    static void SetWins(int wins) {
        SaveFile::Save(game::PlayerDataManager::Key_TotalNumberGamesWon, static_cast<std::int32_t>(wins));
    }

    GameObject* human = nullptr;
    game::PlayerCombat* combat = nullptr;
    game::PlayerMovement* movement = nullptr;
    NavAgent* agent = nullptr;
    BehaviorTree* tree = nullptr;
    Animator* animator = nullptr;
    LookAtIK* look = nullptr;
    PlayerAI* ai = nullptr;
};

TEST_F(PlayerAITest, EasyModeWhileThePlayerHasWonFewerThanTwoFights) {
    struct Case {
        int wins;
        bool easy;
    };
    // 1 and 2 are the values on either side of the limit; 0 and 7 show that nothing changes
    // further out.
    for (Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{7, false}}) {
        SCOPED_TRACE(c.wins);
        SetWins(c.wins);
        MakeComputer();
        EXPECT_EQ(tree->GetVariable<bool>("EasyModeIsEnabled"), c.easy);
        // The tree reads its difficulty when the fight starts.
        ai->StartFighting();
        // SeekSpeed is set by the running tree, not by set-up, so it takes one frame after the
        // start before it can be read.
        Runtime::Step();
        EXPECT_FLOAT_EQ(tree->GetVariable<float>("SeekSpeed"), c.easy ? 3.5f : 5.5f);
        // The step after Destroy lets the old fighter go before the next case builds its own.
        Destroy(&ai->gameObject());
        Runtime::Step();
    }
}

TEST_F(PlayerAITest, TheWinsAreReadOnceAtSetUpFromThePlayersRecord) {
    SetWins(1);
    auto* data = GameObject::Create("PlayerData")->AddComponent<game::PlayerDataManager>();
    MakeComputer();
    // The record goes from 1 to 2 and so crosses the limit, but this fighter's tree already holds
    // the flag it was given at set-up.
    data->Add_TotalNumberGamesWon();  // the second victory, won during this fight
    EXPECT_TRUE(tree->GetVariable<bool>("EasyModeIsEnabled")) << "this fighter keeps its easy tree";
    // From here on the tree field means the second fighter's tree, which was set up with 2 wins on
    // record.
    MakeComputer();
    EXPECT_FALSE(tree->GetVariable<bool>("EasyModeIsEnabled")) << "the next one gets the full tree";
}

TEST_F(PlayerAITest, SetUpHandsTheTreeTheHumanAndWaitsForTheFight) {
    MakeComputer();
    EXPECT_EQ(tree->GetVariable<Ref<GameObject>>("Player").Get(), human);
    EXPECT_TRUE(ai->canMove);
    EXPECT_EQ(look->target(), &human->transform()) << "the head follows the human";
    Runtime::Run(30);
    EXPECT_FALSE(tree->IsBehaviorEnabled()) << "nothing moves before the fight starts";
    EXPECT_EQ(ai->transform().position(), Vector3{});

    ai->StartFighting();
    // With no wins saved the tree seeks at 3.5 units/s, so 60 frames allow about 3.5 units of the
    // 10 to the human; asking for 1 leaves room for turning and starting.
    Runtime::Run(60);
    EXPECT_TRUE(tree->IsBehaviorEnabled());
    EXPECT_GT(ai->transform().position().z, 1.0f) << "it walks towards the human";

    ai->StopFighting();
    // Taken right after the stop, so the 0.3 allowed below covers only what is left of the agent's
    // slide.
    const Vector3 stoppedAt = ai->transform().position();
    Runtime::Run(60);
    EXPECT_FALSE(tree->IsBehaviorEnabled());
    EXPECT_TRUE(agent->isStopped);
    EXPECT_LT(Vector3::Distance(ai->transform().position(), stoppedAt), 0.3f) << "after the end it stands still";
}

// A copy that is never set up as the computer (the sparring opponent seen on a joining
// device) neither thinks nor walks: the network moves it.
TEST_F(PlayerAITest, ACopyThatIsNeverSetUpNeitherThinksNorWalks) {
    GameObject* copy = GameObject::Create("PlayerVariantAI");
    // The height of 0.7 is deliberate: an enabled agent would settle onto the floor at y = 0, and
    // the exact comparison below would show it.
    copy->transform().SetPosition({3, 0.7f, 3});
    content::AddComputerController(*copy);
    Runtime::Run(30);
    EXPECT_FALSE(copy->GetComponent<NavAgent>()->enabled());
    EXPECT_FALSE(copy->GetComponent<BehaviorTree>()->IsBehaviorEnabled());
    EXPECT_EQ(copy->transform().position(), (Vector3{3, 0.7f, 3})) << "not pulled onto the walkable mesh";
}

TEST_F(PlayerAITest, DeveloperFlagsStartTheTreeAtSetUpOrNever) {
    MakeComputer(/*autoStart=*/true);
    EXPECT_TRUE(tree->IsBehaviorEnabled());
    // With both flags set, disabling wins. The fields now point at this second fighter, so the
    // StartFighting call below tests the disabled one.
    MakeComputer(/*autoStart=*/true, /*disable=*/true);
    EXPECT_FALSE(tree->IsBehaviorEnabled());
    ai->StartFighting();
    EXPECT_FALSE(tree->IsBehaviorEnabled());
}

TEST_F(PlayerAITest, AHitTellsTheTreeAndLeavesTheFlagForItToClear) {
    MakeComputer();
    ai->StartFighting();
    Runtime::Step();
    // The call sets the variable at once, and the tree clears it when it next runs. That is why
    // the fight must have started: an idle tree would leave the flag set.
    ai->SendEventIsGettingHit_AI();
    EXPECT_TRUE(tree->GetVariable<bool>("isGettingHit"));
    Runtime::Step();
    EXPECT_FALSE(tree->GetVariable<bool>("isGettingHit")) << "the tree's hit reaction took it";

    // Without a tree there is no one to tell.
    GameObject* bare = GameObject::Create("Bare");
    // There is nothing to assert here; the test passes if the call returns with no tree on the
    // object.
    bare->AddComponent<PlayerAI>()->SendEventIsGettingHit_AI();
}

// Easy mode only staggers when hit and never guards or jumps away; the full tree does both.
TEST_F(PlayerAITest, TheEasyTreeNeverGuardsOrRetreats) {
    for (int wins : {1, 2}) {
        SCOPED_TRACE(wins);
        SetWins(wins);
        MakeComputer();
        ai->StartFighting();
        bool defended = false;
        // 1800 frames are 30 s, and a hit every 90 frames makes 20 hits, the first before the tree
        // has run a frame.
        for (int frame = 0; frame < 60 * 30; ++frame) {
            if (frame % 90 == 0) ai->SendEventIsGettingHit_AI();
            Runtime::Step();
            const auto state = tree->GetVariable<game::AIState>("CurrentAIState");
            // Latched with |= because guarding or retreating may last only part of the run and be
            // over by its end.
            defended |= state == game::AIState::isGuarding || state == game::AIState::isRetreating;
        }
        // One comparison checks both directions: the easy tree must never defend, and the full
        // tree must do so at least once.
        EXPECT_EQ(defended, wins >= 2);
        Destroy(&ai->gameObject());
        Runtime::Step();
    }
}

TEST_F(PlayerAITest, TheRunFollowsTheAgentUpToFullSpeed) {
    MakeComputer();
    struct Case {
        float speed;
        bool moveFlag;
        float low, high;
    };
    const Case cases[] = {
        {8.0f, true, 1.0f, 1.0f},    // faster than 1 unit/s still gives 1
        {0.5f, true, 0.45f, 0.55f},  // a slow walk gives its speed
        {8.0f, false, 0.0f, 0.0f},   // the agent does not move the fighter: no run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Each case starts again from the same corner with 20 units to go. Even at 8 units/s, 30
        // frames cover at most 4, so the agent is still under way when SpeedZ is read.
        agent->Warp({-10, 0, -10});
        agent->speed = c.speed;
        // Set in every case because the agent is shared and would otherwise keep the value of the
        // case before.
        agent->updatePosition = c.moveFlag;
        agent->isStopped = false;
        ASSERT_TRUE(agent->SetDestination({10, 0, -10}));
        Runtime::Run(30);
        const float speedZ = animator->GetFloat("SpeedZ");
        EXPECT_GE(speedZ, c.low - 1e-4f);
        EXPECT_LE(speedZ, c.high + 1e-4f);
    }
}

// The backward jump's invincibility.
TEST_F(PlayerAITest, TheJumpIsInvincibleUntilItsClipEnds) {
    MakeComputer();
    // Invincibility and the lowered look weight begin with this call, before a frame has run and
    // before the clip plays.
    ai->JumpBackwards_Start();
    EXPECT_TRUE(combat->isInInvincibleFrames);
    EXPECT_FLOAT_EQ(look->weight, 0.5f) << "half a look while jumping";
    LogCapture log;
    Runtime::Run(10);
    EXPECT_TRUE(animator->IsInState("JumpBackwards"));
    EXPECT_TRUE(combat->isInInvincibleFrames);
    // Together with the 10 frames above this makes 70, well past the clip's 48 at 60 frames a
    // second.
    Runtime::Run(60);  // the 0.8 s clip and its event 9
    EXPECT_FALSE(combat->isInInvincibleFrames);
    EXPECT_FLOAT_EQ(look->weight, 1.0f);
    // Invincibility can also end through the fallback for an interrupted clip, which logs this
    // text. Its absence shows which of the two paths was taken.
    EXPECT_FALSE(log.Contains("cut short")) << "the clip's own event ended it";
}

// The clip's own event cannot fire in these cases, so something else has to end the invincibility,
// or the fighter would keep it for good. A null interrupt marks the case in which the clip never
// begins.
TEST_F(PlayerAITest, TheJumpsInvincibilityEndsWhenItsClipIsCutShortOrNeverPlays) {
    struct Case {
        const char* what;
        void (*interrupt)(Animator&);
    };
    const Case cases[] = {
        {"another state taken mid-jump", [](Animator& a) { a.Play("GetHit"); }},
        {"the fighter dies mid-jump", [](Animator& a) { a.SetBool("isDead", true); }},
        {"the trigger reset before the clip starts", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeComputer();
        // Starting from Idle lets the jump clip begin within the five frames below, rather than
        // wait for another clip to end.
        animator->Play("Idle");
        ai->JumpBackwards_Start();
        if (c.interrupt) {
            Runtime::Run(5);
            ASSERT_TRUE(animator->IsInState("JumpBackwards"));
            c.interrupt(*animator);
        } else {
            // Done in the same frame as the start, before any step, so the animator never sees the
            // trigger.
            animator->ResetTrigger("JumpBackwards");  // as the end of an attack clears its triggers
        }
        // At most 8 frames have passed since the start, far short of the clip's 48, so a normal
        // end of the clip cannot be what closed the window.
        Runtime::Run(3);
        EXPECT_FALSE(combat->isInInvincibleFrames);
        EXPECT_FLOAT_EQ(look->weight, 1.0f);
        EXPECT_FALSE(ai->JumpBackwardsWindow.IsOpen());
        Destroy(&ai->gameObject());
        Runtime::Step();
    }
}

// The counterpart of the cut-short cases: not being in the jump state is no reason to end the
// invincibility while the trigger is still set.
TEST_F(PlayerAITest, AJumpWaitingForItsClipKeepsItsInvincibility) {
    MakeComputer();
    animator->Play("Attack_Bite");  // the jump plays once the bite has ended
    ai->JumpBackwards_Start();
    Runtime::Run(20);
    ASSERT_TRUE(animator->IsInState("Attack_Bite"));
    EXPECT_TRUE(combat->isInInvincibleFrames) << "the trigger is still pending";
    // The limit of 60 frames turns a jump that never comes into a failed assertion below instead
    // of an endless loop.
    int frames = 0;
    while (!animator->IsInState("JumpBackwards") && frames++ < 60) Runtime::Step();
    ASSERT_TRUE(animator->IsInState("JumpBackwards"));
    EXPECT_TRUE(combat->isInInvincibleFrames);
    Runtime::Run(60);
    EXPECT_FALSE(combat->isInInvincibleFrames);
}

TEST_F(PlayerAITest, AJumpWithoutAnimatorEndsAtOnce) {
    MakeComputer();
    ai->CurrentAnimator = nullptr;
    ai->JumpBackwards_Start();
    EXPECT_TRUE(combat->isInInvincibleFrames);
    // With no clip to wait for, the first update after the start ends the window, so invincibility
    // lasts a single frame.
    Runtime::Step();
    EXPECT_FALSE(combat->isInInvincibleFrames);
}

TEST_F(PlayerAITest, TheTreesJumpTaskStartsTheJump) {
    MakeComputer();
    // This is a second tree on the fighter. The controller's own is never started here, so only
    // this task can have begun the jump.
    BehaviorTree* own = TreeOn(ai->gameObject(), R"({"root": {"type": "JumpBackwards"}})");
    EXPECT_EQ(Tick(*own), bt::TreeStatus::Success);
    EXPECT_TRUE(combat->isInInvincibleFrames);
    // After one frame the trigger may still be pending or already be taken by the transition, so
    // either counts as started.
    EXPECT_TRUE(animator->GetBool("JumpBackwards") || animator->IsInState("JumpBackwards"));
}

}  // namespace
}  // namespace aitest
