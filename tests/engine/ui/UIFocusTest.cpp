// The focus that keys move: what it reaches is what a click at the control's centre
// would reach, it moves to the nearest control that way, and a press goes through the
// same hit test.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/engine/ui/CanvasFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/PointerHandler.h"

using namespace engine;
using engine::testing::CanvasTest;
using engine::testing::Element;
using Dir = UIFocus::Direction;

namespace {

constexpr Vector2 kScreen{960, 540};  // half the reference: half a pixel per unit

class UIFocusTest : public CanvasTest {
protected:
    GameObject* AddButton(GameObject& parent, const char* name, Vector2 pos, Vector2 size = {300, 120}) {
        GameObject* go = Element(parent, name, pos, size);
        go->AddComponent<Image>();
        go->AddComponent<Button>()->AddListener([this, name] { ++clicks[name]; });
        return go;
    }
    // A popup canvas above everything, with a panel that catches clicks.
    GameObject* AddPopup(Vector2 pos, Vector2 size) {
        GameObject* popup = GameObject::Create("Popup");
        popup->AddComponent<Canvas>()->SetSortingOrder(10);
        Element(*popup, "Popup_Panel", pos, size)->AddComponent<Image>();
        return popup;
    }
    std::string FocusName() const { return focus.Current() ? focus.Current()->name() : std::string("(none)"); }
    std::vector<std::string> TargetNames() const {
        std::vector<std::string> out;
        for (const FocusTarget& t : focus.Targets(kScreen)) out.push_back(t.object->name());
        return out;
    }

