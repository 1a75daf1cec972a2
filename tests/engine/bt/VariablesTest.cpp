/*
 * Tests the typed variables of a behaviour tree: declared defaults, typed reads and writes,
 * settings that share a variable, and the SetVariable and CompareVariable tasks. Trees come from
 * inline JSON. WithinDistance is a custom conditional that mixes plain settings with bt::Shared
 * ones and leaves a static pointer to itself, so a test can compare what the task holds with what
 * the tree holds. The usual path is to load, change variables through the tree, step a frame, then
 * read the status and the variables back.
 */
#include "BtTestSupport.h"
#include "engine/core/Log.h"

namespace bttest {
namespace {

// Used in one read below and registered nowhere in these tests, so that the read meets an
// enumeration the variables do not know.
enum class NeverRegistered { A, B };

// Like the computer's distance check, with one setting of every kind.
class WithinDistance : public bt::Conditional {
public:
    // The bt::Shared settings can be bound to a variable with {"var": ...}; the plain ones take a
    // value only.
    bt::Shared<Ref<GameObject>> Target;
    float Distance = 1;
    int Tries = 0;
    bool Strict = false;
    std::string Label;
    Vector3 Offset;
    Color Tint = Color::White();
    AIState EqualTo = AIState::isOnStandBy;
    bt::Shared<AIState> State;
    bt::Shared<float> Measured;

    // The task whose Fields ran most recently. Read it only after loading a tree that has this
    // task, and while that tree still holds it.
    inline static WithinDistance* last = nullptr;

    void Fields(bt::TaskFields& f) override {
        f.Field("Target", Target);
        f.Field("Distance", Distance);
        f.Field("Tries", Tries);
        f.Field("Strict", Strict);
        f.Field("Label", Label);
        f.Field("Offset", Offset);
        f.Field("Tint", Tint);
        f.Field("EqualTo", EqualTo);
        f.Field("State", State);
        f.Field("Measured", Measured);
        // Fields runs as part of the load, so a test can look at the settings before it steps a
        // frame.
        last = this;
    }
    TaskStatus OnUpdate() override {
        GameObject* target = Target.Value().Get();
        // Empty when the variable was never set, and also once its object is destroyed, since a
        // Ref is weak.
        if (!target) {
            // Assigning a value cuts the link to the variable. On the next update the distance to
            // itself is 0, which is below the default Distance of 1, so the task would then
            // succeed.
            Target = Ref<GameObject>(&gameObject());  // its own value from now on
            return TaskStatus::Failure;
        }
        const float d = Vector3::Distance(target->transform().position(), transform().position());
        // Written before the comparison, so the distance is recorded on a failure too.
        Measured.SetValue(d);
        // Strictly less: a target at exactly Distance fails.
        return d < Distance ? TaskStatus::Success : TaskStatus::Failure;
    }
};

class VariablesTest : public BtTest {
protected:
    void SetUp() override {
        BtTest::SetUp();
        // Has to come before any tree that names the type is loaded, since an unknown task type
        // makes the load fail.
        bt::TaskRegistry::Register<WithinDistance>("WithinDistance");
    }
};

// Covers each variable type used here. Fallback and Untouched give no value, to show what a type
// falls back to; the Idle root touches none of them.
constexpr const char* kAllTypes = R"({
    "variables": {
        "Alive": {"type": "bool", "value": true},
        "Count": {"type": "int", "value": -3},
        "Health": {"type": "float", "value": 42.5},
        "Tag": {"type": "string", "value": "Player"},
        "Home": {"type": "vector3", "value": [1, 2, 3]},
        "Tint": {"type": "color", "value": [0.5, 0.25, 1]},
        "Player": {"type": "object", "value": null},
        "CurrentAIState": {"type": "AIState", "value": "isGuarding"},
        "Fallback": {"type": "AIState"},
        "Untouched": {"type": "float"}
    },
    "root": {"type": "Idle"}})";

TEST_F(VariablesTest, DeclaredDefaultsReadBackAsTheirTypes) {
    BehaviorTree* tree = Make(kAllTypes);
    EXPECT_TRUE(tree->GetVariable<bool>("Alive"));
    EXPECT_EQ(tree->GetVariable<int>("Count"), -3);
    EXPECT_FLOAT_EQ(tree->GetVariable<float>("Health"), 42.5f);
    EXPECT_EQ(tree->GetVariable<std::string>("Tag"), "Player");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(tree->GetVariable<Vector3>("Home"), (Vector3{1, 2, 3}));
    EXPECT_EQ(tree->GetVariable<Color>("Tint"), (Color{0.5f, 0.25f, 1, 1})) << "alpha defaults to 1";
    EXPECT_FALSE(tree->GetVariable<Ref<GameObject>>("Player"));
    EXPECT_EQ(tree->GetVariable<AIState>("CurrentAIState"), AIState::isGuarding);
    EXPECT_EQ(tree->GetVariable<AIState>("Fallback"), AIState::isOnStandBy);
    EXPECT_EQ(tree->GetVariable<float>("Untouched"), 0.0f);
}

