/*
 * Checks how Sequence, Selector, Parallel and RandomSelector run their children and work out their
 * own result. The first two kinds and Parallel are tested from tables: a case holds fragments of
 * JSON, the test body pastes them into a root node, steps the Runtime and compares the status and
 * the shared trace with the case. Separate tests cover the exact order of calls across frames and
 * the random order. Expected tick counts rest on the probe's rule that "ticks" n means n Running
 * updates and a result on update n + 1.
 */
#include <set>

#include "BtTestSupport.h"
#include "engine/core/Random.h"

namespace bttest {
namespace {

// One row of the table: the composite's type name, its children as the inside of a JSON array, and
// the result expected after a single tick. An empty children string gives "[]".
struct SequentialCase {
    const char* name;
    const char* composite;
    const char* children;  // probes
    bt::TreeStatus status;
    Strings started;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of its raw bytes.
void PrintTo(const SequentialCase& c, std::ostream* os) { *os << c.name; }

class SequentialTest : public BtTest, public ::testing::WithParamInterface<SequentialCase> {};

// The probes here have no "ticks", so they finish on their first update and one step is enough for
// the whole composite.
TEST_P(SequentialTest, StopsAtTheFirstDecidingChildWithinOneTick) {
    const auto& c = GetParam();
    BehaviorTree* tree =
        MakeRoot(std::string("{\"type\": \"") + c.composite + "\", \"children\": [" + c.children + "]}");
    Runtime::Step();
    EXPECT_EQ(tree->ExecutionStatus(), c.status);
    // Compares order as well as membership, so a child started after the deciding one, or out of
    // turn, fails the case.
    EXPECT_EQ(Only(".start"), c.started);
    EXPECT_EQ(Only(".end"), c.started) << "every started child ended";
    EXPECT_FALSE(tree->IsBehaviorEnabled()) << "a finished tree without restart stops";
}

// Builds a probe's JSON by joining adjacent string literals, so both arguments must be literals
// themselves. The "," between two uses becomes the comma of the JSON array.
#define P(id, result) "{\"type\": \"Probe\", \"id\": \"" id "\", \"result\": \"" result "\"}"
// The lambda turns the name field into the test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SequentialTest,
    ::testing::Values(SequentialCase{"SequenceAllSucceed",
                                     "Sequence",
                                     P("A", "success") "," P("B", "success") "," P("C", "success"),
                                     bt::TreeStatus::Success,
                                     {"A", "B", "C"}},
                      SequentialCase{"SequenceFailsAtFirstFailure",
                                     "Sequence",
                                     P("A", "success") "," P("B", "failure") "," P("C", "success"),
                                     bt::TreeStatus::Failure,
                                     {"A", "B"}},
                      SequentialCase{"SelectorSucceedsAtFirstSuccess",
                                     "Selector",
                                     P("A", "failure") "," P("B", "success") "," P("C", "success"),
                                     bt::TreeStatus::Success,
                                     {"A", "B"}},
                      SequentialCase{"SelectorAllFail",
                                     "Selector",
                                     P("A", "failure") "," P("B", "failure"),
                                     bt::TreeStatus::Failure,
                                     {"A", "B"}},
                      SequentialCase{"EmptySequenceSucceeds", "Sequence", "", bt::TreeStatus::Success, {}},
                      SequentialCase{"EmptySelectorFails", "Selector", "", bt::TreeStatus::Failure, {}}),
    [](const auto& info) { return std::string(info.param.name); });
#undef P

TEST_F(BtTest, ARunningChildIsResumedNotRestarted) {
    BehaviorTree* tree = MakeRoot(R"({"type": "Sequence", "children": [
        {"type": "Probe", "id": "A", "ticks": 2},
        {"type": "Probe", "id": "B"}]})");
    Runtime::Step();
    // Both children are woken before the first one starts, although B is not reached until later.
    EXPECT_EQ(trace, (Strings{"A.awake", "B.awake", "A.start", "A.update"}));
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Running);
    trace.clear();
    Runtime::Step();
    Runtime::Step();
    // A was started with 2 ticks left, so it updates on frames 1, 2 and 3. B starts and ends in
    // the same frame in which A succeeds, without waiting for another tick.
    EXPECT_EQ(trace, (Strings{"A.update", "A.update", "A.end", "B.start", "B.update", "B.end"}));
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Success);
}

struct ParallelCase {
    const char* name;
    // Begins with a comma when not empty, because it is pasted straight after the "type" entry.
    const char* policies;  // extra settings
    const char* children;
    bt::TreeStatus status;
    int ticks;        // when it finishes
    Strings stopped;  // children still running then, ended by the parallel
};
void PrintTo(const ParallelCase& c, std::ostream* os) { *os << c.name; }

class ParallelTest : public BtTest, public ::testing::WithParamInterface<ParallelCase> {};

