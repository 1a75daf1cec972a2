/*
 * Checks where UI elements land on the screen, in which order they are drawn and which of them a
 * touch hits. Elements are placed in reference units from their parent's centre, with y pointing
 * up, and the expected rectangles are in pixels from the top left, with y pointing down. Most
 * expected values are written out as sums, screen centre first, then the offsets, then half the
 * size, so that a failure can be traced to one of the terms.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/CanvasFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayout.h"

using namespace engine;
using engine::testing::CanvasTest;
using engine::testing::Element;

namespace {

constexpr Vector2 kHalfHd{960, 540};  // half the reference: half a pixel per unit

class UILayoutTest : public CanvasTest {
protected:
    // A failed lookup marks the test as failed under the element's name but does not stop it, so
    // comparisons that follow may fail as well.
    Rect RectOf(const GameObject& go, Vector2 screen = kHalfHd) {
        Rect r;
        EXPECT_TRUE(UILayout::ScreenRect(go, screen, &r)) << go.name();
        return r;
    }
};

TEST_F(UILayoutTest, PlacesElementsFromTheirParentsCentreOnTheScaledReference) {
    // The left health bar of the fight screen: 700 x 48 at (-520, 460).
    GameObject* bar = Element(*canvas, "Bar", {-520, 460}, {700, 48});
    GameObject* fill = Element(*bar, "Fill", {}, {700, 48});
    // Its 44 units count from the bar's centre, not the canvas's: 270 - 230 - 22 - 15 puts its top
    // at 3 px.
    GameObject* label = Element(*bar, "Label", {0, 44}, {400, 60});
    GameObject* corner = Element(*canvas, "Corner", {0, 0}, {100, 100});
    // The pivot is the point of the element that sits on its position. With the top-left corner
    // there, the rectangle starts at the centre (480, 270) instead of being centred on it.
    corner->GetComponent<RectTransform>()->SetPivot({0, 1});  // top-left corner on the centre

    EXPECT_EQ(RectOf(*bar), (Rect{480 - 260 - 175, 270 - 230 - 12, 350, 24}));
    EXPECT_EQ(RectOf(*fill), RectOf(*bar));
    EXPECT_EQ(RectOf(*label), (Rect{480 - 260 - 100, 270 - 230 - 22 - 15, 200, 30}));
    EXPECT_EQ(RectOf(*corner), (Rect{480, 270, 50, 50}));
}

// An element as large as the reference is stretched to the whole display, so no strip stays bare
// at the sides. Smaller ones keep their size and their distance from the centre: 1280 + 100 - 100
// = 1280 for the button's left edge.
TEST_F(UILayoutTest, ScreensAndOverlaysFillWiderDisplaysWhileOthersStayCentred) {
    GameObject* screen = Element(*canvas, "Screen", {}, {1920, 1080});
    GameObject* button = Element(*screen, "Button", {100, 0}, {200, 100});
    const Vector2 wide{2560, 1080};  // one unit a pixel, 640 px wider than the reference
    EXPECT_EQ(RectOf(*canvas, wide), (Rect{0, 0, 2560, 1080}));
    EXPECT_EQ(RectOf(*screen, wide), (Rect{0, 0, 2560, 1080}));
    EXPECT_EQ(RectOf(*button, wide), (Rect{1280 + 100 - 100, 540 - 50, 200, 100}));
}

TEST_F(UILayoutTest, DrawsCanvasesBySortingOrderAndSkipsWhatIsNotShown) {
    // Made before Below but with a higher sorting order, so the expected list shows that the order
    // value counts and not the time of creation.
    GameObject* top = GameObject::Create("Top");
    top->AddComponent<Canvas>()->SetSortingOrder(5);
    Element(*top, "OnTop", {}, {100, 100});
    Element(*canvas, "Below", {}, {100, 100});
    GameObject* hidden = Element(*canvas, "Hidden", {}, {100, 100});
    Element(*hidden, "HiddenChild", {}, {100, 100});
    hidden->SetActive(false);
    GameObject* off = Element(*canvas, "OffCanvas", {}, {100, 100});
    // A canvas inside another one, switched off while its object stays active: it must drop out
    // along with its child, just as the inactive object does.
    off->AddComponent<Canvas>()->SetEnabled(false);
    Element(*off, "UnderOffCanvas", {}, {100, 100});

    std::vector<std::string> order;
    for (const UIElement& e : UILayout::DrawList(kHalfHd)) order.push_back(e.object->name());
    EXPECT_EQ(order, (std::vector<std::string>{"Canvas", "Below", "Top", "OnTop"}));
}

// A dialog closed by flattening it (scale y 0) is neither drawn nor hit, its buttons
// with it; a button punched to 1.2 grows about its pivot.
TEST_F(UILayoutTest, LocalScalesScaleAnElementAndWhatIsBelowItAboutItsPivot) {
    GameObject* dialog = Element(*canvas, "Dialog", {0, 100}, {800, 600});
    // 200 units below the dialog's centre, which is itself 100 above the middle: 270 - 50 + 100 =
    // 320 px down to the button's centre.
    GameObject* close = Element(*dialog, "Button_Close", {0, -200}, {200, 100});
    close->AddComponent<Button>();
    EXPECT_EQ(RectOf(*close), (Rect{480 - 50, 270 - 50 + 100 - 25, 100, 50}));
    // Halving the dialog halves the button's offset as well as its size: the centre moves from 320
    // to 270 px and 100 x 50 becomes 50 x 25.
    dialog->transform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(RectOf(*dialog), (Rect{480 - 100, 270 - 50 - 75, 200, 150}));
    EXPECT_EQ(RectOf(*close), (Rect{480 - 25, 270 - 50 + 50 - 12.5f, 50, 25}))
        << "placed and sized in the dialog's scale";
    dialog->transform().SetLocalScale({1, 0, 1});
    // The point is the button's centre at full size, so a hit here would mean that the flattened
    // dialog still takes touches.
    EXPECT_EQ(UILayout::HitTest({480, 270 - 50 + 100}, kHalfHd), nullptr);
    EXPECT_EQ(RectOf(*close).height, 0);
    // The dialog goes back to full size first, so that only the button's own scale counts below.
    dialog->transform().SetLocalScale({1, 1, 1});
    close->transform().SetLocalScale({1.2f, 1.2f, 1});
    const Rect punched = RectOf(*close);
    // 1.2 has no exact binary value, so these are compared with a tolerance. The size grows from
    // 100 x 50 to 120 x 60 while the centre stays at (480, 320).
    EXPECT_NEAR(punched.x, 480 - 60, 1e-3);
    EXPECT_NEAR(punched.y, 270 - 50 + 100 - 30, 1e-3);
    EXPECT_NEAR(punched.width, 120, 1e-3);
    EXPECT_NEAR(punched.height, 60, 1e-3);
}

TEST_F(UILayoutTest, HitTestFindsTheTopmostElementThatTouchesReach) {
    GameObject* button = Element(*canvas, "Button_Play", {0, 0}, {400, 200});
    button->AddComponent<Image>();
    button->AddComponent<Button>();
    // Lies across the button's centre and is drawn after it, so the first hit below would land on
    // it if text caught touches.
    GameObject* caption = Element(*button, "Caption", {}, {400, 60});
    caption->AddComponent<Text>();
    const Vector2 centre{480, 270};

    // Text does not catch touches: the button under it does.
    EXPECT_EQ(UILayout::HitTest(centre, kHalfHd), button);
    // Well outside the button, which spans 380 to 580 by 220 to 320 px. The canvas fills the
    // screen but is not itself a hit.
    EXPECT_EQ(UILayout::HitTest({10, 10}, kHalfHd), nullptr);

    GameObject* overlay = GameObject::Create("Overlay");
    overlay->AddComponent<Canvas>()->SetSortingOrder(100);
    GameObject* fade = Element(*overlay, "Fade", {}, {1920, 1080});
    Image* black = fade->AddComponent<Image>();
    // The image catches touches without being told to, and it needs no control to block what lies
    // under it.
    EXPECT_EQ(UILayout::HitTest(centre, kHalfHd), fade) << "an overlay above blocks the button";
    black->SetRaycastTarget(false);
    EXPECT_EQ(UILayout::HitTest(centre, kHalfHd), button);
    // Turned on again so that the group added next is the only thing that can let the touch
    // through. The group sits on the canvas and acts on the image below it.
    black->SetRaycastTarget(true);
    overlay->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    EXPECT_EQ(UILayout::HitTest(centre, kHalfHd), button) << "a group that lets touches through";
}

}  // namespace