TEST_F(VariablesTest, WritesAreTypedAndObjectsAreWeak) {
    BehaviorTree* tree = Make(kAllTypes);
    GameObject* human = GameObject::Create("Human");
    EXPECT_TRUE(tree->SetVariable("Player", human));
    EXPECT_TRUE(tree->SetVariable("CurrentAIState", AIState::isRetreating));
    // A literal has to arrive as text. C++ converts a pointer to bool more readily than to
    // std::string, so a careless overload set would try to store true here and be refused.
    EXPECT_TRUE(tree->SetVariable("Tag", "Enemy"));
    EXPECT_EQ(tree->GetVariable<Ref<GameObject>>("Player").Get(), human);
    EXPECT_EQ(tree->GetVariable<AIState>("CurrentAIState"), AIState::isRetreating);
    EXPECT_EQ(tree->GetVariable<std::string>("Tag"), "Enemy");

    Destroy(human);
    // Destroy takes effect at the end of a frame, so a step is needed before the reference reads
    // as empty.
    Runtime::Step();
    EXPECT_FALSE(tree->GetVariable<Ref<GameObject>>("Player")) << "a destroyed object reads as none";
}

TEST_F(VariablesTest, AMismatchOrAnUnknownNameLogsAndFallsBackToTheDefault) {
    BehaviorTree* tree = Make(kAllTypes);
    LogCapture log;
    // Count holds -3, yet the result is 0 and not -3.0: numbers are not converted between types.
    EXPECT_EQ(tree->GetVariable<float>("Count"), 0.0f);
    EXPECT_TRUE(log.Contains("'Count' is int, read as float"));
    EXPECT_EQ(tree->GetVariable<int>("CurrentAIState"), 0) << "an enumeration is not read as a plain int";
    EXPECT_TRUE(log.Contains("'CurrentAIState' is AIState, read as int"));
    // A is the enumerator with value 0, the default an enumeration falls back to when the read is
    // refused.
    EXPECT_EQ(tree->GetVariable<NeverRegistered>("CurrentAIState"), NeverRegistered::A);
    EXPECT_TRUE(log.Contains("not registered"));

    // C++ would turn true into 1 without a word; the variable refuses it instead.
    EXPECT_FALSE(tree->SetVariable("Count", true));
    EXPECT_EQ(tree->GetVariable<int>("Count"), -3) << "a refused write changes nothing";
    // Writing to an undeclared name does not declare it, as HasVariable confirms below.
    EXPECT_FALSE(tree->SetVariable("Missing", 1.0f));
    EXPECT_TRUE(log.Contains("no variable 'Missing'"));
    EXPECT_FALSE(tree->HasVariable("Missing"));
    EXPECT_FALSE(tree->GetVariable<bool>("Missing"));
    // The two counts can only match if each captured line names the tree.
    EXPECT_EQ(log.Count("behaviour tree 'inline'"), static_cast<int>(log.Lines().size())) << "names the tree";
}

TEST_F(VariablesTest, ACustomConditionalReadsItsSettingsAndSharedVariables) {
    BehaviorTree* tree = Make(R"({
        "variables": {
            "Player": {"type": "object"},
            "CurrentAIState": {"type": "AIState", "value": "isSeeking"},
            "LastDistance": {"type": "float"}
        },
        "root": {"type": "WithinDistance", "Target": {"var": "Player"}, "Distance": 5, "Tries": 2,
                 "Strict": true, "Label": "close", "Offset": [0, 1, 0], "Tint": [1, 0, 0, 0.5],
                 "EqualTo": "isAttacking", "State": {"var": "CurrentAIState"},
                 "Measured": {"var": "LastDistance"}}})",
                              true, true);
    WithinDistance* task = WithinDistance::last;
    ASSERT_NE(task, nullptr);
    EXPECT_FLOAT_EQ(task->Distance, 5);
    EXPECT_EQ(task->Tries, 2);
    EXPECT_TRUE(task->Strict);
    EXPECT_EQ(task->Label, "close");
    EXPECT_EQ(task->Offset, (Vector3{0, 1, 0}));
    EXPECT_EQ(task->Tint, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(task->EqualTo, AIState::isAttacking);
    // State was given as {"var": ...} and is bound, while EqualTo, of the same enumeration, holds
    // a plain value.
    EXPECT_TRUE(task->State.IsShared());
    EXPECT_EQ(task->State.Name(), "CurrentAIState");
    EXPECT_EQ(task->State.Value(), AIState::isSeeking);
    // No frame runs between this write and the next read, so the setting cannot be a copy
    // refreshed once per update.
    tree->SetVariable("CurrentAIState", AIState::isGuarding);
    EXPECT_EQ(task->State.Value(), AIState::isGuarding) << "a shared setting reads the variable live";

    GameObject* human = GameObject::Create("Human");
    // The raptor stays at the origin, so the distance is 3, below 5, and the check succeeds. At 6
    // it fails, but LastDistance still becomes 6.
    human->transform().SetPosition({3, 0, 0});
    tree->SetVariable("Player", human);
    Runtime::Step();
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Success);
    EXPECT_FLOAT_EQ(tree->GetVariable<float>("LastDistance"), 3) << "written through the shared setting";

    human->transform().SetPosition({6, 0, 0});
    Runtime::Step();
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Failure);
    EXPECT_FLOAT_EQ(tree->GetVariable<float>("LastDistance"), 6);
}

