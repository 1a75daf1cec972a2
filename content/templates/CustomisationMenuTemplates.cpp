#include "content/templates/CustomisationMenuTemplates.h"

#include <string>

#include "content/ui/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/input/TouchPad.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/items/ButtonItem.h"
#include "game/items/ButtonItemGrid.h"
#include "game/items/Button_Customisation_Tab.h"
#include "game/items/CustomisationManager.h"
#include "game/menus/MenuManager.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using game::CustomisationManager;
using ui::Clicks;

namespace {

// On the 1920 x 1080 reference screen, centre origin, y up. The dinosaur stands on the
// left (the camera frames it there); the tabs, items, Buy and the shop sit in a panel
// on the right; the strip above the panel stays free for the main menu's gold and
// options, and the main menu hides its name and level bar, where Back goes.
constexpr int kMenuSortingOrder = 20;
constexpr Vector2 kPanelPosition{520, 0};
constexpr Vector2 kPanelSize{900, 750};
constexpr Color kPanelColor{0.06f, 0.07f, 0.1f, 0.72f};

constexpr float kTabsY = 318;
constexpr float kTabsPitch = 285;
constexpr Vector2 kTabSize{270, 96};
constexpr Color kTabColor = Color::White();  // drawn as a plain button while on show
constexpr Color kTabDisabledColor{0.45f, 0.47f, 0.52f, 1};
constexpr float kTabDisabledScale = 0.92f;  // a tab not on show shrinks a little
constexpr float kTabTweenSeconds = 0.15f;

// The items, in rows of five from the top; two rows hold the ten colours.
constexpr Vector2 kGroupPosition{520, 40};
constexpr Vector2 kGroupSize{880, 420};
constexpr int kItemColumns = 5;
constexpr Vector2 kItemPitch{172, 200};
constexpr float kFirstRowY = 100;  // in the group
constexpr Vector2 kItemSize{160, 190};
constexpr Color kItemColor{0.16f, 0.17f, 0.22f, 1};
constexpr Color kHighlightColor{1, 0.85f, 0.2f, 1};
constexpr Color kEquippedColor{0.25f, 0.7f, 0.3f, 1};
constexpr Color kLockColor{0.85f, 0.85f, 0.9f, 1};
constexpr Color kPriceColor{1, 0.8f, 0.25f, 1};

constexpr Vector2 kBuyPosition{360, -292};
constexpr Vector2 kBuySize{400, 112};
constexpr Vector2 kShopPosition{775, -292};
constexpr Vector2 kShopSize{290, 112};
constexpr Vector2 kBackPosition{-780, 440};
constexpr Vector2 kBackSize{300, 100};

// Drags turn the camera left of the panel and below the top strip.
constexpr Vector2 kTouchPadPosition{-440, -85};
constexpr Vector2 kTouchPadSize{1040, 910};

constexpr Vector2 kPopupPosition{0, -462};
constexpr Vector2 kPopupSize{1880, 140};
constexpr Vector2 kOkSize{260, 100};

// A caption a little smaller than its button, so that longer words keep a size that fits.
constexpr float kCaptionHeight = 60;
void ButtonCaption(GameObject& button, const std::string& term, Vector2 buttonSize) {
    ui::Caption(button, button.name() + "_Caption", term, {}, {buttonSize.x - 20, kCaptionHeight});
}

game::Button_Customisation_Tab* Tab(GameObject& canvas, const std::string& name, const char* term, float x,
                                    CustomisationManager& manager, void (CustomisationManager::*handler)()) {
    GameObject* go = ui::HandlerButton(canvas, name, "", {x, kTabsY}, kTabSize, manager, handler, kTabColor);
    ui::Caption(*go, name + "_Caption", term, {0, 6}, {kTabSize.x - 20, 50});
    // Forwards: the look of a tab not on show; backwards: back to full size.
    auto* tween = go->AddComponent<engine::TweenAnimation>();
    tween->animationType = engine::TweenAnimation::Type::Scale;
    tween->endValueV3 = engine::Vector3(kTabDisabledScale, kTabDisabledScale, 1);
    tween->duration = kTabTweenSeconds;
    tween->autoPlay = false;
    // The icon: a bar under the caption, bright on the tab on show.
    GameObject* icon = ui::Element(*go, name + "_Icon", {0, -38}, {200, 8});
    auto* tab = go->AddComponent<game::Button_Customisation_Tab>();
    tab->ButtonTab = go->GetComponent<engine::Image>();
    tab->ButtonTabIcon = ui::Picture(*icon, Color::White());
    tab->DisabledColor = kTabDisabledColor;
    return tab;
}

// The scroll view, its group of item buttons and the cells the buttons take.
void ButtonGroup(GameObject& canvas, const char* scrollName, const char* groupName, std::size_t count,
                 engine::Ref<GameObject>& scroll, engine::Ref<GameObject>& group) {
    GameObject* view = ui::Element(canvas, scrollName, kGroupPosition, kGroupSize);
    GameObject* content = ui::Element(*view, groupName, {}, kGroupSize);
    const int n = static_cast<int>(count);
    const int rows = (n + kItemColumns - 1) / kItemColumns;
    const float centerY = kFirstRowY - kItemPitch.y * static_cast<float>(rows - 1) * 0.5f;
    content->AddComponent<game::ButtonItemGrid>()->Cells = ui::Grid(n, kItemColumns, kItemPitch, {0, centerY});
    scroll = view;
    group = content;
}

// A padlock of three pieces: the shackle, its opening and the body.
GameObject* Padlock(GameObject& button) {
    GameObject* lock = ui::Element(button, "LockIcon", {-56, 72}, {34, 34});
    ui::Decoration(*lock, "LockIcon_Shackle", {0, 8}, {20, 18}, kLockColor);
    ui::Decoration(*lock, "LockIcon_Opening", {0, 6}, {10, 12}, kItemColor);
    ui::Decoration(*lock, "LockIcon_Body", {0, -6}, {30, 22}, kLockColor);
    return lock;
}

void BuildButtonItem(GameObject& root) {
    auto* rect = root.AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(kItemSize);
    ui::Picture(root, kItemColor, Clicks::Block, "ButtonItem_Background");
    root.AddComponent<engine::Button>();
    auto* button = root.AddComponent<game::ButtonItem>();
    // The highlight shows as a frame round the inner face.
    GameObject* highlight = ui::Element(root, "SelectedHighlight", {}, kItemSize, false);
    ui::Picture(*highlight, kHighlightColor, Clicks::PassThrough, "ButtonItem_Highlight");
    button->SelectedHighlight = highlight;
    ui::Decoration(root, "Face", {}, {kItemSize.x - 14, kItemSize.y - 14}, kItemColor);
    button->ItemImage = ui::Picture(*ui::Element(root, "ItemImage", {0, 22}, {96, 96}), Color::White());
    button->LockIcon = Padlock(root);
    GameObject* checkmark = ui::Element(root, "CheckmarkEquipped", {56, 72}, {38, 38}, false);
    ui::Picture(*checkmark, kEquippedColor, Clicks::PassThrough, "ButtonItem_Checkmark");
    ui::Label(*checkmark, "CheckmarkEquipped_Mark", "\u2713", {}, {38, 38});
    button->CheckmarkEquipped = checkmark;
    button->PriceText = ui::Label(root, "PriceText", "0", {0, -44}, {150, 32});
    button->PriceText->SetColor(kPriceColor);
    button->AdvertCountText = ui::Label(root, "AdvertCountText", "", {0, -44}, {150, 32});
    engine::Text* name = ui::Caption(root, "ItemName", "", {0, -72}, {150, 30});
    button->ItemName = name->gameObject().GetComponent<engine::LocalizedText>();
}

void OpenShop() {
    if (game::MenuManager* menu = game::MenuManager::instance.Get()) menu->OpenShopFromCustomization();
}

}  // namespace