TEST_P(ParallelTest, FinishesAsItsPoliciesSay) {
    const auto& c = GetParam();
    BehaviorTree* tree =
        MakeRoot(std::string("{\"type\": \"Parallel\"") + c.policies + ", \"children\": [" + c.children + "]}");
    int ticks = 0;
    // Restart is off, so the tree disables itself when it finishes and the loop ends. The limit of
    // 10 keeps a tree that never finishes from hanging the test.
    while (tree->IsBehaviorEnabled() && ticks < 10) {
        Runtime::Step();
        ++ticks;
    }
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(tree->ExecutionStatus(), c.status);
    EXPECT_EQ(Only(".stopped"), c.stopped);
    // Children cut short by the parallel must get OnEnd too, so starts and ends have to balance.
    EXPECT_EQ(Only(".end").size(), Only(".start").size()) << "nothing is left running";
}

// By default one failure fails the parallel and success needs all children. In FailOnlyWhenAllFail
// A fails on tick 1 and B succeeds on tick 3: neither policy is met, and with nobody left to run
// the result is Failure. In BothPoliciesMetFails both policies are met on tick 1, and failure
// wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParallelTest,
    ::testing::Values(
        ParallelCase{"AllSucceed",
                     "",
                     R"({"type": "Probe", "id": "A"}, {"type": "Probe", "id": "B", "ticks": 3})",
                     bt::TreeStatus::Success,
                     4,
                     {}},
        ParallelCase{"OneFailureStopsTheRest",
                     "",
                     R"({"type": "Probe", "id": "A", "result": "failure", "ticks": 1},
                        {"type": "Probe", "id": "B", "result": "running"})",
                     bt::TreeStatus::Failure,
                     2,
                     {"B"}},
        ParallelCase{"OneSuccessIsEnough",
                     R"(, "success": "one")",
                     R"({"type": "Probe", "id": "A", "ticks": 1}, {"type": "Probe", "id": "B", "result": "running"})",
                     bt::TreeStatus::Success,
                     2,
                     {"B"}},
        ParallelCase{"FailOnlyWhenAllFail",
                     R"(, "failure": "all")",
                     R"({"type": "Probe", "id": "A", "result": "failure"}, {"type": "Probe", "id": "B", "ticks": 2})",
                     bt::TreeStatus::Failure,
                     3,
                     {}},
        ParallelCase{"BothPoliciesMetFails",
                     R"(, "success": "one")",
                     R"({"type": "Probe", "id": "A"}, {"type": "Probe", "id": "B", "result": "failure"})",
                     bt::TreeStatus::Failure,
                     1,
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BtTest, ParallelTicksEveryChildInTheSameTick) {
    MakeRoot(R"({"type": "Parallel", "children": [
        {"type": "Probe", "id": "A", "ticks": 1}, {"type": "Probe", "id": "B", "ticks": 1}]})");
    Runtime::Step();
    // A is still running when B starts, which a Sequence would not allow.
    EXPECT_EQ(trace, (Strings{"A.awake", "B.awake", "A.start", "A.update", "B.start", "B.update"}));
}

TEST_F(BtTest, RandomSelectorTriesEveryChildInASeededRandomOrder) {
    const char* json = R"({"type": "RandomSelector", "children": [
        {"type": "Probe", "id": "A", "result": "failure"}, {"type": "Probe", "id": "B", "result": "failure"},
        {"type": "Probe", "id": "C", "result": "failure"}, {"type": "Probe", "id": "D", "result": "failure"}]})";
    // Gives the starting orders of eight runs for one seed. Reset removes the tree of the previous
    // call, which would otherwise go on drawing numbers and writing to the trace.
    auto orders = [&](std::uint32_t seed) {
        Runtime::Reset();
        trace.clear();
        Random::InitState(seed);
        MakeRoot(json, true);
        std::vector<Strings> out;
        for (int run = 0; run < 8; ++run) {
            // All four probes fail at once, so a run fits in one step, and clearing first leaves
            // just that run's starts in the trace.
            trace.clear();
            Runtime::Step();
            out.push_back(Only(".start"));
        }
        return out;
    };
    const auto first = orders(7);
    std::set<Strings> distinct;
    for (const auto& o : first) {
        // The set shows that no child is missing, and the size of 4 below that none was tried
        // twice.
        EXPECT_EQ(std::set<std::string>(o.begin(), o.end()), (std::set<std::string>{"A", "B", "C", "D"}));
        EXPECT_EQ(o.size(), 4u);
        distinct.insert(o);
    }
    // The seed is fixed, so this does not depend on luck from one test run to the next.
    EXPECT_GT(distinct.size(), 1u) << "a new order on each run";
    EXPECT_EQ(orders(7), first) << "the same seed gives the same orders";
}

}  // namespace
}  // namespace bttest
