/*
 * Runs whole behaviour trees frame by frame and checks when they start, stop, restart, load and
 * fail. A test builds a tree from JSON, steps the Runtime, then compares the shared trace written
 * by the probe tasks, along with the tree's status and enabled flag. Two extra tasks, one that
 * throws and one that disables its own tree, cover trouble in the middle of a tick. They are
 * registered before the JSON that names them is loaded.
 */
#include <cstdlib>
#include <stdexcept>

#include "BtTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

namespace bttest {
namespace {

const std::string kTestContent = std::string(SAURIA_SOURCE_DIR) + "/tests/engine/bt/content";

// Points the content folder at the test trees for one test.
class ContentDir {
public:
    ContentDir() {
        // The old value is copied into old_ before setenv runs, because setenv may invalidate the
        // pointer from getenv. had_ tells an unset variable from one set to an empty string, so
        // the destructor can restore either state.
        const char* old = std::getenv("SAURIA_CONTENT_DIR");
        had_ = old != nullptr;
        if (old) old_ = old;
        setenv("SAURIA_CONTENT_DIR", kTestContent.c_str(), 1);
    }
    ~ContentDir() {
        if (had_)
            setenv("SAURIA_CONTENT_DIR", old_.c_str(), 1);
        else
            unsetenv("SAURIA_CONTENT_DIR");
    }

private:
    bool had_ = false;
    std::string old_;
};

class Thrower : public bt::Action {
public:
    TaskStatus OnUpdate() override { throw std::runtime_error("bad data in the task"); }
};

// Asks its own tree to stop while the tree is ticking.
class StopsTheTree : public bt::Action {
public:
    // Reports Success in the same call, so this task is not itself running when the disable takes
    // effect.
    TaskStatus OnUpdate() override {
        owner().DisableBehavior();
        return TaskStatus::Success;
    }
};

// The probe never finishes, so the tree stays Running until something outside it ends it.
constexpr const char* kLong = R"({"root": {"type": "Sequence", "children": [
    {"type": "Probe", "id": "A", "result": "running"}]}})";

TEST_F(BtTest, TicksOncePerFrameAndWakesOnce) {
    Make(kLong);
    Runtime::Run(5);
    EXPECT_EQ(trace.front(), "A.awake");
    EXPECT_EQ(Only(".update").size(), 5u);
    EXPECT_EQ(Only(".start").size(), 1u);
}

// Even OnAwake waits for the behaviour to be enabled: three frames with the tree off leave the
// trace empty.
TEST_F(BtTest, StartWhenEnabledOffWaitsForEnableBehavior) {
    BehaviorTree* tree = Make(kLong, false);
    Runtime::Run(3);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Inactive);
    tree->EnableBehavior();
    Runtime::Step();
    EXPECT_EQ(trace, (Strings{"A.awake", "A.start", "A.update"}));
}

TEST_F(BtTest, DisableEndsRunningTasksAndEnableStartsFromTheRoot) {
    BehaviorTree* tree = Make(kLong);
    Runtime::Run(2);
    tree->DisableBehavior();
    // Checked without another step: DisableBehavior ends the running task before it returns when
    // no tick is under way. The probe adds ".stopped" after ".end" only if its last update
    // returned Running.
    EXPECT_EQ(trace.back(), "A.stopped");
    EXPECT_FALSE(tree->IsBehaviorEnabled());
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Inactive);
    Runtime::Run(3);
    EXPECT_EQ(Only(".update").size(), 2u);

    trace.clear();
    tree->EnableBehavior();
    Runtime::Step();
    EXPECT_EQ(trace, (Strings{"A.restart", "A.start", "A.update"})) << "woken once only";
}

// With "ticks" 1 the probe updates twice: the first call finds 1 left and returns Running, the
// second finds 0 and succeeds. The first run is therefore over on frame 2, and frames 3 and 4
// start nothing.
TEST_F(BtTest, FinishingStopsOrRestartsAsSet) {
    const char* json = R"({"root": {"type": "Probe", "id": "A", "ticks": 1}})";
    BehaviorTree* once = Make(json);
    Runtime::Run(4);
    EXPECT_EQ(Only(".start").size(), 1u);
    EXPECT_FALSE(once->IsBehaviorEnabled());
    EXPECT_EQ(once->ExecutionStatus(), bt::TreeStatus::Success);

    trace.clear();
    once->restartWhenComplete = true;
    once->EnableBehavior();
    Runtime::Run(4);
    // Four frames hold two runs of two frames. The first "A.restart" comes from EnableBehavior,
    // the second from restartWhenComplete, and the new run begins on the frame after the old one
    // ended.
    EXPECT_EQ(trace, (Strings{"A.restart", "A.start", "A.update", "A.update", "A.end",  //
                              "A.restart", "A.start", "A.update", "A.update", "A.end"}));
    EXPECT_TRUE(once->IsBehaviorEnabled());
}

TEST_F(BtTest, TheObjectGoingInactiveStopsTheBehaviour) {
    BehaviorTree* tree = Make(kLong);
    Runtime::Run(2);
    tree->gameObject().SetActive(false);
    EXPECT_EQ(trace.back(), "A.stopped");
    EXPECT_FALSE(tree->IsBehaviorEnabled());
    tree->gameObject().SetActive(true);  // startWhenEnabled: on again, from the root
    // Clearing after SetActive(true) still leaves "A.restart" to be seen, so the restart happens
    // in the next frame and not inside SetActive.
    trace.clear();
    Runtime::Step();
    EXPECT_EQ(trace, (Strings{"A.restart", "A.start", "A.update"}));

    Destroy(&tree->gameObject());
    Runtime::Step();
    EXPECT_EQ(trace.back(), "A.stopped") << "destruction ends the running task";
}

