/*
 * Checks three pieces of game support code: the linear range remap, the starting values and name
 * lookups of the run-wide variables, and the claim by which one manager component holds a static
 * slot. The first two are called directly, while the claim tests build objects in an engine world
 * that their fixture resets before and after each test. Two small managers publish themselves from
 * Awake through ClaimInstance and differ in what a duplicate takes with it. Removal is deferred,
 * so those tests step the runtime before they look for what is gone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/managers/ManagerInstance.h"

using namespace engine;
using namespace game;

namespace {

TEST(RemapTest, MapsLinearlyWithoutClamping) {
    struct Case {
        float v, a1, b1, a2, b2, expected;
    };
    // 3000 over 0 to 2500 gives 1.2 and -10 over 0 to 100 gives -0.1, so results run past the
    // target range. The reversed range works by the same formula: (5 - 10) / (0 - 10) = 0.5.
    const Case cases[] = {
        {1250, 0, 2500, 0, 1, 0.5f}, {3000, 0, 2500, 0, 1, 1.2f}, {-10, 0, 100, 0, 1, -0.1f},
        {150, 0, 200, 0, 1, 0.75f},  {5, 10, 0, 0, 1, 0.5f},  // a reversed range
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ExtensionMethods::Remap(c.v, c.a1, c.b1, c.a2, c.b2), c.expected);
}

TEST(RemapTest, EmptyFirstRangeGivesStartOfTarget) {
    // The plain formula would divide 7 - 3 by 3 - 3 here, giving infinity.
    float r = ExtensionMethods::Remap(7, 3, 3, 0.25f, 1);
    EXPECT_TRUE(std::isfinite(r));
    EXPECT_FLOAT_EQ(r, 0.25f);
}

TEST(RunStateTest, StartingValuesAndEventOptions) {
    // The variables are static and shared by the whole process, so values set by an earlier test
    // would show up here without this.
    GlobalVariablesManager::ResetForTests();
    EXPECT_EQ(GlobalVariablesManager::CurrentGameState, GameState::None);
    EXPECT_EQ(GlobalVariablesManager::CurrentDecor, Decor::Decor_Desert);
    EXPECT_EQ(GlobalVariablesManager::CurrentChallenge, Challenges::Challenge_None);
    EXPECT_EQ(GlobalVariablesManager::CurrentMissionIndex, 0);
    EXPECT_TRUE(GlobalVariablesManager::PlayerName.empty());
    EXPECT_EQ(GlobalVariablesManager::DefaultRaiseEventOptions().receivers, net::Receivers::All);
    // Compares addresses, not contents: repeated calls must hand back the same object.
    EXPECT_EQ(&GlobalVariablesManager::DefaultRaiseEventOptions(), &GlobalVariablesManager::DefaultRaiseEventOptions());
    EXPECT_STREQ(ToString(GameState::StartScreen), "StartScreen");
    EXPECT_STREQ(ToString(Languages::Indonesian), "Indonesian");
    EXPECT_STREQ(ToString(Item_Necklace::Pendant_DogTags), "Pendant_DogTags");
    // Pins the number as well as the name, so a colour inserted before Gold fails here.
    EXPECT_EQ(static_cast<int>(Item_Color::Gold), 9);
    Languages l;
    EXPECT_TRUE(TryParseLanguage("Korean", &l));
    EXPECT_EQ(l, Languages::Korean);
    EXPECT_FALSE(TryParseLanguage("Klingon", &l));
}

// Two stand-in managers, one of each removal kind.
struct WholeManager : Component {
    static inline Ref<WholeManager> instance;
    bool claimed = false;
    int loads = 0;
    void Awake() override {
        claimed = ClaimInstance(instance, *this, DuplicateRemoval::WholeObject, true);
        ++loads;  // the rest of the creation step still runs for a duplicate
    }
};
struct ComponentManager : Component {
    static inline Ref<ComponentManager> instance;
    void Awake() override { ClaimInstance(instance, *this, DuplicateRemoval::ComponentOnly, false); }
};
struct Neighbour : Component {};

class InstanceRuleTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
};

TEST_F(InstanceRuleTest, DuplicateRemovesItsWholeObjectAndFirstSurvivesSceneLoads) {
    SceneManager::RegisterScene("Empty", [] {});
    GameObject* first = GameObject::Create("First");
    auto* m1 = first->AddComponent<WholeManager>();
    GameObject* second = GameObject::Create("Second");
    second->AddComponent<Neighbour>();
    auto* m2 = second->AddComponent<WholeManager>();
    // Taken while the object still exists. After the step the raw pointer may dangle, and only the
    // Ref can tell that its target is gone.
    Ref<GameObject> rs(second);
    EXPECT_TRUE(m1->claimed);
    EXPECT_FALSE(m2->claimed);
    EXPECT_EQ(m2->loads, 1);
    EXPECT_EQ(WholeManager::instance.Get(), m1);
    Runtime::Step();
    EXPECT_FALSE(rs) << "the duplicate took its whole object, neighbours included";

    SceneManager::LoadScene("Empty");
    EXPECT_EQ(WholeManager::instance.Get(), m1) << "kept alive across a single load";
}

TEST_F(InstanceRuleTest, ComponentOnlyDuplicateLeavesItsObject) {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<ComponentManager>();
    GameObject* b = GameObject::Create("B");
    b->AddComponent<Neighbour>();
    b->AddComponent<ComponentManager>();
    Runtime::Step();
    EXPECT_NE(GameObject::Find("B"), nullptr);
    EXPECT_NE(b->GetComponent<Neighbour>(), nullptr);
    EXPECT_EQ(b->GetComponent<ComponentManager>(), nullptr);
}

TEST_F(InstanceRuleTest, InstanceDestroyedWithItsSceneFreesTheSlot) {
    SceneManager::RegisterScene("WithManager", [] { GameObject::Create("M")->AddComponent<ComponentManager>(); });
    SceneManager::RegisterScene("Other", [] {});
    SceneManager::LoadScene("WithManager");
    ComponentManager* firstCopy = ComponentManager::instance.Get();
    ASSERT_NE(firstCopy, nullptr);
    SceneManager::LoadScene("Other");
    // Nothing in the manager clears the slot; the Ref reads as empty once its target is destroyed,
    // which lets the next copy claim it.
    EXPECT_FALSE(ComponentManager::instance);
    SceneManager::LoadScene("WithManager");
    // Checks only that the slot is filled: a new manager may land at the old address, so comparing
    // with firstCopy would prove nothing.
    EXPECT_TRUE(ComponentManager::instance) << "the reloaded scene's manager publishes itself";
}

}  // namespace
