/*
 * Builds the customisation screen in code and hands the manager references to the parts it drives.
 * Small helpers make a rectangle, a picture, a label or a pressable button, and
 * BuildCustomisationMenu composes them into two canvases under one root. A press travels the other
 * way, from the button's listener through a checked Ref to a handler of the manager. The item
 * button is a template of its own, so RegisterCustomisationMenuTemplates has to run before a
 * "ButtonItem" is created by name.
 */
#include "content/templates/CustomisationMenuTemplates.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/input/TouchPad.h"
#include "engine/localisation/Localization.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/items/ButtonItem.h"
#include "game/items/Button_Customisation_Tab.h"
#include "game/managers/CustomisationManager.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using game::CustomisationManager;

namespace {

// Layout on the 1920 x 1080 reference screen, centre origin: the dinosaur stays in
// view on the left, the tabs and items on the right.
constexpr int kMenuSortingOrder = 20;
constexpr Vector2 kTabSize{180, 110};
constexpr float kTabsY = 420;
// Tab centres are 190 apart and a tab is 180 wide, which leaves a gap of 10. The middle one shares
// x = 610 with the item group and Buy, so the three move together when the column is shifted.
constexpr float kTabsX[] = {420, 610, 800};
constexpr Vector2 kGroupPosition{610, 40};
// Centred on (610, 40), the group spans y from -270 to 350. The tabs' lower edge is at 420 - 55 =
// 365, so a taller group soon runs into them.
constexpr Vector2 kGroupSize{620, 620};
constexpr Vector2 kItemButtonSize{180, 180};
constexpr Vector2 kBuyPosition{610, -420};
constexpr Vector2 kBackPosition{-820, 440};
constexpr Vector2 kButtonSize{360, 110};
constexpr Color kButtonColor{0.95f, 0.7f, 0.15f, 1};
constexpr Color kTabColor{0.25f, 0.55f, 0.85f, 1};
constexpr Color kTabDisabledColor{0.55f, 0.55f, 0.6f, 1};
constexpr float kTabDisabledScale = 0.9f;  // a tab not on show shrinks a little
constexpr float kTabTweenSeconds = 0.15f;

// The RectTransform is added here, before the object is returned, so callers can fetch it again
// and change it, as Tab does. With shown = false the object is already inactive when the caller
// adds its picture or children.
GameObject* UiChild(GameObject& parent, const char* name, Vector2 position = {}, Vector2 size = {100, 100},
                    bool shown = true) {
    GameObject* go = parent.CreateChild(name);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    go->SetActive(shown);
    return go;
}

engine::Image* Picture(GameObject& go, Color color, std::string sprite = {}) {
    auto* image = go.AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetSprite(std::move(sprite));
    return image;
}

// A term without a translation comes back as the term itself, so a missing "Customisation_BUY"
// shows up as that key on the button. The lookup happens once, while the menu is built, and the
// label keeps the resulting string.
std::string Words(const char* term) {
    return engine::Localization::HasTerm(term) ? engine::Localization::GetTranslation(term) : std::string(term);
}

// The text box is a fixed 320 x 60 and the position is relative to the parent, so a caption inside
// a button needs just a small offset.
engine::Text* Label(GameObject& parent, const char* name, std::string text, Vector2 position = {}) {
    auto* label = UiChild(parent, name, position, {320, 60})->AddComponent<engine::Text>();
    label->SetText(std::move(text));
    return label;
}

// A button bound to one of the manager's handlers; scripts press it by name.
GameObject* HandlerButton(GameObject& parent, const char* name, Vector2 position, CustomisationManager& manager,
                          void (CustomisationManager::*handler)(), Color color = kButtonColor) {
    // The listener holds a Ref and the member function pointer, not the raw manager pointer. A
    // press that finds the Ref empty does nothing. The handler must be a CustomisationManager
    // method without parameters.
    GameObject* go = UiChild(parent, name, position, kButtonSize);
    Picture(*go, color);
    engine::Ref<CustomisationManager> ref(&manager);
    go->AddComponent<engine::Button>()->AddListener([ref, handler] {
        if (CustomisationManager* m = ref.Get()) (m->*handler)();
    });
    return go;
}

game::Button_Customisation_Tab* Tab(GameObject& canvas, const char* name, const char* term, float x,
                                    CustomisationManager& manager, void (CustomisationManager::*handler)()) {
    GameObject* go = HandlerButton(canvas, name, {x, kTabsY}, manager, handler, kTabColor);
    // HandlerButton has made the object 360 wide. Without this smaller size, tabs placed 190 apart
    // would overlap by 170.
    go->GetComponent<engine::RectTransform>()->SetSizeDelta(kTabSize);
    // Forwards: the look of a tab not on show; backwards: back to full size.
    auto* tween = go->AddComponent<engine::TweenAnimation>();
    tween->animationType = engine::TweenAnimation::Type::Scale;
    // At full strength the tween takes a 180 x 110 tab down to 162 x 99. Depth stays at 1.
    tween->endValueV3 = engine::Vector3(kTabDisabledScale, kTabDisabledScale, 1);
    tween->duration = kTabTweenSeconds;
    // With autoPlay off, a new tab stands at full size until other code plays the tween.
    tween->autoPlay = false;
    GameObject* icon = UiChild(*go, (std::string(name) + "_Icon").c_str(), {0, 10}, {80, 80});
    auto* tab = go->AddComponent<game::Button_Customisation_Tab>();
    // Relies on HandlerButton having put an Image on the tab; it is that background which is
    // handed over here, while the icon is a child with an Image of its own.
    tab->ButtonTab = go->GetComponent<engine::Image>();
    // The tab's object name doubles as the icon's sprite name: "Button_Tab_Hats" is both, while
    // the icon object is "Button_Tab_Hats_Icon". Renaming a tab therefore changes the sprite that
    // is asked for.
    tab->ButtonTabIcon = Picture(*icon, Color::White(), name);
    tab->DisabledColor = kTabDisabledColor;
    Label(*go, (std::string(name) + "_Caption").c_str(), Words(term), {0, -35});
    return tab;
}

// The scroll view and its group of item buttons (the group is what the buttons go under).
void ButtonGroup(GameObject& canvas, const char* scrollName, const char* groupName,
                 engine::Ref<GameObject>& scroll, engine::Ref<GameObject>& group) {
    // The three views share one position and size and are left active. Nothing here picks the one
    // on show; the manager gets both the view and its inner group for that.
    GameObject* view = UiChild(canvas, scrollName, kGroupPosition, kGroupSize);
    GameObject* content = UiChild(*view, groupName, {0, 0}, kGroupSize);
    scroll = view;
    group = content;
}

// A fresh copy looks like a locked item that costs 0: the lock is shown, while the highlight and
// the tick are hidden. The references stored on ButtonItem are what its code needs to change that
// state.
void BuildButtonItem(GameObject& root) {
    auto* rect = root.AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(kItemButtonSize);
    Picture(root, Color(0.15f, 0.15f, 0.2f, 1), "ButtonItem_Background");
    root.AddComponent<engine::Button>();
    auto* button = root.AddComponent<game::ButtonItem>();
    GameObject* highlight = UiChild(root, "SelectedHighlight", {}, kItemButtonSize, false);
    Picture(*highlight, Color(1, 0.85f, 0.2f, 1), "ButtonItem_Highlight");
    button->SelectedHighlight = highlight;
    // No sprite is named here, unlike for the fixed parts of the button, because the picture
    // depends on the item that a copy stands for.
    button->ItemImage = Picture(*UiChild(root, "ItemImage", {0, 10}, {130, 130}), Color::White());
    GameObject* checkmark = UiChild(root, "CheckmarkEquipped", {60, 60}, {50, 50}, false);
    Picture(*checkmark, Color(0.3f, 0.85f, 0.3f, 1), "ButtonItem_Checkmark");
    button->CheckmarkEquipped = checkmark;
    GameObject* lock = UiChild(root, "LockIcon", {-60, 60}, {50, 50});
    Picture(*lock, Color::White(), "ButtonItem_Lock");
    button->LockIcon = lock;
    button->PriceText = Label(root, "PriceText", "0", {0, -70});
}

}  // namespace

