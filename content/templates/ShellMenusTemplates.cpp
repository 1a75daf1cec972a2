#include "content/templates/ShellMenusTemplates.h"

#include <string>
#include <vector>

#include "content/templates/ShellLook.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/input/TouchPad.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/shell/AnalyticsManager.h"
#include "game/items/CustomisationManager.h"
#include "game/shell/GDPRManager.h"
#include "game/managers/InAppReviewManager.h"
#include "game/shell/OptionsManager.h"
#include "game/shell/PauseManager.h"
#include "game/menus/FreeGoldOffer.h"
#include "game/menus/MenuCamera.h"
#include "game/menus/ShopManager.h"

namespace content {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using shell::Button;

namespace {

// The privacy pages the notice links to.
constexpr const char* kAdvertisingPrivacyUrl = "https://policies.google.com/technologies/ads";
constexpr const char* kAnalyticsPrivacyUrl = "https://sauria.example/privacy";

// Root canvases, back to front: the main menu (0), the customisation (20), the shop,
// the pause menu, the options, the privacy notice; the fade lies over them all.
constexpr int kShopSortingOrder = 30;
constexpr int kPauseSortingOrder = 50;
constexpr int kOptionsSortingOrder = 60;
constexpr int kPrivacySortingOrder = 70;

// ---- pause ---------------------------------------------------------------------------------

void BuildPauseManager(GameObject& root) {
    using P = game::PauseManager;
    auto* pause = root.AddComponent<P>();
    GameObject* canvas = ui::RootCanvas(root, "CanvasPause", kPauseSortingOrder);
    pause->CanvasPause = canvas;
    // Top left, under the left health bar, clear of the camera's touchpad on the right half.
    GameObject* button = Button(*canvas, "Button_Pause", "", {-880, 360}, {100, 100}, *pause, &P::OnClick_Button_Pause,
                                shell::kSecondary);
    ui::Decoration(*button, "Button_Pause_LeftBar", {-16, 0}, {16, 52}, engine::Color::White());
    ui::Decoration(*button, "Button_Pause_RightBar", {16, 0}, {16, 52}, engine::Color::White());
    pause->Button_Pause = button;

    GameObject* menu = shell::ModalPage(*canvas, "PauseMenu", {760, 660});
    shell::Title(*menu, "PauseMenu_Title", "Pause_TITLE", {0, 230}, 680);
    const Vector2 size{520, 110};
    Button(*menu, "Button_Continue", "Interface_CONTINUE", {0, 80}, size, *pause, &P::OnClick_Button_Continue);
    Button(*menu, "Button_Options", "Menu_OPTIONS", {0, -50}, size, *pause, &P::OnClick_Button_Options);
    Button(*menu, "Button_Quit", "Interface_QUIT", {0, -180}, size, *pause, &P::OnClick_Button_Quit, shell::kSecondary);
    pause->PauseMenu = menu;
    canvas->SetActive(false);  // as the pause manager starts; the match flow shows it
}

// ---- options -------------------------------------------------------------------------------

// One setting: a stripe, its name on the left, its control on the right.
constexpr float kRowWidth = 1560;
constexpr float kRowHeight = 104;
constexpr float kRowNameX = -500;
constexpr float kRowNameWidth = 520;
constexpr float kRowValueX = 300;

void SettingRow(GameObject& page, const std::string& name, const char* term, float y) {
    ui::Decoration(page, name + "_Row", {0, y}, {kRowWidth, kRowHeight}, shell::kStripe);
    shell::Line(page, name + "_Label", term, {kRowNameX, y}, kRowNameWidth, 48);
}

// A value between two arrows: the arrows step it, the middle shows it.
template <class Handler>
engine::Text* ArrowsRow(GameObject& page, const std::string& name, const char* term, float y, const char* left,
                        const char* right, game::OptionsManager& o, Handler onLeft, Handler onRight,
                        const char* valueName, const char* valueTerm) {
    SettingRow(page, name, term, y);
    const Vector2 arrow{96, 84};
    GameObject* l = Button(page, left, "", {kRowValueX - 380, y}, arrow, o, onLeft, shell::kSecondary);
    ui::Label(*l, std::string(left) + "_Caption", "<", {}, {60, 48});
    GameObject* r = Button(page, right, "", {kRowValueX + 380, y}, arrow, o, onRight, shell::kSecondary);
    ui::Label(*r, std::string(right) + "_Caption", ">", {}, {60, 48});
    if (valueTerm) return ui::Caption(page, valueName, valueTerm, {kRowValueX, y}, {620, 48});
    return ui::Label(page, valueName, "", {kRowValueX, y}, {620, 48});
}

engine::Slider* SliderRow(GameObject& page, const char* name, const char* term, float y, float min, float max) {
    SettingRow(page, name, term, y);
    auto* slider = ui::Element(page, name, {kRowValueX, y}, {760, 56})->AddComponent<engine::Slider>();
    slider->SetMinValue(min);
    slider->SetMaxValue(max);
    return slider;
}

void BuildOptionsMainPage(GameObject& optionsWindow, game::OptionsManager& o) {
    using O = game::OptionsManager;
    GameObject* page = ui::Element(optionsWindow, "MainMenu_Options", {}, ui::kFullScreen);
    o.MainMenu = page;
    shell::Title(*page, "Options_Title", "Menu_OPTIONS", {0, 400}, 1400);

    o.Graphics_CurrentText = ArrowsRow(*page, "Graphics", "Options_GRAPHICS", 270, "Button_Graphics_FlecheGauche",
                                       "Button_Graphics_FlecheDroite", o, &O::OnClick_Button_Graphics_FlecheGauche,
                                       &O::OnClick_Button_Graphics_FlecheDroite, "Graphics_CurrentText", nullptr);
    // The language's own name: the table's term in each language is that language's name.
    ArrowsRow(*page, "Language", "Options_LANGUAGE", 150, "Button_Language_FlecheGauche",
              "Button_Language_FlecheDroite", o, &O::OnClick_Button_Language_FlecheGauche,
              &O::OnClick_Button_Language_FlecheDroite, "Language_CurrentText", "Options_CURRENT_LANGUAGE");

    // The volume goes to the mixer in decibels; the sensitivity multiplies the camera's turn.
    o.Slider_Volume = SliderRow(*page, "Slider_Volume", "Options_MASTER_VOLUME", 30, -80, 0);
    o.Slider_Sensitivity = SliderRow(*page, "Slider_Sensitivity", "Options_CAMERA_SENSITIVITY", -90, 0.1f, 3);
    engine::Ref<O> ref(&o);
    o.Slider_Volume->AddListener([ref](float v) {
        if (O* options = ref.Get()) options->OnSliderValueChanged_Volume(v);
    });
    o.Slider_Sensitivity->AddListener([ref](float v) {
        if (O* options = ref.Get()) options->OnSliderValueChanged_CameraSensitivity(v);
    });

    const Vector2 wide{500, 96};
    Button(*page, "Button_ConsentAdmob", "Options_ADS_CONSENT", {-530, -230}, wide, o, &O::OnClick_Button_ConsentAdmob,
           shell::kSecondary);
    // The notice takes the window's place, as the consent dialog does; closing it
    // gives the window back (OnCloseConsentPopupAdmob).
    engine::Ref<GameObject> window(&optionsWindow);
    GameObject* privacy = ui::ActionButton(
        *page, "Button_PrivacyNotice", "Privacy_NOTICE", {0, -230}, wide,
        [window] {
            game::AnalyticsManager* analytics = game::AnalyticsManager::instance.Get();
            if (!analytics) return;
            if (GameObject* w = window.Get()) w->SetActive(false);
            analytics->ShowGDPRDialog_Intro_OstrelAnalytics();
        },
        shell::kSecondary);
    shell::FitCaption(*privacy, wide.y * shell::kCaptionShare);
    Button(*page, "Button_Credits", "Options_CREDITS", {530, -230}, wide, o, &O::OnClick_Button_Credits,
           shell::kSecondary);
    Button(*page, "Button_Menu_Close", "Interface_CLOSE", {-250, -380}, {420, 110}, o, &O::OnClick_Button_Menu_Close,
           shell::kSecondary);
    Button(*page, "Button_Menu_OK", "Interface_OK", {250, -380}, {420, 110}, o, &O::OnClick_Button_Menu_OK);
}

void BuildCredits(GameObject& window, game::OptionsManager& o) {
    using O = game::OptionsManager;
    GameObject* credits = ui::Element(window, "CreditsMenu", {}, ui::kFullScreen);
    shell::Title(*credits, "Credits_Title", "Options_CREDITS", {0, 400}, 1400);
    const char* const lines[] = {"Credits_GAME",  "Credits_BUILT_WITH", "Credits_LIBRARIES",
                                 "Credits_FONTS", "Credits_FONT_NAMES", "Credits_THANKS"};
    const float ys[] = {250, 130, 60, -60, -130, -250};
    for (int i = 0; i < 6; ++i)
        shell::Line(*credits, std::string("Credits_Line_") + std::to_string(i + 1), lines[i], {0, ys[i]}, 1500);
    Button(*credits, "Button_Back_Credits", "Interface_BACK", {0, -380}, {420, 110}, o, &O::OnClick_Button_Back_Credits,
           shell::kSecondary);
    o.CreditsMenu = credits;
}

void BuildOptionsManager(GameObject& root) {
    using O = game::OptionsManager;
    auto* o = root.AddComponent<O>();
    GameObject* canvas = ui::RootCanvas(root, "CanvasOptions", kOptionsSortingOrder);
    o->CanvasOptions = canvas;
    o->Window = shell::ModalPage(*canvas, "Window", {1700, 980});
    BuildOptionsMainPage(*o->Window, *o);
    BuildCredits(*o->Window, *o);

    GameObject* popup = shell::ModalPage(*canvas, "PopupApplyChanges", {1000, 480});
    shell::Line(*popup, "PopupApplyChanges_Text", "Options_APPLY_CHANGES", {0, 90}, 900, 60);
    Button(*popup, "Button_ApplyChanges_No", "Interface_NO", {-220, -100}, {360, 110}, *o,
           &O::OnClick_Button_ApplyChanges_No, shell::kSecondary);
    Button(*popup, "Button_ApplyChanges_Yes", "Interface_YES", {220, -100}, {360, 110}, *o,
           &O::OnClick_Button_ApplyChanges_Yes);
    o->PopupApplyChanges = popup;
    popup->SetActive(false);
    o->CreditsMenu->SetActive(false);
    canvas->SetActive(false);  // as the options start: closed
    // The post-processing of the two higher levels.
    o->GlobalVolume = root.CreateChild("GlobalVolume");
    o->GlobalVolume->AddComponent<engine::PostProcessVolume>();
}

// ---- the main menu's shop --------------------------------------------------------------------

// An offer: its name over its amount, on a card that takes no clicks; its icon is a
// coin, or the swatches of the colours it stands for.
engine::Text* OfferCard(GameObject& page, const std::string& name, const char* term, Vector2 position,
                        const char* amountTerm = nullptr, std::vector<engine::Color> swatches = {}) {
    GameObject* card = ui::Decoration(page, name, position, {440, 420}, shell::kPanel);
    ui::Decoration(*card, name + "_Header", {0, 150}, {440, 120}, {1, 1, 1, 0.08f});
    shell::Line(*card, name + "_Name", term, {0, 150}, 400, 54);
    if (swatches.empty()) swatches.push_back(shell::kGoldColor);
    const std::vector<Vector2> icons = ui::Row(static_cast<int>(swatches.size()), 100, {0, 10});
    for (size_t i = 0; i < swatches.size(); ++i)
        ui::Decoration(*card, name + "_Icon_" + std::to_string(i + 1), icons[i], {80, 80}, swatches[i]);
    if (amountTerm) return shell::Line(*card, name + "_Amount", amountTerm, {0, -120}, 400, 44);
    engine::Text* amount = ui::Label(*card, name + "_Amount", "", {0, -120}, {400, 80});
    amount->SetColor(shell::kGoldColor);
    return amount;
}

// The page buttons above the pages: the one of the page in view stands out.
void PageTabs(GameObject& page, game::ShopManager& shop, bool goldInView) {
    using S = game::ShopManager;
    const Vector2 size{560, 100};
    if (goldInView) {
        ui::Decoration(page, "Tab_Gold", {-300, 330}, size, shell::kPrimary);
        shell::Line(page, "Tab_Gold_Caption", "Shop_GOLD", {-300, 330}, 500, 48);
        Button(page, "Button_Shop_Customisation", "Shop_CUSTOMISATION", {300, 330}, size, shop,
               &S::OnClick_Button_Shop_Customisation, shell::kSecondary);
    } else {
        Button(page, "Button_Shop_Gold", "Shop_GOLD", {-300, 330}, size, shop, &S::OnClick_Button_Shop_Gold,
               shell::kSecondary);
        ui::Decoration(page, "Tab_Customisation", {300, 330}, size, shell::kPrimary);
        shell::Line(page, "Tab_Customisation_Caption", "Shop_CUSTOMISATION", {300, 330}, 500, 48);
    }
}

void BuildShop(GameObject& menuRoot) {
    using S = game::ShopManager;
    GameObject* shopRoot = menuRoot.CreateChild("ShopManager");
    auto* shop = shopRoot->AddComponent<S>();
    GameObject* canvas = ui::RootCanvas(*shopRoot, "Canvas_Shop", kShopSortingOrder);
    // Above the customisation menu, which stays open under a shop opened from it.
    GameObject* shopMenu = ui::Backdrop(*canvas, "ShopMenu", {0.09f, 0.11f, 0.16f, 1});
    shell::Title(*shopMenu, "ShopMenu_Title", "Menu_SHOP", {0, 460}, 900);
    // Not "Button_Back": the customisation's back button can stand under an open shop.
    Button(*shopMenu, "Button_Back_Shop", "Interface_BACK", {-760, 460}, {300, 100}, *shop, &S::OnClick_Button_Back,
           shell::kSecondary);

    // The pages one page apart on the scrolled panel; the shop shows the one in view.
    GameObject* panel = ui::Element(*shopMenu, "PanelScroll", {}, {2060, 900});
    const float pitch = -S::PanelFromCustomisationX;
    GameObject* gold = ui::Element(*panel, "ShopPage_Gold", {0, -40}, {1700, 900});
    PageTabs(*gold, *shop, true);
    shop->Text_Gold_Victory = OfferCard(*gold, "Offer_Victory", "Fight_VICTORY", {-480, -20});
    shop->Text_Gold_Defeat = OfferCard(*gold, "Offer_Defeat", "Fight_DEFEAT", {0, -20});
    shop->Text_Gold_FreeGold = OfferCard(*gold, "Offer_FreeGold", "Menu_FREE_GOLD", {480, -20});
    shell::Line(*gold, "Offer_Triple", "Shop_TRIPLE_AFTER_FIGHT", {0, -310}, 1400, 60);

    GameObject* items = ui::Element(*panel, "ShopPage_Customisation", {pitch, -40}, {1700, 900});
    PageTabs(*items, *shop, false);
    OfferCard(*items, "Offer_Colors", "Customisation_COLORS", {-480, -20}, "Customisation_WATCH_AD",
              {{0.86f, 0.16f, 0.13f, 1}, {0.2f, 0.45f, 0.9f, 1}, {0.3f, 0.72f, 0.28f, 1}});
    shop->Text_Price_Hats = OfferCard(*items, "Offer_Hats", "Customisation_HATS", {0, -20});
    shop->Text_Price_Necklaces = OfferCard(*items, "Offer_Necklaces", "Customisation_NECKLACES", {480, -20});
    shell::Line(*items, "Offer_Customise", "Shop_BUY_IN_CUSTOMISATION", {0, -310}, 1400, 60);

    shop->ShopMenu = shopMenu;
    shop->PanelScroll = panel->GetComponent<engine::RectTransform>();
    shop->Page_Gold = gold;
    shop->Page_Customisation = items;
    // Built as the shop starts: closed. The menu scene is built while its load is held
    // behind the start screen's loading screen, before any Start.
    items->SetActive(false);
    shopMenu->SetActive(false);
}

}  // namespace

// ---- the privacy notice --------------------------------------------------------------------

template <class Carrier>
void BuildPrivacyNotice(GameObject& root, Carrier& carrier) {
    GameObject* canvas = ui::RootCanvas(root, "Canvas_GDPR", kPrivacySortingOrder);
    GameObject* dialog = shell::ModalPage(*canvas, "GDPR_Intro_OstrelAnalytics", {1440, 900});
    shell::Title(*dialog, "GDPR_Title", "Privacy_TITLE", {0, 350}, 1300);
    // The text's rectangle is put back at the dialog's middle each time it is reset;
    // its lines stand above the links.
    GameObject* content = ui::Element(*dialog, "GDPR_Content_Rect_OstrelAnalytics", {}, {1300, 700});
    for (int line = 0; line < 3; ++line)
        shell::Line(*content, "GDPR_Text_" + std::to_string(line + 1), "Privacy_INTRO_" + std::to_string(line + 1),
                    {0, 210.0f - 80.0f * static_cast<float>(line)}, 1280, 52);
    const Vector2 link{1080, 96};
    Button(*dialog, "PrivacyPolicy_Google", "Privacy_ADS_POLICY", {0, -110}, link, carrier,
           &Carrier::OnClick_PrivacyPolicy_Google, shell::kSecondary);
    Button(*dialog, "PrivacyPolicy_Ostrel", "Privacy_ANALYTICS_POLICY", {0, -230}, link, carrier,
           &Carrier::OnClick_PrivacyPolicy_Ostrel, shell::kSecondary);
    Button(*dialog, "Button_Close_Dialog_Intro_OstrelAnalytics", "Interface_CLOSE", {0, -360}, {420, 110}, carrier,
           &Carrier::OnClick_Button_Close_Dialog_Intro_OstrelAnalytics);
    dialog->SetActive(false);
    carrier.Notice.GDPR_Intro_OstrelAnalytics = dialog;
    carrier.Notice.GDPR_Content_Rect_OstrelAnalytics = content->GetComponent<engine::RectTransform>();
    carrier.Notice.Settings.AdvertisingPrivacyUrl = kAdvertisingPrivacyUrl;
    carrier.Notice.Settings.AnalyticsPrivacyUrl = kAnalyticsPrivacyUrl;
}

// The template's body is in this source file, so other files can link only against the carriers
// instantiated here. A new carrier needs its own line.
template void BuildPrivacyNotice<game::AnalyticsManager>(GameObject&, game::AnalyticsManager&);
template void BuildPrivacyNotice<game::GDPRManager>(GameObject&, game::GDPRManager&);

// Must run before anything asks for these templates by name.
void RegisterShellMenusTemplates() {
    // The four levels the options' labels name, lowest first.
    engine::QualitySettings::SetNames({"Power Saving", "Performance", "Balanced", "Quality"});
    engine::Templates::Register("PauseManager", BuildPauseManager);
    engine::Templates::Register("OptionsManager", BuildOptionsManager);
    engine::Templates::Register("InAppReviewManager",
                                [](GameObject& root) { root.AddComponent<game::InAppReviewManager>(); });
}

// ---- the main menu's other parts -------------------------------------------------------------

void BuildMainMenuParts(GameObject& menuRoot, GameObject& canvas, GameObject& mainMenu, GameObject& bottomGroup) {
    BuildShop(menuRoot);

    // The free-gold offer: its button stands with the bottom buttons, so that it goes
    // with them when the shop or the customisation takes over.
    using F = game::FreeGoldOffer;
    auto* offer = menuRoot.AddComponent<F>();
    offer->MainMenu = &mainMenu;
    GameObject* freeGold = ui::HandlerButton(bottomGroup, "Button_FreeCoinsRewardVideo", "", {-740, 500}, {300, 220},
                                             *offer, &F::OnClick_Button_FreeGoldRewardVideo, shell::kGoldColor);
    shell::Line(*freeGold, "Button_FreeCoinsRewardVideo_Caption", "Menu_FREE_GOLD", {0, 50}, 270, 50);
    engine::Text* amount = ui::Label(*freeGold, "Button_FreeCoinsRewardVideo_Amount",
                                     "+" + std::to_string(F::RewardGold), {0, -40}, {270, 70});
    amount->SetColor({0.35f, 0.2f, 0.02f, 1});
    freeGold->SetActive(false);
    offer->Button_FreeCoinsRewardVideo = freeGold;

    GameObject* popup = shell::ModalPage(canvas, "Popup_ReceiveFreeGoldReward", {1000, 480}, false);
    shell::Line(*popup, "Popup_ReceiveFreeGoldReward_Text", "Menu_FREE_GOLD_RECEIVED", {0, 90}, 900, 60);
    Button(*popup, "Button_OK_ReceiveFreeGoldReward", "Interface_OK", {0, -100}, {420, 110}, *offer,
           &F::OnClick_Button_OK_ReceiveFreeGoldReward);
    offer->Popup_ReceiveFreeGoldReward = popup;

    // The menu camera: its rig orbits the dinosaur; a drag on the touchpad turns it.
    auto* camera = menuRoot.AddComponent<game::MenuCamera>();
    auto rig = [](const char* rigName, const char* cameraName, Vector3 at) {
        GameObject* r = GameObject::Create(rigName);
        GameObject* c = r->CreateChild(cameraName);
        c->transform().SetLocalPosition(at);
        c->transform().LookAt(r->transform().position() + Vector3{0, 1, 0});
        c->AddComponent<engine::Camera>();
        return r;
    };
    camera->ParentCameraMenu = rig("Parent Camera MENU", "Main Camera", {0, 1.5f, 6});
    camera->Parent_Camera = camera->ParentCameraMenu;
    GameObject* customisationRig =
        rig(game::CustomisationManager::Name_Parent_Camera_Customisation, "Camera CUSTOMISATION", {0, 1.2f, 4});
    customisationRig->SetActive(false);
    camera->ParentCameraCustomisation = customisationRig;
    // Between the top bar and the bottom buttons, clear of the free-gold button.
    GameObject* padCanvas = ui::Element(mainMenu, "Canvas_TouchPad_ControlCamMenu", {0, 0}, {1160, 560});
    camera->Canvas_TouchPad_ControlCamMenu = padCanvas;
    camera->TouchPad_CamMenu = ui::Element(*padCanvas, game::MenuCamera::Name_TouchPad_CamMenu, {}, {1160, 560})
                                   ->AddComponent<engine::TouchPad>();
}

void BuildStartScreenPrivacyNotice(GameObject& canvas) {
    // The button first: the notice lies over everything on the start screen.
    GameObject* button = ui::ActionButton(
        canvas, "Button_ShowPrivacyNotice", "Privacy_NOTICE", {-690, -470}, {480, 90},
        [] {
            if (game::GDPRManager* gdpr = game::GDPRManager::instance.Get())
                gdpr->ShowGDPRDialog_Intro_OstrelAnalytics();
        },
        shell::kSecondary);
    shell::FitCaption(*button, 40);
    GameObject* root = ui::Element(canvas, "GDPRManager", {}, ui::kFullScreen);
    auto* gdpr = root->AddComponent<game::GDPRManager>();
    BuildPrivacyNotice(*root, *gdpr);
}

}  // namespace content
