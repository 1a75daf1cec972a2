/*
 * Checks when coroutines and delayed calls resume, counted in frames of 1/60 s. A host component
 * offers one coroutine for each kind of wait and logs what happened with the frame number, so an
 * expectation such as "end@60" fixes both the event and its time. StartCoroutine runs a body up to
 * its first wait, and Runtime::Step or Run then carries it on. The tests also cover the ways a
 * routine ends: by its handle, by deactivating its object, or by destroying its component, even
 * from within its own step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class Host : public Component {
public:
    std::vector<std::string> log;
    int count = 0;
    void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::FrameCount())); }

    Routine GameWait(float s) {
        Mark("begin");
        co_await WaitForSeconds(s);
        Mark("end");
    }
    Routine RealWait(float s) {
        co_await WaitForSecondsRealtime(s);
        Mark("real");
    }
    Routine Frames() {
        // Never returns, so it ends only from outside. The count goes up before each wait, once at
        // the start and once per frame afterwards.
        for (;;) {
            ++count;
            co_await NextFrame();
        }
    }
    // Only the pointer is kept in the coroutine, so the flag has to live as long as the routine
    // may still poll it.
    Routine Until(bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        Mark("until");
    }
    Routine Child() {
        co_await WaitForSeconds(0.1f);
        Mark("child");
    }
    Routine Parent() {
        co_await Child();
        Mark("parent");
    }
    // Taking the shared pointer by value keeps the operation alive for as long as the routine is
    // suspended on it.
    Routine OnOperation(AsyncOperationPtr op) {
        co_await op;
        Mark("op");
    }
    void Awake() override {
        // Awake runs inside AddComponent, so the name is bound before SetUp returns and a test can
        // Invoke it straight away.
        BindOperation("Ping", [this] { Mark("ping"); });
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        host = GameObject::Create("Host")->AddComponent<Host>();
    }
    void TearDown() override { Runtime::Reset(); }
    Host* host = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsAtOnceThenGameTimeWait) {
    host->StartCoroutine(host->GameWait(1.0f));
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin@0"}));
    Runtime::Run(59);
    EXPECT_EQ(host->log.size(), 1u);
    Runtime::Step();  // frame 60: one second of game time
    EXPECT_EQ(host->log.back(), "end@60");
}

TEST_F(RoutineTest, TimeScaleZeroStopsGameWaitsButNotRealWaits) {
    Time::SetTimeScale(0);
    host->StartCoroutine(host->GameWait(0.5f));
    host->StartCoroutine(host->RealWait(0.5f));
    // The real-time wait ends after 30 frames although game time stands still. The game-time wait
    // gains nothing in these 120 frames and needs 30 more once the scale is back, which gives 150.
    Runtime::Run(120);
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin@0", "real@30"}));
    Time::SetTimeScale(1);
    Runtime::Run(30);
    EXPECT_EQ(host->log.back(), "end@150");
}

TEST_F(RoutineTest, HalfTimeScaleDoublesGameWait) {
    Time::SetTimeScale(0.5f);
    host->StartCoroutine(host->GameWait(0.5f));
    Runtime::Run(60);
    EXPECT_EQ(host->log.back(), "end@60");
}

TEST_F(RoutineTest, StopByHandleAndByDestroyingTheComponent) {
    RoutineHandle h = host->StartCoroutine(host->Frames());
    // One step has already run inside StartCoroutine; three frames then bring the count to 4.
    EXPECT_EQ(host->count, 1);
    Runtime::Run(3);
    EXPECT_EQ(host->count, 4);
    EXPECT_TRUE(h.IsRunning());
    h.Stop();
    EXPECT_FALSE(h.IsRunning());
    Runtime::Run(3);
    EXPECT_EQ(host->count, 4);

    RoutineHandle again = host->StartCoroutine(host->Frames());
    Destroy(host);
    Runtime::Step();
    // The handle must answer even though the component that ran the routine has been destroyed.
    EXPECT_FALSE(again.IsRunning());
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutinesAndInactiveObjectsRefuse) {
    RoutineHandle h = host->StartCoroutine(host->Frames());
    host->gameObject().SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    RoutineHandle refused = host->StartCoroutine(host->Frames());
    EXPECT_FALSE(refused.IsRunning());
}

TEST_F(RoutineTest, WaitUntilChildRoutineAndAsyncOperation) {
    bool flag = false;
    host->StartCoroutine(host->Until(&flag));
    host->StartCoroutine(host->Parent());
    auto op = std::make_shared<AsyncOperation>();
    host->StartCoroutine(host->OnOperation(op));
    Runtime::Run(3);
    flag = true;
    op->Complete();
    Runtime::Run(10);
    // The flag and the operation are set after frame 3, so both waits end in frame 4. The child's
    // 0.1 s is 6 frames, and the parent resumes one frame after its child has finished.
    EXPECT_EQ(host->log, (std::vector<std::string>{"until@4", "op@4", "child@6", "parent@7"}));
}

TEST_F(RoutineTest, RoutineCanStopItselfAndDestroyItsObjectMidStep) {
    struct SelfStopper : Component {
        RoutineHandle self;
        int steps = 0;
        Routine Run() {
            for (;;) {
                ++steps;
                if (steps == 3) {
                    Destroy(&gameObject());
                    // Stop is called while this very body is running, and the body still goes on
                    // to the co_await, so the coroutine's frame has to outlast the call.
                    self.Stop();
                }
                co_await NextFrame();
            }
        }
    };
    auto* s = GameObject::Create("S")->AddComponent<SelfStopper>();
    // The first step runs before the handle is assigned. That does no harm, as self is not used
    // until the third step, in frame 2.
    s->self = s->StartCoroutine(s->Run());
    Ref<SelfStopper> ref(s);
    Runtime::Run(5);
    EXPECT_FALSE(ref);
}

TEST_F(RoutineTest, DelayedCallsByName) {
    host->Invoke("Ping", 0.5f);
    host->Invoke("Ping", 0.25f);
    EXPECT_TRUE(host->IsInvoking("Ping"));
    // The 0.25 s call is due at frame 15 while the 0.5 s one is still pending; cancelling by name
    // removes the latter, so the next 30 frames add nothing.
    Runtime::Run(15);
    EXPECT_EQ(host->log, (std::vector<std::string>{"ping@15"}));
    host->CancelInvoke("Ping");
    EXPECT_FALSE(host->IsInvoking("Ping"));
    Runtime::Run(30);
    EXPECT_EQ(host->log.size(), 1u);

    host->InvokeRepeating("Ping", 0, 0.5f);
    // Calls come in the 1st, 31st and 61st of these frames, three on top of the one already
    // logged; 60 frames would miss the last.
    Runtime::Run(61);
    EXPECT_EQ(host->log.size(), 4u) << "at once (next frame), then every half second";
    host->CancelInvoke();
    Runtime::Run(60);
    EXPECT_EQ(host->log.size(), 4u);

    Time::SetTimeScale(0);
    host->Invoke("Ping", 0.1f);
    Runtime::Run(60);
    EXPECT_EQ(host->log.size(), 4u) << "delayed calls count game time";
}

TEST_F(RoutineTest, InvokeOnDestroyedComponentNeverRuns) {
    host->Invoke("Ping", 0.1f);
    Destroy(&host->gameObject());
    // The call would be due at frame 6, well after the object has gone at the end of frame 1.
    Runtime::Run(20);  // must not touch the freed component
    SUCCEED();
}

}  // namespace
