/*
 * Checks when a composite gives up a running child because an earlier condition has changed. The
 * tests share one pattern: build a tree from JSON, let a Probe that never finishes run for some
 * frames, turn the variable that a Flag reads, then step again. The outcome is read from the
 * shared trace, where ".check" shows a condition being evaluated and ".stopped" a probe ended
 * while still running.
 */
#include "BtTestSupport.h"

namespace bttest {
namespace {

// A sequence guarded by "Visible" around a long-running "Chase".
std::string Guarded(const char* abort) {
    return std::string(R"({"variables": {"Visible": {"type": "bool", "value": true}},
        "root": {"type": "Sequence", "abort": ")") +
           abort + R"(", "children": [
            {"type": "Flag", "value": {"var": "Visible"}},
            {"type": "Probe", "id": "Chase", "result": "running"}]}})";
}

TEST_F(BtTest, SelfAbortStopsTheRunningChildWhenAnEarlierConditionTurns) {
    BehaviorTree* tree = Make(Guarded("self"));
    Runtime::Run(3);
    // The first check is the Sequence's ordinary pass through Flag; the other two come from the
    // self abort looking again, so three frames give 1 + 2 = 3.
    EXPECT_EQ(Only(".check").size(), 3u) << "checked again on every tick while Chase runs";
    EXPECT_TRUE(Only(".stopped").empty());

    tree->SetVariable("Visible", false);
    Runtime::Step();
    EXPECT_EQ(Only(".stopped"), (Strings{"Chase"}));
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Failure);
}

TEST_F(BtTest, WithoutAbortTheRunningChildGoesOn) {
    BehaviorTree* tree = Make(Guarded("none"));
    Runtime::Step();
    tree->SetVariable("Visible", false);
    Runtime::Run(3);
    // Only the first tick reached Flag. Later ticks resume Chase directly, so the changed variable
    // goes unnoticed.
    EXPECT_EQ(Only(".check").size(), 1u);
    EXPECT_TRUE(Only(".stopped").empty());
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Running);
}

TEST_F(BtTest, LowerPriorityAbortTakesOverFromALaterSibling) {
    BehaviorTree* tree = Make(R"({"variables": {"Alarm": {"type": "bool"}},
        "root": {"type": "Selector", "children": [
            {"type": "Sequence", "abort": "lowerPriority", "children": [
                {"type": "Flag", "value": {"var": "Alarm"}},
                {"type": "Probe", "id": "Flee", "result": "running"}]},
            {"type": "Probe", "id": "Patrol", "result": "running"}]}})");
    Runtime::Run(3);
    // Alarm is declared without a value and reads as false, so the guarded Sequence fails and the
    // Selector falls through to Patrol.
    EXPECT_EQ(Only(".start"), (Strings{"Patrol"}));

    tree->SetVariable("Alarm", true);
    Runtime::Step();
    EXPECT_EQ(Only(".stopped"), (Strings{"Patrol"}));
    EXPECT_EQ(Only(".start"), (Strings{"Patrol", "Flee"}));

    // Once Flee runs, the alarm going off again changes nothing without a self abort.
    tree->SetVariable("Alarm", false);
    Runtime::Run(2);
    EXPECT_EQ(Only(".start"), (Strings{"Patrol", "Flee"}));
}

TEST_F(BtTest, AnInvertedConditionCanAbortToo) {
    BehaviorTree* tree = Make(R"({"variables": {"Safe": {"type": "bool", "value": true}},
        "root": {"type": "Selector", "abort": "self", "children": [
            {"type": "Inverter", "child": {"type": "Flag", "value": {"var": "Safe"}}},
            {"type": "Probe", "id": "Rest", "result": "running"}]}})");
    Runtime::Run(2);
    // Safe turning false makes Flag fail, the Inverter turns that into success, and the Selector
    // finishes with it after stopping Rest.
    tree->SetVariable("Safe", false);
    Runtime::Step();
    EXPECT_EQ(Only(".stopped"), (Strings{"Rest"}));
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Success);
}

}  // namespace
}  // namespace bttest
