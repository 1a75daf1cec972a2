/*
 * Drives an animator through the runtime one frame at a time and checks its state, its clock and
 * the events it sends. A frame lasts a sixtieth of a second: components update first, then the
 * clip's clock advances and the events it passes are delivered, then the transitions are tried and
 * at most one is taken. Values written in Update or by an event handler therefore count in the
 * same frame. The log notes each event as name, argument and frame number, so the expected lists
 * pin down both order and timing. Later tests change the animator, its controller or other objects
 * from inside a handler, while that pass is still running.
 */
#include "engine/animation/Animator.h"

#include "AnimationTestKit.h"

namespace animtest {
namespace {

using Calls = std::vector<std::string>;

// Each test gets one object with an animator, which starts in Idle, and a log bound to both of the
// fixture's event names. The pointers are raw, so a test that destroys the object must not use
// them afterwards.
class AnimatorTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        go = GameObject::Create("Dino");
        animator = go->AddComponent<Animator>();
        animator->SetController(Fixture());
        log = go->AddComponent<EventLog>();
        log->Listen("Mark");
        log->Listen("Beat");
    }
    // Sets what Update would set, then runs the frame.
    void StepWith(const std::function<void()>& inUpdate) {
        // Runs its function in one Update and then forgets it. The check for an empty function
        // matters because a frame passes before one is assigned.
        struct Once : Component {
            std::function<void()> fn;
            void Update() override {
                if (fn) fn();
                fn = nullptr;
            }
        };
        auto* once = go->AddComponent<Once>();
        Runtime::Step();  // components added between frames start in the next one
        // Assigned after the component's first frame, so the function runs in the second one. A
        // call to StepWith thus takes two frames, and on a new runtime its effect falls in frame
        // 2.
        once->fn = inUpdate;
        Runtime::Step();
        Destroy(once);
    }
    GameObject* go = nullptr;
    Animator* animator = nullptr;
    EventLog* log = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithDefaultParameters) {
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
    EXPECT_FALSE(animator->GetBool("Flag"));
    EXPECT_FALSE(animator->IsInTransition());
}

TEST_F(AnimatorTest, TriggerSetInUpdateChangesStateThatFrameAndIsConsumed) {
    StepWith([&] { animator->SetTrigger("Go"); });
    EXPECT_TRUE(animator->IsInState("Attack"));
    EXPECT_FALSE(animator->GetBool("Go")) << "consumed by the transition";
    EXPECT_TRUE(animator->IsInTransition());
    // Half a second is 30 frames at 60 a second, so the attack entered in the frame before ends
    // exactly within this run.
    Runtime::Run(30);  // the 0.5 s attack plays out and returns
    EXPECT_TRUE(animator->IsInState("Idle"));
    // A full second more in Idle gives a trigger that was not consumed plenty of frames in which
    // to start the attack again.
    Runtime::Run(60);
    EXPECT_TRUE(animator->IsInState("Idle")) << "a consumed trigger does not fire again";
}

TEST_F(AnimatorTest, TriggerWithNoTransitionFromHereWaitsUntilOneTakesIt) {
    animator->SetBool("Flag", true);
    Runtime::Step();
    ASSERT_TRUE(animator->IsInState("Hold"));
    // Hold has no transition that tests Go, so the trigger stays set instead of being lost or
    // consumed.
    animator->SetTrigger("Go");
    Runtime::Run(10);
    EXPECT_TRUE(animator->IsInState("Hold"));
    EXPECT_TRUE(animator->GetBool("Go")) << "still set";
    animator->SetBool("Flag", false);
    // Leaving Hold uses up this frame's one transition. The waiting trigger can be taken from Idle
    // in the next frame at the earliest, hence the two separate steps.
    Runtime::Step();
    EXPECT_TRUE(animator->IsInState("Idle"));
    Runtime::Step();
    EXPECT_TRUE(animator->IsInState("Attack"));
}

TEST_F(AnimatorTest, ResetTriggerCancelsAWaitingTrigger) {
    animator->SetBool("Flag", true);
    Runtime::Step();
    // Set by hash and reset by name on purpose: both forms must reach the same parameter.
    animator->SetTrigger(Animator::StringToHash("Go"));
    animator->ResetTrigger("Go");
    animator->SetBool("Flag", false);
    // The first frame returns to Idle, and the two after it would start the attack if the trigger
    // had survived.
    Runtime::Run(3);
    EXPECT_TRUE(animator->IsInState("Idle"));
}

