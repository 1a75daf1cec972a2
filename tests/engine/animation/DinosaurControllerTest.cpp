// The fighter's authored controller: it loads cleanly, and its clips put the
// numbered events where the combat code needs them.
#include <cmath>
#include <cstdlib>
#include <set>

#include "AnimationTestKit.h"

namespace animtest {
namespace {

// The environment variable wins when it is set and not empty; an empty one counts as unset and the
// source tree's content folder is used.
std::string DinosaurPath() {
    const char* env = std::getenv("SAURIA_CONTENT_DIR");
    std::string dir = env && *env ? env : std::string(SAURIA_SOURCE_DIR) + "/content";
    return dir + "/animation/Dinosaur.json";
}

struct Fired {
    int event;
    float at;  // seconds since the scenario began
    bool operator==(const Fired&) const = default;
};

// Stands in for the event router and the combat code's animator calls.
class Router : public Component {
public:
    std::vector<Fired> fired;
    // Set by the fixture after its first frame, so the recorded times count from the start of the
    // scenario.
    double start = 0;
    void Awake() override {
        // The name must equal the operation written in the clips' events, which a test below
        // checks for each of them.
        BindOperation("SendEvent", [this](int n) {
            // Subtracts in double and narrows afterwards, so a long running clock costs the short
            // difference no precision.
            fired.push_back({n, static_cast<float>(Time::GameTimeExact() - start)});
            auto* a = GetComponent<Animator>();
            // Event 7 drops presses and hits still waiting, so they do not start something once
            // the attack is over. GetHitGuardBroken and JumpBackwards are left pending.
            if (n == 7)
                for (const char* t : {"Attack_Bite", "Attack_Head", "Attack_Projectile", "SpecialAttack", "GetHit"})
                    a->ResetTrigger(t);
            // Without this the guard flag would still be up when the stun ends.
            if (n == 8) a->SetBool("isGuarding", false);
        });
    }
    // Leaves out the times, so a test can compare order and repeats exactly.
    std::vector<int> Numbers() const {
        std::vector<int> out;
        for (auto& f : fired) out.push_back(f.event);
        return out;
    }
    // Gives the first firing only, or -1 if there was none. Tests that use it also compare
    // Numbers(), so a missing event fails there and is not mistaken for an early time.
    float At(int event) const {
        for (auto& f : fired)
            if (f.event == event) return f.at;
        return -1;
    }
};

class DinosaurControllerTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        controller = AnimatorController::Load(DinosaurPath());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // controller without checking it again.
        ASSERT_NE(controller, nullptr);
        GameObject* model = GameObject::Create("DinosaurModel");
        animator = model->AddComponent<Animator>();
        animator->SetController(controller);
        router = model->AddComponent<Router>();
        Runtime::Step();
        router->start = Time::GameTimeExact();
    }
    // Rounds to whole frames, 1.2 s being 72; truncating could lose a frame when the float product
    // falls just below a whole number.
    static void RunSeconds(float s) { Runtime::Run(std::lround(s * 60)); }

    std::shared_ptr<const AnimatorController> controller;
    Animator* animator = nullptr;
    Router* router = nullptr;
};

using Numbers = std::vector<int>;
// Events are noticed on frame boundaries, so time comparisons allow about this much slack.
constexpr float kFrame = 1.0f / 60.0f;

TEST_F(DinosaurControllerTest, LoadsWithoutAProblemAndHasTheFightersParameters) {
    // SetUp has already loaded this file; the cache is emptied so that loading happens again while
    // the log is being captured.
    AnimatorController::ClearCache();
    LogCapture log;
    auto c = AnimatorController::Load(DinosaurPath());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
    using T = AnimatorParameterType;
    std::vector<std::pair<const char*, T>> expected = {
        {"SpeedZ", T::Float},          {"isGuarding", T::Bool},     {"isDead", T::Bool},
        {"Attack_Bite", T::Trigger},   {"Attack_Head", T::Trigger}, {"Attack_Projectile", T::Trigger},
        {"SpecialAttack", T::Trigger}, {"GetHit", T::Trigger},      {"GetHitGuardBroken", T::Trigger},
        {"JumpBackwards", T::Trigger}};
    for (auto& [name, type] : expected) {
        int i = c->FindParameter(Animator::StringToHash(name));
        // The index is negative when the name is unknown, so this must stop the test before the
        // index is used below.
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(c->parameters()[static_cast<size_t>(i)].type, type) << name;
    }
    EXPECT_EQ(c->states()[static_cast<size_t>(c->defaultState())].name, "Idle");
}