    UIFocus focus;
    std::map<std::string, int> clicks;
};

// A menu of the game's kind: a title row, a grid of three by two, a lone button below.
//   Profile                      Gold
//          A1     A2     A3
//          B1     B2     B3
//                 Back
void BuildMenu(const std::function<GameObject*(const char*, Vector2)>& add) {
    add("Profile", {-800, 460});
    add("Gold", {800, 460});
    for (int col = 0; col < 3; ++col) {
        add(("A" + std::to_string(col + 1)).c_str(), {-400.0f + col * 400, 150});
        add(("B" + std::to_string(col + 1)).c_str(), {-400.0f + col * 400, -50});
    }
    add("Back", {0, -400});
}

TEST_F(UIFocusTest, ReachesTheUsableControlsAClickWouldReachInReadingOrder) {
    auto add = [&](const char* name, Vector2 pos) { return AddButton(*canvas, name, pos); };
    BuildMenu(add);
    // What a click cannot reach is out of reach for keys too.
    AddButton(*canvas, "Greyed", {-800, -400})->GetComponent<Button>()->SetInteractable(false);
    AddButton(*canvas, "Hidden", {800, -400})->SetActive(false);
    AddButton(*canvas, "OffScreen", {1500, 0});
    GameObject* slider = Element(*canvas, "Slider_Volume", {-400, -250}, {500, 60});
    slider->AddComponent<Slider>();
    GameObject* field = Element(*canvas, "InputField_Name", {400, -250}, {500, 80});
    field->AddComponent<InputField>();
    // A caption on a button is part of it, not something in front of it.
    Element(*GameObject::Find("A2"), "A2_Caption", {}, {300, 60});

    EXPECT_EQ(TargetNames(), (std::vector<std::string>{"Profile", "Gold", "A1", "A2", "A3", "B1", "B2", "B3",
                                                       "Slider_Volume", "InputField_Name", "Back"}));

    // A popup over the right of the grid leaves what is still uncovered, and its own
    // buttons; a group that lets touches through takes a whole screen out of reach.
    GameObject* popup = AddPopup({200, 50}, {900, 500});
    AddButton(*popup, "Popup_OK", {200, 50});
    EXPECT_EQ(TargetNames(), (std::vector<std::string>{"Profile", "Gold", "A1", "Popup_OK", "B1", "Slider_Volume",
                                                       "InputField_Name", "Back"}));
    canvas->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    EXPECT_EQ(TargetNames(), (std::vector<std::string>{"Popup_OK"}));
}

TEST_F(UIFocusTest, ADirectionMovesToTheNearestControlThatWayAndStopsAtTheEdge) {
    auto add = [&](const char* name, Vector2 pos) { return AddButton(*canvas, name, pos); };
    BuildMenu(add);

    focus.Move(Dir::Right, kScreen);
    EXPECT_TRUE(focus.shown());
    EXPECT_EQ(FocusName(), "Profile") << "the first key shows the focus on the first control";

    struct Case {
        Dir dir;
        const char* to;
    };
    // The same row or column first, else the nearest that way with the least sideways
    // gap; at an edge the focus stays.
    const Case road[] = {{Dir::Down, "A1"},    {Dir::Right, "A2"},   {Dir::Right, "A3"},  {Dir::Right, "Gold"},
                         {Dir::Right, "Gold"}, {Dir::Up, "Gold"},    {Dir::Down, "A3"},   {Dir::Down, "B3"},
                         {Dir::Down, "Back"},  {Dir::Down, "Back"},  {Dir::Up, "B2"},     {Dir::Left, "B1"},
                         {Dir::Up, "A1"},      {Dir::Up, "Profile"}, {Dir::Right, "Gold"}};
    for (const Case& c : road) {
        std::string from = FocusName();
        focus.Move(c.dir, kScreen);
        EXPECT_EQ(FocusName(), c.to) << "from " << from;
    }
    focus.Hide();
    EXPECT_FALSE(focus.shown());
    focus.Move(Dir::Left, kScreen);
    EXPECT_EQ(FocusName(), "Gold") << "after the pointer, a key shows the focus where it was";
}

TEST_F(UIFocusTest, APressGoesThroughTheHitTestSoACoveredButtonIsNotPressed) {
    AddButton(*canvas, "Button_Play", {-300, 0});
    AddButton(*canvas, "Button_Options", {300, 0});

    EXPECT_EQ(focus.Press(kScreen), nullptr) << "the first press only shows the focus";
    EXPECT_EQ(FocusName(), "Button_Play");
    EXPECT_EQ(clicks["Button_Play"], 0);
    EXPECT_EQ(focus.Press(kScreen), GameObject::Find("Button_Play"));
    EXPECT_EQ(clicks["Button_Play"], 1);

    // A popup opens over the focused button: a press does not reach it, and the focus
    // goes into the popup instead.
    focus.Move(Dir::Right, kScreen);
    ASSERT_EQ(FocusName(), "Button_Options");
    GameObject* popup = AddPopup({300, 0}, {600, 400});
    AddButton(*popup, "Button_Popup_OK", {300, -100}, {200, 80});
    EXPECT_EQ(focus.Press(kScreen), nullptr);
    EXPECT_EQ(clicks["Button_Options"], 0);
    EXPECT_EQ(FocusName(), "Button_Popup_OK");
    Rect mark;
    EXPECT_TRUE(focus.MarkRect(kScreen, &mark));
    focus.Press(kScreen);
    EXPECT_EQ(clicks["Button_Popup_OK"], 1);

    // The popup goes: the focus is back on the button it covered.
    popup->SetActive(false);
    focus.Refresh(kScreen);
    EXPECT_EQ(FocusName(), "Button_Options");

    // A press by name (a back key) reaches only what a click would.
    GameObject* options = GameObject::Find("Button_Options");
    popup->SetActive(true);
    EXPECT_FALSE(focus.PressIfReachable(*options, kScreen));
    popup->SetActive(false);
    EXPECT_TRUE(focus.PressIfReachable(*options, kScreen));
    EXPECT_EQ(clicks["Button_Options"], 1);

    // Everything covered (a fade): the focus stays where it was, unmarked.
    GameObject* fade = GameObject::Create("Fade");
    fade->AddComponent<Canvas>()->SetSortingOrder(100);
    Element(*fade, "FadeNoir", {}, {1920, 1080})->AddComponent<Image>();
    focus.Refresh(kScreen);
    EXPECT_EQ(FocusName(), "Button_Options");
    EXPECT_FALSE(focus.MarkRect(kScreen, &mark));
    EXPECT_EQ(focus.Press(kScreen), nullptr);
    EXPECT_EQ(clicks["Button_Options"], 1);
}

TEST_F(UIFocusTest, ATouchControlOverAButtonTakesItOutOfReachAsItTakesTheClick) {
    AddButton(*canvas, "Button_Play", {-300, 0});
    GameObject* shop = AddButton(*canvas, "Button_Shop", {300, 0});
    // A touch control drawn over the shop button takes a click there (the one hit test).
    struct Control : PointerHandler {};
    Element(*canvas, "Button_Guard", {300, 0}, {200, 200})->AddComponent<Control>();
    EXPECT_EQ(TargetNames(), (std::vector<std::string>{"Button_Play"}));
    EXPECT_FALSE(focus.PressIfReachable(*shop, kScreen));
    EXPECT_EQ(clicks["Button_Shop"], 0);
}

TEST_F(UIFocusTest, LeftAndRightMoveAFocusedSliderAndAPressHandsOverSlidersAndFields) {
    GameObject* volume = Element(*canvas, "Slider_Volume", {0, 200}, {800, 60});
    auto* slider = volume->AddComponent<Slider>();
    slider->SetMinValue(-80);
    slider->SetMaxValue(0);
    slider->SetValue(-40);
    GameObject* name = Element(*canvas, "InputField_PlayerName", {0, -200}, {600, 100});
    name->AddComponent<InputField>();

    focus.Move(Dir::Down, kScreen);
    ASSERT_EQ(FocusName(), "Slider_Volume");
    focus.Move(Dir::Right, kScreen);
    EXPECT_FLOAT_EQ(slider->value(), -36) << "a twentieth of the range";
    focus.Move(Dir::Left, kScreen);
    focus.Move(Dir::Left, kScreen);
    EXPECT_FLOAT_EQ(slider->value(), -44);
    EXPECT_EQ(focus.Press(kScreen), volume);
    focus.Move(Dir::Down, kScreen);
    EXPECT_EQ(FocusName(), "InputField_PlayerName");
    EXPECT_EQ(focus.Press(kScreen), name) << "the front end starts typing into it";
}

}  // namespace
