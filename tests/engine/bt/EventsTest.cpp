#include "BtTestSupport.h"

namespace bttest {
namespace {

// Reacts once to each "Event_GetHit" it sees, wanders otherwise.
constexpr const char* kReactive = R"({"root": {"type": "Repeater", "forever": true, "child":
    {"type": "Selector", "children": [
        {"type": "Sequence", "children": [
            {"type": "HasReceivedEvent", "eventName": "Event_GetHit"},
            {"type": "Probe", "id": "React"}]},
        {"type": "Probe", "id": "Wander"}]}}})";

TEST_F(BtTest, AnEventIsSeenOnceByTheNextCheck) {
    BehaviorTree* tree = Make(kReactive);
    Runtime::Run(2);
    EXPECT_EQ(Only(".start"), (Strings{"Wander", "Wander"}));

    tree->SendEvent("Event_GetHit");
    tree->SendEvent("Event_GetHit");  // before the check: still one reaction
    tree->SendEvent("SomethingElse");
    trace.clear();
    Runtime::Run(3);
    EXPECT_EQ(Only(".start"), (Strings{"React", "Wander", "Wander"}));
}

TEST_F(BtTest, EventsAreDroppedWhileAndWhenTheBehaviourIsDisabled) {
    BehaviorTree* tree = Make(kReactive);
    // Sent before the first tick of an enabled tree: kept.
    tree->SendEvent("Event_GetHit");
    Runtime::Step();
    EXPECT_EQ(Only(".start"), (Strings{"React"}));

    tree->DisableBehavior();
    tree->SendEvent("Event_GetHit");
    tree->EnableBehavior();
    trace.clear();
    Runtime::Step();
    EXPECT_EQ(Only(".start"), (Strings{"Wander"}));

    // Received, then the tree is stopped before it looks: gone too.
    tree->SendEvent("Event_GetHit");
    tree->DisableBehavior();
    tree->EnableBehavior();
    trace.clear();
    Runtime::Step();
    EXPECT_EQ(Only(".start"), (Strings{"Wander"}));
}

TEST_F(BtTest, AnEventCanInterruptARunningBranch) {
    // The computer's pattern: a hit stops the chase, the reaction clears the flag.
    BehaviorTree* tree = Make(R"({
        "variables": {"isGettingHit": {"type": "bool"}},
        "root": {"type": "Selector", "children": [
            {"type": "Sequence", "abort": "lowerPriority", "children": [
                {"type": "HasReceivedEvent", "eventName": "Event_GetHit"},
                {"type": "Probe", "id": "React", "ticks": 1},
                {"type": "SetVariable", "variable": "isGettingHit", "value": false}]},
            {"type": "Probe", "id": "Chase", "result": "running"}]}})",
                              true, true);
    Runtime::Run(3);
    tree->SendEvent("Event_GetHit");
    tree->SetVariable("isGettingHit", true);
    Runtime::Step();
    EXPECT_EQ(Only(".stopped"), (Strings{"Chase"}));
    EXPECT_EQ(Only(".start"), (Strings{"Chase", "React"}));
    Runtime::Step();
    EXPECT_FALSE(tree->GetVariable<bool>("isGettingHit"));
    Runtime::Step();  // the event is used up: back to the chase
    EXPECT_EQ(Only(".start"), (Strings{"Chase", "React", "Chase"}));
}

TEST_F(BtTest, SendEventReachesAnotherObjectsTree) {
    BehaviorTree* listener = Make(kReactive);
    listener->gameObject().SetName("Listener");
    BehaviorTree* caller = Make(R"({
        "variables": {"Other": {"type": "object"}, "Nobody": {"type": "object"}},
        "root": {"type": "Sequence", "children": [
            {"type": "SendEvent", "eventName": "Event_GetHit", "target": {"var": "Other"}},
            {"type": "Inverter", "child":
                {"type": "SendEvent", "eventName": "Event_GetHit", "target": {"var": "Nobody"}}}]}})");
    caller->SetVariable("Other", &listener->gameObject());
    Runtime::Step();  // the caller runs after the listener in this frame
    EXPECT_EQ(caller->ExecutionStatus(), bt::TreeStatus::Success) << "a missing target fails";
    trace.clear();
    Runtime::Step();
    EXPECT_EQ(Only(".start"), (Strings{"React"}));
}

}  // namespace
}  // namespace bttest