TEST_F(DinosaurControllerTest, EveryEventCallsTheRouterWithANumberItHandles) {
    // 6 is absent: a clip that sent it would fail here.
    const std::set<int> handled = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14};
    int events = 0;
    for (const auto& s : controller->states())
        for (const auto& e : s.events) {
            ++events;
            EXPECT_EQ(e.operation, "SendEvent") << s.name;
            EXPECT_TRUE(handled.count(e.intArgument)) << s.name << " sends " << e.intArgument;
        }
    // Without a lower bound, a controller that lost its events would pass the loop above
    // unnoticed.
    EXPECT_GT(events, 15);
    // Every attack ends with the cancel event at its very end.
    for (const char* attack : {"Attack_Bite", "Attack_Head", "Attack_Projectile", "SpecialAttack"}) {
        const auto& s = controller->states()[static_cast<size_t>(controller->FindState(attack))];
        ASSERT_FALSE(s.events.empty());
        EXPECT_EQ(s.events.back().intArgument, 7) << attack;
        // Being last in the list is not enough: the event must also sit at the full length of the
        // state.
        EXPECT_FLOAT_EQ(s.events.back().time, s.length) << attack;
    }
}

TEST_F(DinosaurControllerTest, BiteDashesThenHitsThenFreesMovementThenEnds) {
    animator->SetTrigger("Attack_Bite");
    RunSeconds(1.2f);
    EXPECT_EQ(router->Numbers(), (Numbers{3, 1, 12, 7}));
    // The dash lasts 0.15 s from event 3, and one frame of slack is given. If event 3 came at 0.10
    // s, the dash would end at 0.25 s and event 1 would have to come after about 0.233 s.
    EXPECT_LT(router->At(3) + 0.15f, router->At(1) + kFrame) << "the dash is over by the hit frame";
    EXPECT_GE(router->At(12), router->At(1) + 0.2f) << "the hit volume (0.2 s) closes first";
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(DinosaurControllerTest, SecondPressChainsTheHeadButtAfterTheBitesMovementEvent) {
    animator->SetTrigger("Attack_Bite");
    RunSeconds(0.2f);
    // Pressed 12 frames into the bite; the trigger has to wait there until the bite lets go.
    animator->SetTrigger("Attack_Head");
    RunSeconds(0.5f);
    EXPECT_TRUE(animator->IsInState("Attack_Head"));
    RunSeconds(1.0f);
    // There is a single 7, the head-butt's. Had the bite sent its own, the router would have
    // cleared the waiting Attack_Head.
    EXPECT_EQ(router->Numbers(), (Numbers{3, 1, 12, 3, 1, 12, 7})) << "the bite's end gives way to the head-butt";
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(DinosaurControllerTest, ProjectileLaunchesThenFreesMovementThenEnds) {
    animator->SetTrigger("Attack_Projectile");
    RunSeconds(2.0f);
    EXPECT_EQ(router->Numbers(), (Numbers{2, 13, 7}));
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(DinosaurControllerTest, SpecialAttackStaysInvincibleThroughItsPulsesAndIsNotCutByHits) {
    animator->SetTrigger("SpecialAttack");
    RunSeconds(1.2f);
    // The trigger stays pending through the strike, and event 7 then resets it. No 14, the hit
    // reaction's event, may therefore appear.
    animator->SetTrigger("GetHit");  // an online hit during the strike
    RunSeconds(2.5f);
    EXPECT_EQ(router->Numbers(), (Numbers{4, 5, 7}));
    EXPECT_GE(router->At(5) - router->At(4), 1.5f) << "the last pulse ends 1.5 s after event 4";
    EXPECT_TRUE(animator->IsInState("Idle")) << "the cancel event cleared the late hit";
}

TEST_F(DinosaurControllerTest, HitCutsABiteShortAndEndsWithItsOwnEvent) {
    animator->SetTrigger("Attack_Bite");
    RunSeconds(0.2f);
    animator->SetTrigger("GetHit");
    RunSeconds(1.0f);
    // Event 3 came before the hit, but the bite's 1, 12 and 7 must not follow once it is cut.
    EXPECT_EQ(router->Numbers(), (Numbers{3, 14}));
    // The hit came at 0.2 s, so subtracting that gives the time spent in the reaction.
    EXPECT_LT(router->At(14) - 0.2f, 0.75f) << "over before the 0.75 s hit state";
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(DinosaurControllerTest, SecondHitRestartsTheReaction) {
    animator->SetTrigger("GetHit");
    RunSeconds(0.3f);
    animator->SetTrigger("GetHit");
    RunSeconds(1.0f);
    EXPECT_EQ(router->Numbers(), (Numbers{14}));
    // The event lies 0.6 s into the reaction. Restarted at 0.3 s, it fires once at about 0.9 s;
    // without a restart it would come at about 0.6 s.
    EXPECT_NEAR(router->At(14), 0.3f + 0.6f, 2 * kFrame);
}

TEST_F(DinosaurControllerTest, GuardBreakStunsUntilEvent8ThenAHitTakenMeanwhilePlays) {
    animator->SetBool("isGuarding", true);
    Runtime::Step();
    ASSERT_TRUE(animator->IsInState("Guard"));
    animator->SetTrigger("GetHitGuardBroken");
    Runtime::Step();
    ASSERT_TRUE(animator->IsInState("GuardBroken"));
    RunSeconds(0.5f);
    // Event 8 does not reset triggers as event 7 does, so this hit outlives the stun and adds the
    // 14 after the 8.
    animator->SetTrigger("GetHit");  // punished while stunned
    RunSeconds(0.5f);
    EXPECT_TRUE(animator->IsInState("GuardBroken")) << "the stun is not cut short";
    RunSeconds(2.0f);
    EXPECT_EQ(router->Numbers(), (Numbers{8, 14}));
    EXPECT_LT(router->At(8), 3.4f) << "input comes back before the guard mends";
    // Lowered by the router on event 8, not by the test; otherwise the fighter would return to
    // Guard instead of Idle.
    EXPECT_FALSE(animator->GetBool("isGuarding"));
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(DinosaurControllerTest, GuardRaisedDuringAnAttackWaitsForItsEnd) {
    animator->SetTrigger("Attack_Bite");
    RunSeconds(0.2f);
    // A bool, not a trigger: event 7 does not clear it, so it still holds when the bite ends and
    // leads to Guard.
    animator->SetBool("isGuarding", true);
    RunSeconds(1.0f);
    EXPECT_EQ(router->Numbers(), (Numbers{3, 1, 12, 7}));
    EXPECT_TRUE(animator->IsInState("Guard"));
    animator->SetBool("isGuarding", false);
    Runtime::Step();
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(DinosaurControllerTest, BackwardJumpSoundsThenEndsAndIsNotCutByAHit) {
    animator->SetTrigger("JumpBackwards");
    RunSeconds(0.2f);
    animator->SetTrigger("GetHit");
    RunSeconds(1.5f);
    // The hit waits through the jump's 11 and 9 and plays afterwards, since no event 7 comes along
    // to clear it.
    EXPECT_EQ(router->Numbers(), (Numbers{11, 9, 14}));
}

TEST_F(DinosaurControllerTest, DeathTakesOverFromAnyStateAndStays) {
    animator->SetTrigger("SpecialAttack");
    RunSeconds(0.5f);
    animator->SetBool("isDead", true);
    Runtime::Step();
    EXPECT_TRUE(animator->IsInState("Death"));
    animator->SetTrigger("GetHit");
    animator->SetTrigger("GetHitGuardBroken");
    // 600 frames with both hit triggers set: death must neither end by itself nor give way to
    // them.
    RunSeconds(10);
    EXPECT_TRUE(animator->IsInState("Death"));
    // Covers the whole scenario: the special attack was stopped before its first event, and death
    // sends none.
    EXPECT_TRUE(router->fired.empty());
    animator->SetBool("isDead", false);  // the fighter's reset
    Runtime::Step();
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(DinosaurControllerTest, RunningStepsTwiceALapAndStopsWithTheStick) {
    animator->SetFloat("SpeedZ", 1);
    Runtime::Step();
    ASSERT_TRUE(animator->IsInState("Run"));
    RunSeconds(1.2f);
    // Two steps a lap, so four in 1.2 s mean that the looping clip sends its events again on the
    // second lap.
    EXPECT_EQ(router->Numbers(), (Numbers{10, 10, 10, 10}));
    animator->SetFloat("SpeedZ", 0);
    RunSeconds(1.0f);
    EXPECT_TRUE(animator->IsInState("Idle"));
    // Still four after a second of standing, so stopping adds no late step.
    EXPECT_EQ(router->fired.size(), 4u);
}

}  // namespace
}  // namespace animtest
