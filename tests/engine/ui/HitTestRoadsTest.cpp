// The one hit test as every pointer road sees it (UIPointer): what is drawn on top
// takes the touch, a decorative picture lets it through, and why an element cannot be
// worked at its centre.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/ui/CanvasFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Joystick.h"
#include "engine/input/TouchButton.h"
#include "engine/input/TouchPad.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIPointer.h"

using namespace engine;
using engine::testing::CanvasTest;
using engine::testing::Element;

namespace {

constexpr Vector2 kScreen{1920, 1080};  // one pixel a reference unit, centre (960, 540)

// Turns an anchored position, measured from the centre with y up, into a screen point measured
// from the top left with y down. {-400, 0} becomes (560, 540) and {600, -300} becomes (1560, 840).
Vector2 At(Vector2 pos) { return {960 + pos.x, 540 - pos.y}; }

class HitTestRoadsTest : public CanvasTest {
protected:
    // Gives the element an Image for the touch to land on and a Button to handle it. Call order
    // matters: an element made later under the same parent is drawn over the earlier ones.
    GameObject* MakeButton(GameObject& parent, const char* name, Vector2 pos, Vector2 size = {300, 120}) {
        GameObject* go = Element(parent, name, pos, size);
        go->AddComponent<Image>();
        go->AddComponent<Button>();
        return go;
    }
};

// The fight-mode menu's fault: a page picture made after its buttons is drawn, and hit,
// over them; a picture that lets touches through leaves them reachable.
TEST_F(HitTestRoadsTest, APictureDrawnOverAButtonTakesItsTouchesUnlessItLetsThemThrough) {
    GameObject* page = Element(*canvas, "MainMenu_ModeSelection", {}, {1920, 1080});
    GameObject* quick = MakeButton(*page, "Button_QuickFight", {-400, 0});
    // Made after the button and as large as the page, so it lies over the button. It is a sibling
    // and not a child, so a touch it catches is not handed on to the button.
    GameObject* picture = Element(*page, "Fond_ModeSelection", {}, {1920, 1080});
    Image* art = picture->AddComponent<Image>();

    PointerTarget t = UIPointer::At(At({-400, 0}), kScreen);
    // The hit is the topmost element that catches the touch, and the object is the one that would
    // handle it. The two differ when a picture or an icon is on top.
    EXPECT_EQ(t.hit, picture);
    EXPECT_EQ(t.object, nullptr) << "a picture handles no touch: the press goes nowhere";
    EXPECT_EQ(UIPointer::Obstacle(*quick, kScreen), "it is covered by Fond_ModeSelection");

    art->SetRaycastTarget(false);
    t = UIPointer::At(At({-400, 0}), kScreen);
    EXPECT_EQ(t.object, quick);
    EXPECT_EQ(UIPointer::Obstacle(*quick, kScreen), "");
}

TEST_F(HitTestRoadsTest, WhatIsInsideAButtonPassesTheTouchToIt) {
    GameObject* buy = MakeButton(*canvas, "Button_Buy", {0, 0});
    // Spans x from -130 to -70, inside the button's -150 to 150, so the point tested below lies on
    // both.
    GameObject* icon = Element(*buy, "Icon_Gold", {-100, 0}, {60, 60});
    icon->AddComponent<Image>();
    Element(*buy, "Caption", {}, {300, 60})->AddComponent<Text>()->SetText("BUY");

    PointerTarget t = UIPointer::At(At({-100, 0}), kScreen);
    EXPECT_EQ(t.hit, icon);
    // The icon has no handler of its own, so the touch goes up to the parent that has one.
    EXPECT_EQ(t.object, buy);
    EXPECT_EQ(t.handler, buy->GetComponent<Button>());
    // x = 50 is inside the caption but clear of the icon, so the label alone lies over the button
    // here.
    EXPECT_EQ(UIPointer::At(At({50, 0}), kScreen).hit, buy) << "a label catches nothing";
}

// The touch controls are caught by the same hit test as the buttons: in draw order, and
// a hidden one neither drawn nor touched.
TEST_F(HitTestRoadsTest, TouchControlsAreHitInDrawOrderAndNotWhileHidden) {
    // Covers the right half of the screen, x from 0 to 960 from the centre. The guard button lies
    // within it and is made later, so it comes out on top.
    GameObject* pad = Element(*canvas, "TouchPad_Camera", {480, 0}, {960, 1080});
    pad->AddComponent<TouchPad>();
    GameObject* stick = Element(*canvas, "Joystick", {-600, -300}, {300, 300});
    stick->AddComponent<Joystick>();
    GameObject* guard = Element(*canvas, "Button_Guard", {600, -300}, {160, 160});
    auto* button = guard->AddComponent<TouchButton>();

    EXPECT_EQ(UIPointer::At(At({600, -300}), kScreen).object, guard) << "drawn over the camera pad";
    EXPECT_EQ(UIPointer::At(At({300, 200}), kScreen).object, pad);
    EXPECT_EQ(UIPointer::At(At({-600, -300}), kScreen).object, stick);
    // Left of the pad and right of the stick, whose edge is at -450, so no control is there to
    // take the touch.
    EXPECT_EQ(UIPointer::At(At({-100, 0}), kScreen).object, nullptr);

    button->Hide();
    EXPECT_EQ(UIPointer::At(At({600, -300}), kScreen).object, pad) << "a hidden button lets the pad have it";
    EXPECT_EQ(UIPointer::Obstacle(*guard, kScreen), "it is hidden");
    // What is drawn and what is touched must agree, so the draw list is checked along with the hit
    // test.
    for (const UIElement& e : UILayout::DrawList(kScreen))
        EXPECT_NE(e.object, guard) << "a hidden control is not drawn";
    button->Show();
    EXPECT_EQ(UIPointer::Obstacle(*guard, kScreen), "");
}

TEST_F(HitTestRoadsTest, ObstacleSaysWhyAFingerAtTheCentreWouldNotWorkIt) {
    GameObject* root = GameObject::Create("NoCanvas");
    GameObject* loose = MakeButton(*root, "Loose", {});
    GameObject* far = MakeButton(*canvas, "Far", {1100, 0});
    // Left out of the table because the popup's backdrop covers it too. Its own reason is checked
    // once the popup is gone.
    GameObject* locked = MakeButton(*canvas, "Locked", {0, 300});
    locked->GetComponent<Button>()->SetInteractable(false);
    GameObject* ghost = MakeButton(*canvas, "Ghost", {0, -300});
    ghost->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    GameObject* off = GameObject::Create("HiddenCanvas");
    Canvas* offCanvas = off->AddComponent<Canvas>();
    GameObject* under = MakeButton(*off, "UnderHidden", {});
    offCanvas->SetEnabled(false);
    GameObject* popup = GameObject::Create("Popup");
    // The sorting order puts this whole canvas, with its screen-sized backdrop, over the main one.
    popup->AddComponent<Canvas>()->SetSortingOrder(10);
    GameObject* back = Element(*popup, "Backdrop", {}, {1920, 1080});
    back->AddComponent<Image>();
    GameObject* covered = MakeButton(*canvas, "Covered", {-500, 0});

    // Ghost lies under the backdrop as well, yet the group is the reason given: an element's own
    // obstacle is reported ahead of whatever covers it. Far has its centre at 960 + 1100 = 2060,
    // past the 1920 edge.
    const struct {
        GameObject* element;
        std::string why;
    } cases[] = {
        {loose, "it is on no canvas"},
        {far, "it is off screen (its centre is at 2060, 540 on a 1920 x 1080 screen)"},
        {under, "its canvas is hidden"},
        {ghost, "a canvas group lets touches through it"},
        {covered, "it is covered by Backdrop"},
    };
    for (const auto& c : cases) EXPECT_EQ(UIPointer::Obstacle(*c.element, kScreen), c.why) << c.element->name();

    // Takes effect without a frame being run, as the next check shows.
    popup->SetActive(false);
    EXPECT_EQ(UIPointer::Obstacle(*covered, kScreen), "");
    EXPECT_EQ(UIPointer::Obstacle(*locked, kScreen), "it is not interactable");
    Vector2 centre;
    // On a screen 2400 wide the centre moves to 1200, so the button is at 2300 and fits. The
    // height is unchanged and a unit is still one pixel, which keeps the offset at 1100.
    EXPECT_EQ(UIPointer::Obstacle(*far, {2400, 1080}, &centre), "") << "a wider screen has room for it";
    EXPECT_FLOAT_EQ(centre.x, 1200 + 1100);
}

}  // namespace