// A parameter write made between frames and the state expected after a single frame, starting from
// Idle.
struct ConditionCase {
    const char* name;
    std::function<void(Animator&)> set;
    const char* state;
};

class Conditions : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(Conditions, PickTheState) {
    GetParam().set(*animator);
    Runtime::Step();
    EXPECT_EQ(animator->CurrentStateName(), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Conditions,
    ::testing::Values(ConditionCase{"BoolTrue", [](Animator& a) { a.SetBool("Flag", true); }, "Hold"},
                      ConditionCase{"BoolFalse", [](Animator& a) { a.SetBool("Flag", false); }, "Idle"},
                      ConditionCase{"FloatAbove", [](Animator& a) { a.SetFloat("Speed", 0.6f); }, "Walk"},
                      ConditionCase{"FloatAtThresholdIsNotAbove", [](Animator& a) { a.SetFloat("Speed", 0.5f); },
                                    "Idle"},
                      ConditionCase{"IntAbove", [](Animator& a) { a.SetInteger("Count", 3); }, "Hurt"},
                      ConditionCase{"IntAtThreshold", [](Animator& a) { a.SetInteger("Count", 2); }, "Idle"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, FloatBelowTakesItBackAndOneTransitionPerFrame) {
    // Both ways out of Idle are open at once, so the order of the transitions in the file has to
    // decide. Speed stays at 1 throughout, which is why Walk follows as soon as Hold has been
    // left.
    animator->SetFloat("Speed", 1);
    animator->SetBool("Flag", true);
    Runtime::Step();
    EXPECT_TRUE(animator->IsInState("Hold")) << "file order: the Hold transition comes first";
    animator->SetBool("Flag", false);
    Runtime::Step();
    EXPECT_TRUE(animator->IsInState("Idle")) << "one transition a frame";
    Runtime::Step();
    EXPECT_TRUE(animator->IsInState("Walk"));
    animator->SetFloat("Speed", 0.2f);
    Runtime::Step();
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, AnyStateTransitionRespectsSelfAndExceptions) {
    animator->SetInteger("Count", 5);
    Runtime::Step();
    ASSERT_TRUE(animator->IsInState("Hurt"));
    Runtime::Run(10);
    EXPECT_TRUE(animator->IsInState("Hurt")) << "no restart while the condition holds";
    // A transition that restarted Hurt in each frame would keep the clock close to 0, so the
    // progress made in ten frames proves that it did not.
    EXPECT_GT(animator->NormalizedTime(), 0.3f);
    animator->SetInteger("Count", 0);
    // No frame runs between these calls, so the next pass finds Attack playing with Count at 5.
    // The exception list is then all that keeps Hurt away, and 5 frames are too few for the
    // 30-frame clip to end by itself.
    animator->Play("Attack");
    animator->SetInteger("Count", 5);
    Runtime::Run(5);
    EXPECT_TRUE(animator->IsInState("Attack")) << "Attack is excepted";
}

TEST_F(AnimatorTest, EventsFireInTheFrameTheClipPassesTheirTime) {
    StepWith([&] { animator->SetTrigger("Go"); });  // frame 2: enters Attack
    // Counting from the entry in frame 2 gives 2 + 15 = 17 and 2 + 30 = 32. Frames 33 to 42 are
    // spent in Idle, too few to reach its Beat half a second in, so no Beat shows up in the list.
    Runtime::Run(40);
    // 0 s: the first frame in the state (3); 0.25 s: 15 frames on; 0.5 s, the very
    // end, in the frame the state is left.
    EXPECT_EQ(log->calls, (Calls{"Mark(1)@3", "Mark(2)@17", "Mark(3)@32"}));
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventsEveryLap) {
    // The clip lasts one second with its event in the middle, so 150 frames pass it at 0.5, 1.5
    // and 2.5 s. The normalised time is not wrapped at the end of a lap: 2.5 means two full laps
    // and a half.
    Runtime::Run(150);
    EXPECT_EQ(log->calls, (Calls{"Beat(0)@30", "Beat(0)@90", "Beat(0)@150"}));
    EXPECT_NEAR(animator->NormalizedTime(), 2.5f, 1e-3f);
}

TEST_F(AnimatorTest, EventsReachEveryComponentThatBoundThemOnItsObjectOnly) {
    auto* second = go->AddComponent<EventLog>();
    second->Listen("Mark");
    // The child has a listener of its own, which shows that events do not travel down the
    // hierarchy.
    GameObject* child = go->CreateChild("Child");
    auto* childLog = child->AddComponent<EventLog>();
    childLog->Listen("Mark");
    animator->Play("Attack");
    // Play was called before any frame, and the event at time 0 still fires in the first one,
    // because the starting point belongs to the span the clock covers.
    Runtime::Step();
    EXPECT_EQ(log->calls, (Calls{"Mark(1)@1"}));
    EXPECT_EQ(second->calls, (Calls{"Mark(1)@1"}));
    EXPECT_TRUE(childLog->calls.empty());
}

TEST_F(AnimatorTest, EventWithoutReceiverIsReportedOnce) {
    GameObject* other = GameObject::Create("Mute");
    auto* a = other->AddComponent<Animator>();
    a->SetController(Fixture());
    LogCapture capture;
    // Beat comes round three times in 150 frames, so a count of one shows that the report is not
    // repeated. The fixture's own animator adds nothing to it, as its Beat has a listener.
    Runtime::Run(150);
    EXPECT_EQ(capture.Count("\"Beat\" of state \"Idle\" has no receiver"), 1);
}

TEST_F(AnimatorTest, SpeedAndStateSpeedScaleTheClock) {
    animator->speed = 2;
    // At double speed 15 frames cover 15 * 2 / 60 = 0.5 s, which is where Beat lies.
    Runtime::Run(15);
    EXPECT_EQ(log->calls, (Calls{"Beat(0)@15"}));
    animator->speed = 0;
    Runtime::Run(60);
    EXPECT_EQ(log->calls.size(), 1u) << "speed 0 freezes";
    animator->speed = -3;
    Runtime::Run(60);
    EXPECT_EQ(log->calls.size(), 1u) << "negative counts as 0";
}

// One way to stop an animator and the matching way to start it again. Each gets both the object
// and the animator, as some act on one and some on the other.
struct FreezeCase {
    const char* name;
    std::function<void(GameObject&, Animator&)> freeze, thaw;
};

class Frozen : public AnimatorTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(Frozen, KeepsItsStateAndTime) {
    animator->Play("Attack");
    // Six frames are 0.1 s, past the event at 0 and well short of the one at 0.25 s, so exactly
    // one event has been logged when the freeze begins.
    Runtime::Run(6);
    float t = animator->NormalizedTime();
    // Attack does not react to Go, so the trigger is left waiting and must survive the freeze
    // along with the state and the time.
    animator->SetTrigger("Go");
    GetParam().freeze(*go, *animator);
    Runtime::Run(60);
    EXPECT_TRUE(animator->IsInState("Attack"));
    // Exact equality is meant: a frozen clock takes no step at all, not even a tiny one.
    EXPECT_EQ(animator->NormalizedTime(), t);
    EXPECT_EQ(log->calls, (Calls{"Mark(1)@1"}));
    GetParam().thaw(*go, *animator);
    // After the thaw 24 frames remain of the attack's 30 and bring the second and third Mark. Idle
    // then takes the trigger and the new attack sends its first one, about frame 26, which makes
    // four in all. The next would be due some 15 frames after that, beyond this run.
    Runtime::Run(30);
    // Carries on where it stopped; back in Idle, the waiting trigger starts another attack.
    EXPECT_EQ(log->calls.size(), 4u) << ::testing::PrintToString(log->calls);
    EXPECT_EQ(log->calls.back().substr(0, 7), "Mark(1)");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Frozen,
    ::testing::Values(FreezeCase{"Disabled", [](GameObject&, Animator& a) { a.SetEnabled(false); },
                                 [](GameObject&, Animator& a) { a.SetEnabled(true); }},
                      FreezeCase{"ObjectInactive", [](GameObject& g, Animator&) { g.SetActive(false); },
                                 [](GameObject& g, Animator&) { g.SetActive(true); }},
                      FreezeCase{"ClockStopped", [](GameObject&, Animator&) { Time::SetTimeScale(0); },
                                 [](GameObject&, Animator&) { Time::SetTimeScale(1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, PlayJumpsToAStateAndTime) {
    // Half of the half-second clip is 0.25 s, right on the second event. The state and the time
    // change at once, before any frame is run, and the event at 0 is skipped because the clock
    // starts beyond it.
    animator->Play("Attack", 0.5f);
    EXPECT_TRUE(animator->IsInState("Attack"));
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
    Runtime::Step();
    EXPECT_EQ(log->calls, (Calls{"Mark(2)@1"})) << "the event at the time it starts from fires";
    EXPECT_FLOAT_EQ(animator->CurrentStateLength(), 0.5f);
    LogCapture capture;
    // A name that is not found is logged and leaves the current state playing.
    animator->Play("Nowhere");
    EXPECT_TRUE(animator->IsInState("Attack"));
    EXPECT_TRUE(capture.Contains("unknown state"));
}

TEST_F(AnimatorTest, HandlerThatPlaysAnotherStateEndsTheFramesTransitions) {
    // One frame covers 20 / 60 = 0.33 s, which passes the events at 0 and 0.25 s but not the one
    // at 0.5 s.
    animator->speed = 20;  // a third of a second a frame: two events at once
    log->onCall = [&](const std::string&, int arg) {
        if (arg == 1) animator->Play("Hold");
    };
    animator->Play("Attack");
    Runtime::Step();
    EXPECT_EQ(log->calls, (Calls{"Mark(1)@1", "Mark(2)@1"})) << "events already passed still fire";
    // With Flag false, Hold would normally go straight back to Idle. It is still Hold because a
    // state chosen by a handler ends the pass before the transitions are tried.
    EXPECT_TRUE(animator->IsInState("Hold"));
}

TEST_F(AnimatorTest, HandlerThatDestroysTheObjectIsSafe) {
    int calls = 0;
    log->onCall = [&](const std::string&, int) {
        ++calls;
        // Called while the animator is in the middle of delivering events, with the second one
        // already due in the same frame.
        Destroy(go);
    };
    // The raw pointer cannot tell whether its object still exists, so the test follows the
    // animator's end through a Ref, which turns false.
    Ref<Animator> handle(animator);
    animator->speed = 20;  // two events in the first frame
    animator->Play("Attack");
    Runtime::Run(5);
    EXPECT_FALSE(handle);
    EXPECT_EQ(calls, 1) << "components being destroyed hear no more events";
}

TEST_F(AnimatorTest, HandlerThatDropsTheControllerIsSafe) {
    // The controller is taken away while one of its own events is being delivered. The rest of
    // that pass and the frames after it must cope with having no state, and the state's name is
    // then empty.
    log->onCall = [&](const std::string&, int) { animator->SetController(nullptr); };
    animator->Play("Attack");
    Runtime::Run(5);
    EXPECT_EQ(animator->CurrentStateName(), "");
    EXPECT_EQ(log->calls.size(), 1u);
}

TEST_F(AnimatorTest, UnknownParametersAndWrongTypesAreReportedOnceAndIgnored) {
    LogCapture capture;
    // The same unknown name is written twice and must give one report, while the two mismatches
    // after it concern different parameters and count as two.
    animator->SetTrigger("Nope");
    animator->SetTrigger("Nope");
    animator->SetFloat("Flag", 2);
    animator->SetBool("Speed", true);
    // A value that is not a number is refused and the parameter keeps its old one. Once stored, it
    // would make every comparison with a threshold false.
    animator->SetFloat("Speed", std::nanf(""));
    EXPECT_EQ(capture.Count("unknown parameter"), 1);
    EXPECT_EQ(capture.Count("does not fit"), 2);
    EXPECT_TRUE(capture.Contains("non-finite"));
    EXPECT_FALSE(animator->GetBool("Flag"));
    EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
    EXPECT_TRUE(animator->HasParameter("Count"));
    EXPECT_FALSE(animator->HasParameter("Nope"));
}

TEST_F(AnimatorTest, WithoutAControllerEverythingIsInert) {
    GameObject* bare = GameObject::Create("Bare");
    auto* a = bare->AddComponent<Animator>();
    LogCapture capture;
    // Without a controller there are no parameters or states to look up, so writes, Play and whole
    // frames must pass without effect.
    a->SetTrigger("Go");
    a->Play("Idle");
    Runtime::Run(3);
    EXPECT_EQ(a->CurrentStateName(), "");
    EXPECT_EQ(a->NormalizedTime(), 0.0f);
    EXPECT_FALSE(a->LoadController("animation/NoSuchController.json"));
    EXPECT_TRUE(capture.Contains("cannot be opened"));
}

// A transition without exit time is tried again only when a parameter it tests has
// changed since the last frame: each case holds a value that does not satisfy it for
// a while, writes it again unchanged, then changes it, and the state must follow in
// that same frame.
struct HeldCase {
    const char* name;
    // Both write the same parameter: hold with a value that leaves the condition unmet, change
    // with one that meets it. TriggerAfterQuietFrames resets the trigger as its quiet write.
    std::function<void(Animator&)> hold, change;
    const char* from;  // played first
    const char* to;
};

class HeldThenChanged : public AnimatorTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldThenChanged, FollowsInTheFrameOfTheChange) {
    animator->Play(GetParam().from);
    GetParam().hold(*animator);
    // The first run lets the held value be tested and turned down. The second follows an identical
    // write, which must not move the state either.
    Runtime::Run(5);
    GetParam().hold(*animator);
    Runtime::Run(5);
    ASSERT_TRUE(animator->IsInState(GetParam().from));
    GetParam().change(*animator);
    // A single frame is allowed, so a change that was missed, or noticed a frame late, leaves the
    // old state in place and fails.
    Runtime::Step();
    EXPECT_EQ(animator->CurrentStateName(), GetParam().to);
}

// Walk and Hold are played directly with a value that keeps them, such as Speed 0.7 for Walk,
// before it drops to 0.1. IntAnyState covers the transitions that belong to no single state, which
// have to be woken by a change as well.
INSTANTIATE_TEST_SUITE_P(Cases, HeldThenChanged,
                         ::testing::Values(HeldCase{"FloatRises", [](Animator& a) { a.SetFloat("Speed", 0.4f); },
                                                    [](Animator& a) { a.SetFloat("Speed", 0.6f); }, "Idle", "Walk"},
                                           HeldCase{"FloatFalls", [](Animator& a) { a.SetFloat("Speed", 0.7f); },
                                                    [](Animator& a) { a.SetFloat("Speed", 0.1f); }, "Walk", "Idle"},
                                           HeldCase{"BoolSet", [](Animator& a) { a.SetBool("Flag", false); },
                                                    [](Animator& a) { a.SetBool("Flag", true); }, "Idle", "Hold"},
                                           HeldCase{"BoolCleared", [](Animator& a) { a.SetBool("Flag", true); },
                                                    [](Animator& a) { a.SetBool("Flag", false); }, "Hold", "Idle"},
                                           HeldCase{"IntAnyState", [](Animator& a) { a.SetInteger("Count", 2); },
                                                    [](Animator& a) { a.SetInteger("Count", 3); }, "Idle", "Hurt"},
                                           HeldCase{"TriggerAfterQuietFrames",
                                                    [](Animator& a) { a.ResetTrigger("Go"); },
                                                    [](Animator& a) { a.SetTrigger("Go"); }, "Idle", "Attack"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, ParameterSetByAnEventIsSeenByThatFramesTransitions) {
    log->onCall = [&](const std::string& op, int) {
        if (op == "Beat") animator->SetBool("Flag", true);
    };
    // Stops one frame short of Beat, so the next step holds both the event and the transition it
    // causes.
    Runtime::Run(29);
    ASSERT_TRUE(animator->IsInState("Idle"));
    Runtime::Step();  // the clock passes 0.5 s: Beat
    EXPECT_EQ(log->calls, (Calls{"Beat(0)@30"}));
    EXPECT_TRUE(animator->IsInState("Hold"));
}

TEST_F(AnimatorTest, ParametersPastTheSixtyFourthAreWatchedToo) {
    std::string params, sep;
    // The number in each name is its position in the list counted from 0, so P64 is the
    // sixty-fifth parameter. The separator is empty the first time round, which keeps a comma from
    // leading the list.
    for (int i = 0; i < 70; ++i) {
        params += sep + R"({ "name": "P)" + std::to_string(i) + R"(", "type": "float" })";
        sep = ",";
    }
    const std::string json = R"({ "name": "Wide", "parameters": [)" + params + R"(],
      "states": [ { "name": "A", "loop": true }, { "name": "B", "loop": true }, { "name": "C", "loop": true } ],
      "transitions": [
        { "from": "A", "to": "B", "conditions": [ { "parameter": "P69", "mode": "greater", "threshold": 0.5 } ] },
        { "from": "A", "to": "C", "conditions": [ { "parameter": "P64", "mode": "greater", "threshold": 0.5 } ] } ] })";
    auto wide = AnimatorController::FromJson(json, "wide");
    ASSERT_NE(wide, nullptr);
    animator->SetController(wide);
    // These frames let the transitions be tried with all values at 0, so that what follows depends
    // on noticing a change.
    Runtime::Run(3);
    animator->SetFloat("P66", 1);  // tested by nobody
    Runtime::Run(3);
    EXPECT_TRUE(animator->IsInState("A"));
    // Leads to B if the write to the seventieth parameter is noticed. Tracking that stopped at 64
    // would leave the state at A.
    animator->SetFloat("P69", 1);
    Runtime::Step();
    EXPECT_TRUE(animator->IsInState("B"));
}

TEST_F(AnimatorTest, AnimatorDestroyedByAnEarlierOnesEventIsSkippedThatFrame) {
    GameObject* later = GameObject::Create("Later");
    // Made after the fixture's animator, so its turn in the pass comes later than the event that
    // destroys it.
    auto* victim = later->AddComponent<Animator>();
    victim->SetController(Fixture());
    log->onCall = [&](const std::string& op, int) {
        // Destroyed on the spot, not at the end of the frame, so the pass comes to an animator
        // that no longer exists and has to step over it.
        if (op == "Beat") Runtime::DestroyImmediately({later});
    };
    Ref<Animator> handle(victim);
    Runtime::Run(31);  // Beat at frame 30, in the pass before the victim's turn
    EXPECT_FALSE(handle);
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, ParametersAreFoundAfreshInANewController) {
    auto make = [](const char* first, const char* second) {
        return AnimatorController::FromJson(std::string(R"({ "parameters": [ { "name": ")") + first +
                                                R"(", "type": "float" }, { "name": ")" + second +
                                                R"(", "type": "float" } ], "states": [ { "name": "S" } ] })",
                                            "swapped");
    };
    animator->SetController(make("X", "Y"));
    animator->SetFloat("X", 1);
    // X moves from position 0 to position 1. A position remembered from the first controller would
    // put the 2 into Y, which the next two checks rule out. Y reading 0 also shows that values do
    // not carry over from the old controller.
    animator->SetController(make("Y", "X"));  // the same names at swapped places
    animator->SetFloat("X", 2);
    EXPECT_EQ(animator->GetFloat("X"), 2.0f);
    EXPECT_EQ(animator->GetFloat("Y"), 0.0f);
    animator->SetController(make("Y", "Z"));
    LogCapture capture;
    // X existed in both earlier controllers, so a remembered position would still accept this
    // write without a word.
    animator->SetFloat("X", 3);
    EXPECT_TRUE(capture.Contains("unknown parameter")) << "gone from this controller";
}

// The frame's pass covers the animators enabled when it began: one enabled by an earlier
// one's event waits for the next frame; one disabled and enabled again in between still runs.
TEST_F(AnimatorTest, PassCoversTheAnimatorsEnabledWhenItBegan) {
    // Both are created after the fixture's animator and so come after it in the pass, which lets
    // its Beat change them before their turn.
    auto make = [](const char* name) {
        auto* a = GameObject::Create(name)->AddComponent<Animator>();
        a->SetController(Fixture());
        return a;
    };
    Animator* woken = make("Woken");
    Animator* flicked = make("Flicked");
    Runtime::Step();  // both start
    woken->SetEnabled(false);
    log->onCall = [&](const std::string& op, int) {
        if (op != "Beat") return;
        woken->SetEnabled(true);
        // Turned off and on again within one handler, so the animator is enabled once more by the
        // time its turn comes.
        flicked->SetEnabled(false);
        flicked->SetEnabled(true);
    };
    Runtime::Run(28);  // the first step made frame 1; Beat comes on frame 30
    const float wokenBefore = woken->NormalizedTime(), flickedBefore = flicked->NormalizedTime();
    // This is frame 30, the one with the Beat: 1 + 28 frames came before it. Both clocks were read
    // just ahead of it, so any difference was made in this one pass.
    Runtime::Step();
    ASSERT_EQ(log->calls.size(), 1u);
    EXPECT_EQ(woken->NormalizedTime(), wokenBefore) << "not yet in the pass that enabled it";
    EXPECT_GT(flicked->NormalizedTime(), flickedBefore);
    // The following pass begins with the woken animator enabled, so its clock moves again.
    Runtime::Step();
    EXPECT_GT(woken->NormalizedTime(), wokenBefore);
}

}  // namespace
}  // namespace animtest
