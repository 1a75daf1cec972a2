/*
 * Checks the nodes that wrap a single child, and the Wait task, by stepping the Runtime a known
 * number of frames. Result mapping and Repeater settings are run from tables, while the retrying,
 * cooldown and waiting tests build their own trees. The timing tests count frames at 60 a second
 * of game time. The frame in which a wait starts adds no time, so a wait of n frames ends on frame
 * n + 1.
 */
#include <set>

#include "BtTestSupport.h"
#include "engine/core/Time.h"

namespace bttest {
namespace {

struct ResultCase {
    const char* decorator;
    const char* childResult;
    bt::TreeStatus status;
};
// Used in messages only. The test's own name joins the two parts with an underscore, since a slash
// is not allowed there.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.decorator << "/" << c.childResult; }

class ResultDecoratorTest : public BtTest, public ::testing::WithParamInterface<ResultCase> {};

// With "ticks" 1 the child returns Running on the first step and its result on the second. The
// first check makes sure that even Succeeder and Failer leave Running alone.
TEST_P(ResultDecoratorTest, MapsTheChildsResultAndPassesRunning) {
    const auto& c = GetParam();
    BehaviorTree* tree =
        MakeRoot(std::string("{\"type\": \"") + c.decorator +
                 R"(", "child": {"type": "Probe", "id": "A", "ticks": 1, "result": ")" + c.childResult + "\"}}");
    Runtime::Step();
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Running);
    Runtime::Step();
    EXPECT_EQ(tree->ExecutionStatus(), c.status);
}

// Pairs each of the three decorators with both results a child can finish with.
INSTANTIATE_TEST_SUITE_P(Cases, ResultDecoratorTest,
                         ::testing::Values(ResultCase{"Inverter", "success", bt::TreeStatus::Failure},
                                           ResultCase{"Inverter", "failure", bt::TreeStatus::Success},
                                           ResultCase{"Succeeder", "success", bt::TreeStatus::Success},
                                           ResultCase{"Succeeder", "failure", bt::TreeStatus::Success},
                                           ResultCase{"Failer", "success", bt::TreeStatus::Failure},
                                           ResultCase{"Failer", "failure", bt::TreeStatus::Failure}),
                         [](const auto& info) {
                             return std::string(info.param.decorator) + "_" + info.param.childResult;
                         });

struct RepeaterCase {
    const char* name;
    // Starts with a comma, as it is pasted after the "type" entry.
    const char* settings;
    const char* childResult;
    // May go past the end of the tree: it does not restart, so extra frames must add no runs.
    int frames;  // stepped
    int runs;    // child starts seen
    bt::TreeStatus status;
};
void PrintTo(const RepeaterCase& c, std::ostream* os) { *os << c.name; }

class RepeaterTest : public BtTest, public ::testing::WithParamInterface<RepeaterCase> {};

TEST_P(RepeaterTest, RunsTheChildOncePerTickAsOftenAsSet) {
    const auto& c = GetParam();
    BehaviorTree* tree = MakeRoot(std::string(R"({"type": "Repeater")") + c.settings +
                                  R"(, "child": {"type": "Probe", "id": "A", "result": ")" + c.childResult + "\"}}");
    // The child finishes in its first update, yet the Repeater waits for the next tick to start it
    // again. Otherwise "forever" would never leave the tick.
    Runtime::Run(c.frames);
    EXPECT_EQ(static_cast<int>(Only(".start").size()), c.runs);
    EXPECT_EQ(tree->ExecutionStatus(), c.status);
}

// CountThree stops stepping after 2 of 3 runs and so sees Running; CountThreeDone steps on to the
// end. A failed child counts as a run and the Repeater still succeeds, unless endOnFailure is set,
// which ends it after 1 run of 5. A count of 0 succeeds without starting the child.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepeaterTest,
    ::testing::Values(RepeaterCase{"CountThree", R"(, "count": 3)", "success", 2, 2, bt::TreeStatus::Running},
                      RepeaterCase{"CountThreeDone", R"(, "count": 3)", "success", 10, 3, bt::TreeStatus::Success},
                      RepeaterCase{"FailuresCountToo", R"(, "count": 2)", "failure", 10, 2, bt::TreeStatus::Success},
                      RepeaterCase{"EndOnFailure", R"(, "count": 5, "endOnFailure": true)", "failure", 10, 1,
                                   bt::TreeStatus::Failure},
                      RepeaterCase{"Forever", R"(, "forever": true)", "success", 20, 20, bt::TreeStatus::Running},
                      RepeaterCase{"CountZero", R"(, "count": 0)", "success", 3, 0, bt::TreeStatus::Success}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BtTest, UntilSuccessAndUntilFailureRetryOncePerTickUntilTheChildTurns) {
    struct Case {
        const char* decorator;
        // UntilSuccess is held by false, since Flag then fails, and UntilFailure by true.
        bool holdWhile;  // the flag's value that keeps it going
        bt::TreeStatus end;
    };
    for (const Case c :
         {Case{"UntilSuccess", false, bt::TreeStatus::Success}, Case{"UntilFailure", true, bt::TreeStatus::Failure}}) {
        SCOPED_TRACE(c.decorator);
        // Both cases share one fixture, so the checks of the first would be counted in the second.
        // The first tree has finished by then and adds no more.
        trace.clear();
        BehaviorTree* tree = Make(std::string(R"({"variables": {"Ready": {"type": "bool", "value": )") +
                                  (c.holdWhile ? "true" : "false") + R"(}}, "root": {"type": ")" + c.decorator +
                                  R"(", "child": {"type": "Flag", "value": {"var": "Ready"}}}})");
        Runtime::Run(5);
        EXPECT_EQ(Only(".check").size(), 5u);
        EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Running);
        // Flipping the flag makes the sixth check the last one. UntilFailure then ends with
        // Failure, passing on the child's result.
        tree->SetVariable("Ready", !c.holdWhile);
        Runtime::Step();
        EXPECT_EQ(Only(".check").size(), 6u);
        EXPECT_EQ(tree->ExecutionStatus(), c.end);
    }
}