void RegisterCustomisationMenuTemplates() { engine::Templates::Register("ButtonItem", BuildButtonItem); }

void BuildCustomisationMenu(GameObject& root, CustomisationManager& m) {
    GameObject* canvas = ui::RootCanvas(root, "Canvas_CustomisationMenu", kMenuSortingOrder);
    m.CanvasComponent_CustomisationMenu = canvas->GetComponent<engine::Canvas>();
    ui::Decoration(*canvas, "Panel_Customisation", kPanelPosition, kPanelSize, kPanelColor);

    m.Button_Tab_Color = Tab(*canvas, "Button_Tab_Color", "Customisation_COLORS", kPanelPosition.x - kTabsPitch, m,
                             &CustomisationManager::OnClick_Button_Tab_Color);
    m.Button_Tab_Hats = Tab(*canvas, "Button_Tab_Hats", "Customisation_HATS", kPanelPosition.x, m,
                            &CustomisationManager::OnClick_Button_Tab_Hats);
    m.Button_Tab_Necklaces = Tab(*canvas, "Button_Tab_Necklaces", "Customisation_NECKLACES",
                                 kPanelPosition.x + kTabsPitch, m, &CustomisationManager::OnClick_Button_Tab_Necklaces);
    ButtonGroup(*canvas, "Scroll_Grp_Item_Colors_Buttons", "Grp_Item_Colors_Buttons",
                m.CustomisationItemsList_Colors.size(), m.Scroll_Grp_Item_Colors_Buttons, m.Grp_Item_Colors_Buttons);
    ButtonGroup(*canvas, "Scroll_Grp_Item_Hats_Buttons", "Grp_Item_Hats_Buttons", m.CustomisationItemsList_Hats.size(),
                m.Scroll_Grp_Item_Hats_Buttons, m.Grp_Item_Hats_Buttons);
    ButtonGroup(*canvas, "Scroll_Grp_Item_Necklaces_Buttons", "Grp_Item_Necklaces_Buttons",
                m.CustomisationItemsList_Necklaces.size(), m.Scroll_Grp_Item_Necklaces_Buttons,
                m.Grp_Item_Necklaces_Buttons);

    GameObject* buy = ui::HandlerButton(*canvas, "Button_Buy", "", kBuyPosition, kBuySize, m,
                                        &CustomisationManager::OnClick_Button_Buy);
    m.Button_Buy = buy;
    m.ButtonBuy_BuyText_Go =
        &ui::Caption(*buy, "ButtonBuy_BuyText", "Customisation_BUY", {}, {kBuySize.x - 20, kCaptionHeight})
             ->gameObject();
    GameObject* watchAd = ui::Element(*buy, "ButtonBuy_WatchAdText", {}, kBuySize);
    m.ButtonBuy_WatchAdText_Go = watchAd;
    ui::Caption(*watchAd, "ButtonBuy_WatchAdText_Caption", "Customisation_WATCH_AD", {0, 22}, {kBuySize.x - 20, 42});
    m.WatchAdCount_Text = ui::Label(*watchAd, "WatchAdCount_Text", "0 / 1", {0, -26}, {200, 36});
    // The main menu's handler: the shop opens on its offers for the customisation.
    ButtonCaption(
        *ui::ActionButton(*canvas, "Button_OpenShopFromCustomization", "", kShopPosition, kShopSize, OpenShop),
        "Menu_SHOP", kShopSize);

    ButtonCaption(*ui::HandlerButton(*canvas, "Button_Back", "", kBackPosition, kBackSize, m,
                                     &CustomisationManager::OnClick_Button_Back),
                  "Interface_BACK", kBackSize);

    // A notice along the bottom, under the panel: the menu stays usable while it shows.
    GameObject* popup = ui::Element(*canvas, "Popup_ErrorRewardVideoNoInternet", kPopupPosition, kPopupSize, false);
    ui::Picture(*popup, {0.1f, 0.1f, 0.15f, 0.95f}, Clicks::Block);
    ui::Caption(*popup, "Popup_ErrorRewardVideoNoInternet_Text", "Popup_NO_ADVERT", {-150, 0}, {1500, 40});
    ButtonCaption(*ui::HandlerButton(*popup, "Button_OK_RewardVideoErrorConnection", "", {790, 0}, kOkSize, m,
                                     &CustomisationManager::OnClick_Button_OK_RewardVideoErrorConnection),
                  "Interface_OK", kOkSize);
    m.Popup_ErrorRewardVideoNoInternet = popup;

    // Its own canvas, below the menu's, so that drags over the dinosaur turn the camera.
    GameObject* touchpadCanvas = ui::RootCanvas(root, "Canvas_TouchPad_ControlCam", kMenuSortingOrder - 1);
    ui::Element(*touchpadCanvas, CustomisationManager::Name_TouchPad_Customisation, kTouchPadPosition, kTouchPadSize)
        ->AddComponent<engine::TouchPad>();
    m.Canvas_TouchPad_ControlCam = touchpadCanvas;
}

}  // namespace content