TEST_F(VariablesTest, GivingASharedSettingAValueOfItsOwnLeavesTheVariableAlone) {
    BehaviorTree* tree = Make(R"({
        "variables": {"Player": {"type": "object"}},
        "root": {"type": "WithinDistance", "Target": {"var": "Player"}}})");
    Runtime::Step();  // no player: the task targets its own object from now on
    EXPECT_FALSE(WithinDistance::last->Target.IsShared());
    EXPECT_EQ(WithinDistance::last->Target.Value().Get(), &tree->gameObject());
    // The variable stays empty although the task now has a target, so other users of Player see no
    // change.
    EXPECT_FALSE(tree->GetVariable<Ref<GameObject>>("Player"));
}

TEST_F(VariablesTest, SetVariableCopiesValuesAndVariables) {
    BehaviorTree* tree = Make(R"({
        "variables": {
            "CurrentAIState": {"type": "AIState"},
            "Home": {"type": "vector3", "value": [4, 0, 4]},
            "Goal": {"type": "vector3"},
            "isGettingHit": {"type": "bool", "value": true},
            "Target": {"type": "object"}
        },
        "root": {"type": "Sequence", "children": [
            {"type": "SetVariable", "variable": "CurrentAIState", "value": "isAttacking"},
            {"type": "SetVariable", "variable": "Goal", "value": {"var": "Home"}},
            {"type": "SetVariable", "variable": "isGettingHit", "value": false},
            {"type": "SetVariable", "variable": "Target", "value": null}]}})");
    // Filled first, so that the null written by the last child has something to clear.
    // isGettingHit is declared true for the same reason: a write that did nothing would show.
    tree->SetVariable("Target", &tree->gameObject());
    // One step is enough: all four children finish within the same frame.
    Runtime::Step();
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Success);
    EXPECT_EQ(tree->GetVariable<AIState>("CurrentAIState"), AIState::isAttacking);
    EXPECT_EQ(tree->GetVariable<Vector3>("Goal"), (Vector3{4, 0, 4}));
    EXPECT_FALSE(tree->GetVariable<bool>("isGettingHit"));
    EXPECT_FALSE(tree->GetVariable<Ref<GameObject>>("Target"));
}

// Both operands are JSON text pasted into the tree, so strings and enumeration names carry their
// own quotes, as in "\"a\"".
struct CompareCase {
    const char* type;
    const char* value;
    const char* op;
    const char* with;
    bool holds;
};
void PrintTo(const CompareCase& c, std::ostream* os) {
    *os << c.type << " " << c.value << " " << c.op << " " << c.with;
}

// Derives from VariablesTest for its set-up and adds the parameter; the tests of the base are not
// repeated per case.
class CompareVariableTest : public VariablesTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(CompareVariableTest, SucceedsWhenTheComparisonHolds) {
    const auto& c = GetParam();
    // Compares V twice, once with the operand as a literal and once with W, a variable of the same
    // type and value. For 2.5 < 3, V is 2.5 and both the literal and W are 3. The two children
    // should agree, so the Parallel ends with their common result.
    BehaviorTree* tree = Make(std::string(R"({"variables": {"V": {"type": ")") + c.type + R"(", "value": )" + c.value +
                              R"(}, "W": {"type": ")" + c.type + R"(", "value": )" + c.with +
                              R"(}}, "root": {"type": "Parallel", "children": [
                                  {"type": "CompareVariable", "variable": "V", "op": ")" +
                              c.op + R"(", "value": )" + c.with + R"(},
                                  {"type": "CompareVariable", "variable": "V", "op": ")" +
                              c.op + R"(", "value": {"var": "W"}}]}})");
    Runtime::Step();
    EXPECT_EQ(tree->ExecutionStatus(), c.holds ? bt::TreeStatus::Success : bt::TreeStatus::Failure);
}

// Equal operands tell the strict operators from the others: 3 < 3 fails and 3 <= 3 holds, likewise
// 7 > 7 and 7 >= 7. Enumerations can be ordered as well, by their underlying values, so isSeeking
// comes before isAttacking.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareVariableTest,
    ::testing::Values(CompareCase{"float", "2.5", "<", "3", true}, CompareCase{"float", "3", "<", "3", false},
                      CompareCase{"float", "3", "<=", "3", true}, CompareCase{"int", "7", ">", "7", false},
                      CompareCase{"int", "7", ">=", "7", true}, CompareCase{"int", "7", "!=", "8", true},
                      CompareCase{"AIState", "\"isAttacking\"", "==", "\"isAttacking\"", true},
                      CompareCase{"AIState", "\"isSeeking\"", "<", "\"isAttacking\"", true},
                      CompareCase{"bool", "true", "==", "false", false},
                      CompareCase{"string", "\"a\"", "!=", "\"b\"", true},
                      CompareCase{"vector3", "[1, 2, 3]", "==", "[1, 2, 3]", true}));

}  // namespace
}  // namespace bttest