TEST_F(BtTest, CooldownKeepsTheChildFromRunningAgainForItsSeconds) {
    BehaviorTree* tree = MakeRoot(R"({"type": "Repeater", "forever": true, "child":
        {"type": "Cooldown", "seconds": 1, "child": {"type": "Probe", "id": "Bite"}}})");
    // The first bite is on frame 1, so the next two fall on frames 61 and 121. The Repeater asks
    // again on every frame in between, and the Cooldown holds the child back.
    Runtime::Run(60);
    EXPECT_EQ(Only(".start").size(), 1u);
    Runtime::Step();  // one second after the first bite
    EXPECT_EQ(Only(".start").size(), 2u);
    Runtime::Run(60);
    EXPECT_EQ(Only(".start").size(), 3u);
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Running);
}

TEST_F(BtTest, WaitCountsGameSeconds) {
    BehaviorTree* tree = Make(R"({
        "variables": {"Delay": {"type": "float", "value": 0.5}},
        "root": {"type": "Wait", "seconds": {"var": "Delay"}}})");
    Runtime::Run(30);
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Running);
    Runtime::Step();
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Success) << "started on frame 1, 0.5 s later is frame 31";

    // A stopped clock holds it.
    tree->EnableBehavior();
    // This step starts the new wait before the clock is stopped. The 100 frames at scale 0 add
    // nothing, and the 30 frames after them supply the whole 0.5 s.
    Runtime::Step();
    Time::SetTimeScale(0);
    Runtime::Run(100);
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Running);
    Time::SetTimeScale(1);
    Runtime::Run(30);
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Success);
}

TEST_F(BtTest, RandomWaitDrawsEachTimeWithinItsRange) {
    BehaviorTree* tree =
        MakeRoot(R"({"type": "Wait", "randomWait": true, "randomWaitMin": 0.5, "randomWaitMax": 1.0})", true);
    tree->restartWhenComplete = true;
    std::set<int> lengths;
    for (int run = 0; run < 6; ++run) {
        int frames = 0;
        do {
            // Stepping before the test of the status is needed: after a finished run the status is
            // still Success until this step starts the next one. The limit of 200 ends the loop if
            // a wait never does.
            Runtime::Step();
            ++frames;
        } while (tree->ExecutionStatus() == bt::TreeStatus::Running && frames < 200);
        EXPECT_GE(frames, 31);  // 30 frames of waiting, plus the restart frame after the first run
        // The longest wait is 60 frames plus the starting one, 61, with one frame to spare for
        // rounding.
        EXPECT_LE(frames, 62);
        lengths.insert(frames);
    }
    // Different lengths show that the time is drawn again for a new run and not once for the tree.
    EXPECT_GT(lengths.size(), 1u);
}

}  // namespace
}  // namespace bttest