void RegisterCustomisationMenuTemplates() { engine::Templates::Register("ButtonItem", BuildButtonItem); }

void BuildCustomisationMenu(GameObject& root, CustomisationManager& m) {
    GameObject* canvasObject = UiChild(root, "Canvas_CustomisationMenu", {}, {1920, 1080});
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(kMenuSortingOrder);
    m.CanvasComponent_CustomisationMenu = canvas;

    m.Button_Tab_Color = Tab(*canvasObject, "Button_Tab_Color", "Customisation_COLORS", kTabsX[0], m,
                             &CustomisationManager::OnClick_Button_Tab_Color);
    m.Button_Tab_Hats = Tab(*canvasObject, "Button_Tab_Hats", "Customisation_HATS", kTabsX[1], m,
                            &CustomisationManager::OnClick_Button_Tab_Hats);
    m.Button_Tab_Necklaces = Tab(*canvasObject, "Button_Tab_Necklaces", "Customisation_NECKLACES", kTabsX[2], m,
                                 &CustomisationManager::OnClick_Button_Tab_Necklaces);
    ButtonGroup(*canvasObject, "Scroll_Grp_Item_Colors_Buttons", "Grp_Item_Colors_Buttons",
                m.Scroll_Grp_Item_Colors_Buttons, m.Grp_Item_Colors_Buttons);
    ButtonGroup(*canvasObject, "Scroll_Grp_Item_Hats_Buttons", "Grp_Item_Hats_Buttons", m.Scroll_Grp_Item_Hats_Buttons,
                m.Grp_Item_Hats_Buttons);
    ButtonGroup(*canvasObject, "Scroll_Grp_Item_Necklaces_Buttons", "Grp_Item_Necklaces_Buttons",
                m.Scroll_Grp_Item_Necklaces_Buttons, m.Grp_Item_Necklaces_Buttons);

    GameObject* buy = HandlerButton(*canvasObject, "Button_Buy", kBuyPosition, m, &CustomisationManager::OnClick_Button_Buy);
    m.Button_Buy = buy;
    m.ButtonBuy_BuyText_Go = &Label(*buy, "ButtonBuy_BuyText", Words("Customisation_BUY"))->gameObject();
    // A container without a picture of its own: it groups the advert caption and the count, so
    // switching this one object shows or hides both. The plain Buy text is its sibling under the
    // same button.
    GameObject* watchAd = UiChild(*buy, "ButtonBuy_WatchAdText", {}, kButtonSize);
    m.ButtonBuy_WatchAdText_Go = watchAd;
    Label(*watchAd, "ButtonBuy_WatchAdText_Caption", Words("Customisation_WATCH_AD"), {0, 15});
    m.WatchAdCount_Text = Label(*watchAd, "WatchAdCount_Text", "0 / 1", {0, -30});

    GameObject* back =
        HandlerButton(*canvasObject, "Button_Back", kBackPosition, m, &CustomisationManager::OnClick_Button_Back);
    Label(*back, "Button_Back_Caption", Words("Interface_BACK"));

    GameObject* popup = UiChild(*canvasObject, "Popup_ErrorRewardVideoNoInternet", {}, {900, 500}, false);
    Picture(*popup, Color(0.1f, 0.1f, 0.15f, 0.95f));
    Label(*popup, "Popup_ErrorRewardVideoNoInternet_Text", Words("Popup_NO_ADVERT"), {0, 80});
    // OK is a child of the popup, so it appears and disappears with it. The popup itself starts
    // hidden.
    GameObject* ok = HandlerButton(*popup, "Button_OK_RewardVideoErrorConnection", {0, -150}, m,
                                   &CustomisationManager::OnClick_Button_OK_RewardVideoErrorConnection);
    Label(*ok, "Button_OK_RewardVideoErrorConnection_Caption", Words("Interface_OK"));
    m.Popup_ErrorRewardVideoNoInternet = popup;

    // Its own canvas, below the menu's, so that drags over the dinosaur turn the camera.
    GameObject* touchpadCanvas = UiChild(root, "Canvas_TouchPad_ControlCam", {}, {1920, 1080});
    touchpadCanvas->AddComponent<engine::Canvas>()->SetSortingOrder(kMenuSortingOrder - 1);
    // Centred at x = -480 and 960 wide, the pad covers the left half of the screen, from -960 to
    // 0. The leftmost tab begins at 420 - 90 = 330, clear of it. The name comes from the manager's
    // constant, so the two agree.
    UiChild(*touchpadCanvas, CustomisationManager::Name_TouchPad_Customisation, {-480, 0}, {960, 1080})
        ->AddComponent<engine::TouchPad>();
    m.Canvas_TouchPad_ControlCam = touchpadCanvas;
}

}  // namespace content
