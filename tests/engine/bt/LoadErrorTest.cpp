/*
 * Feeds malformed behaviour tree JSON to LoadFromString and checks that each text is refused with
 * a single log line naming the fault, and that the component ends up disabled. A table row holds a
 * case name, the whole JSON text and a fragment of the expected message; small helpers wrap the
 * faulty part so that a row shows little else. The parameterised test loads each row on a fresh
 * object and then runs two frames. The last test makes a load fail on a component whose tree is
 * already running, and expects that tree to be stopped and dropped.
 */
#include "BtTestSupport.h"
#include "engine/core/Log.h"

namespace bttest {
namespace {

// The name also becomes the suffix of the gtest case name, so it must be unique in the table and
// made of letters, digits and underscores only.
struct BadTree {
    const char* name;
    std::string json;
    const char* says;  // part of the logged error
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of BadTree;
// without it a failing case would print the bytes of the struct.
void PrintTo(const BadTree& c, std::ostream* os) { *os << c.name; }

// The node is pasted in as raw JSON with no escaping, so it must be a complete value: {"type":
// "Idle"} becomes {"root": {"type": "Idle"}}.
std::string Root(const std::string& node) { return "{\"root\": " + node + "}"; }
std::string WithVars(const std::string& vars, const std::string& node) {
    return "{\"variables\": " + vars + ", \"root\": " + node + "}";
}
// Wraps from the inside out, starting at the Idle leaf, so depth counts the Inverters and the tree
// has depth + 1 nodes. Nested(2) is an Inverter holding an Inverter holding Idle; the table's
// Nested(70) goes 71 nodes deep, past the limit of 64 its message names.
std::string Nested(int depth) {
    std::string s = R"({"type": "Idle"})";
    for (int i = 0; i < depth; ++i) s = R"({"type": "Inverter", "child": )" + s + "}";
    return Root(s);
}

class LoadErrorTest : public BtTest, public ::testing::WithParamInterface<BadTree> {};

TEST_P(LoadErrorTest, IsLoggedAndLeavesTheBehaviourDisabled) {
    const auto& c = GetParam();
    GameObject* go = GameObject::Create("Raptor");
    auto* tree = go->AddComponent<BehaviorTree>();
    // Starts after the object and its component exist, so that the line count below is about the
    // load alone.
    LogCapture log;
    EXPECT_FALSE(tree->LoadFromString(c.json, "Bad.json"));
    EXPECT_FALSE(tree->IsLoaded());
    EXPECT_FALSE(tree->IsBehaviorEnabled());
    // An ASSERT, because the failure messages below call front(), which is undefined on an empty
    // list. The exact count also catches a fault that is reported twice, or a second error that
    // follows from the first.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(c.says)) << log.Lines().front();
    // The prefix carries the object's name and the source name passed as second argument, so a log
    // line leads back to both.
    EXPECT_TRUE(log.Contains("BehaviorTree 'Raptor': behaviour tree not loaded: Bad.json: ")) << log.Lines().front();
    // Nothing is checked afterwards: the frames only have to pass with the refused tree still on
    // its object.
    Runtime::Run(2);
}

// Two declared types are enough to provoke mismatches: Health is the wrong type for a bool
// setting, and Alive cannot be ordered with <.
const char* kVars = R"({"Health": {"type": "float"}, "Alive": {"type": "bool"}})";

// Rows match by substring, so they quote just the telling part of a message, often with the path
// to the node; child indices in it count from zero. Numbers are not bent to fit an int:
// 10000000000 is valid JSON but above 2147483647, the largest 32-bit int, and 1.5 is refused
// rather than cut to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadErrorTest,
    ::testing::Values(
        BadTree{"NotJson", "{\"root\": ", "not valid JSON"},
        BadTree{"NotAnObject", "[1, 2]", "the tree is a JSON object"}, BadTree{"NoRoot", "{}", "no \"root\" node"},
        BadTree{"UnknownTopKey", R"({"roots": 1, "root": {"type": "Idle"}})", "unknown key 'roots'"},
        BadTree{"TreeNameNotText", R"({"name": 3, "root": {"type": "Idle"}})", "\"name\" is a string"},
        BadTree{"UnknownTask", Root(R"({"type": "IsInSigt"})"), "root: unknown task type 'IsInSigt'"},
        BadTree{"UnknownNestedTask", Root(R"({"type": "Sequence", "children": [{"type": "Idle"}, {"type": "Nope"}]})"),
                "root.children[1]: unknown task type 'Nope'"},
        BadTree{"NodeWithoutType", Root(R"({"children": []})"), "root: a node needs {\"type\": ...}"},
        BadTree{"ChildNotAnObject", Root(R"({"type": "Sequence", "children": [3]})"), "root.children[0]: a node needs"},
        BadTree{"NodeNameNotText", Root(R"({"type": "Idle", "name": 1})"), "\"name\" is a string"},
        BadTree{
            "UnknownSetting", Root(R"({"type": "Wait", "second": 1})"),
            "root (Wait): unknown setting 'second' (its settings: seconds, randomWait, randomWaitMin, randomWaitMax)"},
        BadTree{"SettingOnATaskWithout", Root(R"({"type": "Idle", "x": 1})"), "(it has no settings)"},
        BadTree{"WrongSettingType", Root(R"({"type": "Wait", "name": "Nap", "seconds": "long"})"),
                "root (Wait 'Nap'): setting 'seconds' needs a float, not \"long\""},
        BadTree{"IntOutOfRange", Root(R"({"type": "Repeater", "count": 10000000000, "child": {"type": "Idle"}})"),
                "setting 'count' needs an int"},
        BadTree{"VariableForAPlainSetting",
                Root(R"({"type": "Repeater", "count": {"var": "N"}, "child": {"type": "Idle"}})"),
                "setting 'count' takes a value, not a variable"},
        BadTree{"ShortVector", Root(R"({"type": "Wait", "seconds": [1, 2]})"), "needs a float"},
        BadTree{"DecoratorWithoutChild", Root(R"({"type": "Inverter"})"), "takes exactly one \"child\""},
        BadTree{"DecoratorWithChildren", Root(R"({"type": "Inverter", "children": [{"type": "Idle"}]})"),
                "takes exactly one \"child\""},
        BadTree{"LeafWithChildren", Root(R"({"type": "Wait", "children": []})"), "takes no children"},
        BadTree{"CompositeWithChild", Root(R"({"type": "Sequence", "child": {"type": "Idle"}})"),
                "takes \"children\": [...]"},
        BadTree{"ChildrenNotAList", Root(R"({"type": "Sequence", "children": {"type": "Idle"}})"),
                "\"children\" is an array"},
        BadTree{"TooDeep", Nested(70), "nested deeper than 64"},
        BadTree{"BadAbort", Root(R"({"type": "Selector", "abort": "sometimes", "children": []})"),
                "abort is \"none\", \"self\", \"lowerPriority\" or \"both\""},
        BadTree{"BadPolicy", Root(R"({"type": "Parallel", "success": "most", "children": []})"),
                "success is \"one\" or \"all\""},
        BadTree{"EventWithoutName", Root(R"({"type": "HasReceivedEvent"})"), "needs an eventName"},
        BadTree{"UndeclaredVariable", WithVars(kVars, R"({"type": "Flag", "value": {"var": "Nope"}})"),
                "setting 'value' refers to an undeclared variable 'Nope'"},
        BadTree{"VariableOfAnotherType", WithVars(kVars, R"({"type": "Flag", "value": {"var": "Health"}})"),
                "needs a variable of type bool; 'Health' is float"},
        BadTree{"MalformedReference", WithVars(kVars, R"({"type": "Flag", "value": {"var": 3}})"),
                "a variable is given as {\"var\": \"Name\"}"},
        BadTree{"ObjectGivenByName",
                WithVars(R"({"P": {"type": "object"}})", R"({"type": "SendEvent", "eventName": "E", "target": "P"})"),
                "an object is given as {\"var\": \"Name\"} or null"},
        BadTree{"VariablesNotAnObject", WithVars("[]", R"({"type": "Idle"})"), "\"variables\" is an object"},
        BadTree{"VariableWithoutType", WithVars(R"({"N": {"value": 1}})", R"({"type": "Idle"})"),
                "variable 'N' needs {\"type\": ...}"},
        BadTree{"UnknownVariableKey", WithVars(R"({"N": {"type": "int", "default": 1}})", R"({"type": "Idle"})"),
                "variable 'N': unknown key 'default'"},
        BadTree{"UnknownVariableType", WithVars(R"({"S": {"type": "AIStat"}})", R"({"type": "Idle"})"),
                "variable 'S': unknown type 'AIStat'"},
        BadTree{"BadDefault", WithVars(R"({"N": {"type": "int", "value": 1.5}})", R"({"type": "Idle"})"),
                "variable 'N': value needs an int"},
        BadTree{"NotAnEnumValue",
                WithVars(R"({"S": {"type": "AIState", "value": "isDancing"}})", R"({"type": "Idle"})"),
                "\"isDancing\" is not a value of AIState"},
        BadTree{"NotAnEnumNumber", WithVars(R"({"S": {"type": "AIState", "value": 7}})", R"({"type": "Idle"})"),
                "7 is not a value of AIState"},
        BadTree{"SetUndeclared", WithVars(kVars, R"({"type": "SetVariable", "variable": "Nope", "value": 1})"),
                "refers to an undeclared variable 'Nope'"},
        BadTree{"SetWithoutValue", WithVars(kVars, R"({"type": "SetVariable", "variable": "Health"})"),
                "needs a value"},
        BadTree{"SetWrongType", WithVars(kVars, R"({"type": "SetVariable", "variable": "Health", "value": true})"),
                "setting 'value' needs a float"},
        BadTree{"OrderOnABool",
                WithVars(kVars, R"({"type": "CompareVariable", "variable": "Alive", "op": "<", "value": true})"),
                "op < needs a number variable"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BtTest, AFailedLoadStopsAndDropsTheTreeThatRan) {
    // The leaf keeps reporting running, so the tree is still active when the bad load arrives.
    BehaviorTree* tree = MakeRoot(R"({"type": "Probe", "id": "A", "result": "running"})");
    Runtime::Run(2);
    LogCapture log;
    EXPECT_FALSE(tree->LoadFromString(Root(R"({"type": "Nope"})")));
    // Checked before any further frame: the old task is stopped inside LoadFromString itself.
    EXPECT_EQ(Only(".stopped"), (Strings{"A"}));
    EXPECT_FALSE(tree->IsLoaded());
    EXPECT_FALSE(tree->HasVariable("anything"));
    // With no tree, a read gives the type's default and logs it, while HasVariable just answers
    // false.
    EXPECT_FALSE(tree->GetVariable<bool>("anything"));
    EXPECT_TRUE(log.Contains("no tree loaded to hold variable 'anything'"));
    tree->SendEvent("E");  // ignored
    Runtime::Run(2);
    // Both updates come from the first Run(2). Four would mean that the old tree kept running
    // after the failed load.
    EXPECT_EQ(Only(".update").size(), 2u);
}

}  // namespace
}  // namespace bttest