TEST_F(BtTest, ATemplateLoadsItsTreeByNameFromTheContentFolder) {
    // Must be in place before AssetPath and Instantiate, which find the tree below the content
    // folder. The destructor puts the old folder back when the test ends.
    ContentDir dir;
    EXPECT_EQ(BehaviorTree::AssetPath("Patrol"), kTestContent + "/behaviour/Patrol.json");
    EXPECT_EQ(BehaviorTree::AssetPath("some/where.json"), "some/where.json");
    Templates::Register("Guard", [](GameObject& root) {
        auto* tree = root.AddComponent<BehaviorTree>("Patrol");
        tree->restartWhenComplete = true;
    });
    GameObject* guard = Instantiate("Guard");
    auto* tree = guard->GetComponent<BehaviorTree>();
    ASSERT_TRUE(tree->IsLoaded());
    EXPECT_EQ(tree->treeName(), "Patrol");
    EXPECT_EQ(tree->GetVariable<Vector3>("Post"), (Vector3{0, 0, 5}));
    // At 60 frames a second 0.1 s is 6 frames, so the wait that starts on frame 2 is over on frame
    // 8, where Look runs. Only probes write to the trace, so Wait does not appear. The next Walk
    // takes frames 9 and 10.
    Runtime::Run(8);  // Walk for 2 ticks, Wait 0.1 s from the second, then Look
    EXPECT_EQ(Only(".end"), (Strings{"Walk", "Look"}));
    Runtime::Run(2);
    EXPECT_EQ(Only(".end"), (Strings{"Walk", "Look", "Walk"})) << "and round again";
}

TEST_F(BtTest, LoadingByPathAndAMissingOrBrokenFile) {
    GameObject* go = GameObject::Create("Raptor");
    auto* tree = go->AddComponent<BehaviorTree>();
    // A good load comes first so that the failing one below has a running tree to drop.
    EXPECT_TRUE(tree->Load(kTestContent + "/behaviour/Patrol.json"));
    EXPECT_TRUE(tree->IsBehaviorEnabled());

    LogCapture log;
    EXPECT_FALSE(tree->Load(kTestContent + "/behaviour/Missing.json"));
    EXPECT_TRUE(log.Contains("cannot read behaviour tree"));
    EXPECT_FALSE(tree->IsLoaded()) << "the old tree is not kept running under a failed load";
    EXPECT_FALSE(tree->IsBehaviorEnabled());

    EXPECT_FALSE(tree->Load(kTestContent + "/behaviour/Broken.json"));
    EXPECT_TRUE(log.Contains("Broken.json: not valid JSON"));
    tree->EnableBehavior();
    EXPECT_FALSE(tree->IsBehaviorEnabled());
    EXPECT_TRUE(log.Contains("no tree loaded"));
    Runtime::Run(3);  // nothing to tick, nothing breaks
}

TEST_F(BtTest, ATaskThatThrowsStopsOnlyItsOwnTree) {
    bt::TaskRegistry::Register<Thrower>("Thrower");
    LogCapture log;
    // Side comes before Thrower, so it is already running when the exception leaves the tick and
    // has to be ended by the cleanup.
    BehaviorTree* bad = MakeRoot(R"({"type": "Parallel", "children": [
        {"type": "Probe", "id": "Side", "result": "running"}, {"type": "Thrower"}]})");
    BehaviorTree* good = Make(kLong);
    Runtime::Step();
    EXPECT_TRUE(log.Contains("a task threw, the behaviour is disabled: bad data in the task"));
    EXPECT_FALSE(bad->IsBehaviorEnabled());
    // A throw leaves the status at Failure, whereas DisableBehavior leaves it at Inactive.
    EXPECT_EQ(bad->ExecutionStatus(), bt::TreeStatus::Failure);
    EXPECT_EQ(Only(".stopped"), (Strings{"Side"}));
    Runtime::Step();
    EXPECT_TRUE(good->IsBehaviorEnabled());
    // One update in the frame of the throw and one in the next: the other tree missed nothing.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "A.update"), 2);
}

TEST_F(BtTest, ATaskStoppingItsOwnTreeTakesEffectAfterTheTick) {
    bt::TaskRegistry::Register<StopsTheTree>("StopsTheTree");
    BehaviorTree* tree = MakeRoot(R"({"type": "Parallel", "children": [
        {"type": "Probe", "id": "A", "result": "running"}, {"type": "StopsTheTree"},
        {"type": "Probe", "id": "B", "result": "running"}]})");
    Runtime::Step();
    // B stands after the task that asks for the stop, so its update shows that the request waits
    // for the tick to end.
    EXPECT_EQ(Only(".update"), (Strings{"A", "B"})) << "the tick ran to its end";
    EXPECT_EQ(Only(".stopped"), (Strings{"A", "B"}));
    EXPECT_FALSE(tree->IsBehaviorEnabled());
}

}  // namespace
}  // namespace bttest
