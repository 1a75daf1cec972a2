/*
 * Checks when a button runs its listeners and what those listeners may do to it meanwhile.
 * Button::Press is the programmatic way in and asks only whether the button is usable, while
 * UI::PressButton finds a button by name and also refuses what a finger could not reach. The tests
 * share a small tree, a canvas holding a panel holding the button, which is rebuilt for each of
 * them with one counting listener already attached.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        // Needed because the table test below calls SetUp again on the same fixture object.
        clicks = 0;
        root = GameObject::Create("Root");
        root->AddComponent<Canvas>();
        panel = root->CreateChild("Panel");
        GameObject* go = panel->CreateChild("Button_Play");
        button = go->AddComponent<Button>();
        button->AddListener([this] { ++clicks; });
    }
    void TearDown() override { Runtime::Reset(); }

    GameObject* root = nullptr;
    GameObject* panel = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

// One way of arranging the tree and whether the button can then be pressed. The state is set by
// setUp on a fresh tree, so cases do not add up.
struct BlockCase {
    const char* name;
    std::function<void(GameObject& root, GameObject& panel, Button& button)> setUp;
    bool pressable;
};

TEST_F(ButtonTest, PressRunsListenersOnlyWhileUsable) {
    const std::vector<BlockCase> cases = {
        {"plain", [](GameObject&, GameObject&, Button&) {}, true},
        {"not interactable", [](GameObject&, GameObject&, Button& b) { b.SetInteractable(false); }, false},
        {"component disabled", [](GameObject&, GameObject&, Button& b) { b.SetEnabled(false); }, false},
        {"object inactive", [](GameObject&, GameObject&, Button& b) { b.gameObject().SetActive(false); }, false},
        {"parent inactive", [](GameObject&, GameObject& p, Button&) { p.SetActive(false); }, false},
        {"group above not interactable",
         [](GameObject& r, GameObject&, Button&) { r.AddComponent<CanvasGroup>()->SetInteractable(false); }, false},
        {"group on the button not interactable",
         [](GameObject&, GameObject&, Button& b) {
             b.gameObject().AddComponent<CanvasGroup>()->SetInteractable(false);
         },
         false},
        {"disabled group has no say",
         [](GameObject& r, GameObject&, Button&) {
             auto* g = r.AddComponent<CanvasGroup>();
             g->SetInteractable(false);
             g->SetEnabled(false);
         },
         true},
        {"group ignoring its parents shields from a blocking group above",
         [](GameObject& r, GameObject& p, Button&) {
             r.AddComponent<CanvasGroup>()->SetInteractable(false);
             p.AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
         },
         true},
        {"group letting touches through does not stop a programmatic press",
         [](GameObject& r, GameObject&, Button&) { r.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the tree for this case, since a group added to the root by an earlier one would
        // still block. The root, panel and button pointers change here, so they are read
        // afterwards.
        TearDown();
        SetUp();
        c.setUp(*root, *panel, *button);
        EXPECT_EQ(button->IsPressable(), c.pressable);
        // The query and the press must agree, and the click count proves that a refused press runs
        // no listener.
        EXPECT_EQ(button->Press(), c.pressable);
        EXPECT_EQ(clicks, c.pressable ? 1 : 0);
    }
}

TEST_F(ButtonTest, ListenersMayChangeTheListWhileItRuns) {
    std::vector<std::string> order;
    int selfId = 0;
    // The id is known only after AddListener returns, so the lambda captures the variable by
    // reference and reads it at press time.
    selfId = button->AddListener([&] {
        order.push_back("once");
        button->RemoveListener(selfId);
    });
    int laterId = 0;
    button->AddListener([&] {
        order.push_back("remover");
        button->RemoveListener(laterId);  // removed before its turn: does not run
        // Joins the list during the pass but has to wait for the next press, so "added" is missing
        // from the first result.
        button->AddListener([&] { order.push_back("added"); });
    });
    laterId = button->AddListener([&] { order.push_back("later"); });

    EXPECT_TRUE(button->Press());
    EXPECT_EQ(order, (std::vector<std::string>{"once", "remover"}));
    order.clear();
    EXPECT_TRUE(button->Press());
    // On the second press "once" is gone, and removing laterId again does nothing. The listener
    // added by the first press runs, while the one added during this press waits in turn.
    EXPECT_EQ(order, (std::vector<std::string>{"remover", "added"}));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ListenerDestroyingItsButtonIsSafe) {
    int after = 0;
    // The destroy is deferred, so the button and its list stay valid for the rest of the press and
    // the next listener still runs.
    button->AddListener([&] { Destroy(&button->gameObject()); });
    button->AddListener([&] { ++after; });
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(after, 1) << "destruction takes effect at the end of the frame";
    Runtime::Step();
    EXPECT_FALSE(UI::PressButton("Button_Play"));
}

TEST_F(ButtonTest, ListenerThatThrowsIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    button->AddListener([] { throw std::runtime_error("boom"); });
    button->AddListener([this] { ++clicks; });
    EXPECT_TRUE(button->Press());
    // One click comes from the fixture's listener and one from the listener after the throwing
    // one.
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(ButtonTest, ResetInsideAListenerDoesNotTouchTheFreedButton) {
    int after = 0;
    // Unlike Destroy, a reset frees the button at once, in the middle of its own press. Press must
    // then stop without reading the list again.
    button->AddListener([] { Runtime::Reset(); });
    button->AddListener([&] { ++after; });
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(after, 0) << "the list went with its button";
    // Looks the object up by name because the button pointer is dangling by now. Inactive objects
    // are included, so one merely switched off would be found.
    EXPECT_EQ(GameObject::FindIncludingInactive("Button_Play"), nullptr);
}

TEST_F(ButtonTest, PressButtonByNameActsLikeATouch) {
    EXPECT_TRUE(UI::PressButton("Button_Play"));
    EXPECT_EQ(clicks, 1);

    LogCapture log;
    EXPECT_FALSE(UI::PressButton("Button_Missing"));
    EXPECT_TRUE(log.Contains("Button_Missing"));

    button->SetInteractable(false);
    // Cleared so that the message from the missing button cannot satisfy the next check.
    log.Clear();
    EXPECT_FALSE(UI::PressButton("Button_Play"));
    EXPECT_TRUE(log.Contains("not interactable"));
    button->SetInteractable(true);

    // What a programmatic press ignores but a finger cannot get past.
    root->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_FALSE(UI::PressButton("Button_Play"));
    EXPECT_TRUE(log.Contains("canvas is disabled"));
    root->GetComponent<Canvas>()->SetEnabled(true);
    // The same setting leaves Button::Press working in the table above. Here it refuses the press,
    // because a touch would pass through the panel's group.
    panel->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    EXPECT_FALSE(UI::PressButton("Button_Play"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressButtonSkipsSameNamedObjectsThatCannotBePressed) {
    GameObject* other = root->CreateChild("Button_Play");
    int otherClicks = 0;
    other->AddComponent<Button>()->AddListener([&] { ++otherClicks; });
    // With the older button blocked, a lookup that stopped at the first matching name would return
    // false here.
    button->SetInteractable(false);  // the first one made

    EXPECT_TRUE(UI::PressButton("Button_Play"));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(otherClicks, 1);

    GameObject* noButton = GameObject::Create("Label");
    (void)noButton;
    EXPECT_FALSE(UI::PressButton("Label")) << "an object without a button";
}

}  // namespace
