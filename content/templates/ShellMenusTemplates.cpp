#include "content/templates/ShellMenusTemplates.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/input/TouchPad.h"
#include "engine/localisation/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/managers/AnalyticsManager.h"
#include "game/managers/CustomisationManager.h"
#include "game/managers/GDPRManager.h"
#include "game/managers/InAppReviewManager.h"
#include "game/managers/OptionsManager.h"
#include "game/managers/PauseManager.h"
#include "game/menus/FreeGoldOffer.h"
#include "game/menus/MenuCamera.h"
#include "game/menus/ShopManager.h"

namespace content {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// The privacy pages the notice links to.
constexpr const char* kAdvertisingPrivacyUrl = "https://policies.google.com/technologies/ads";
constexpr const char* kAnalyticsPrivacyUrl = "https://sauria.example/privacy";

GameObject* Ui(GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
    GameObject* go = parent.CreateChild(name);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return go;
}

engine::Text* Label(GameObject& parent, const std::string& name, const char* termOrText, Vector2 position) {
    auto* text = Ui(parent, name, position, {400, 80})->AddComponent<engine::Text>();
    text->SetText(engine::Localization::HasTerm(termOrText) ? engine::Localization::GetTranslation(termOrText)
                                                            : std::string(termOrText));
    return text;
}

// A button that calls handler on the component, when it is still there.
template <class T, class Handler>
GameObject* Button(GameObject& parent, const std::string& name, const char* caption, Vector2 position, T& target,
                   Handler handler, Vector2 size = {300, 110}) {
    GameObject* go = Ui(parent, name, position, size);
    go->AddComponent<engine::Image>();
    engine::Ref<T> ref(&target);
    go->AddComponent<engine::Button>()->AddListener([ref, handler] {
        if (T* t = ref.Get()) (t->*handler)();
    });
    if (caption) Label(*go, name + "_Caption", caption, {});
    return go;
}

GameObject* Screen(GameObject& parent, const char* name, float alpha = 0.95f) {
    GameObject* screen = Ui(parent, name, {}, {1920, 1080});
    screen->AddComponent<engine::Image>()->SetColor({0.08f, 0.08f, 0.1f, alpha});
    return screen;
}

void BuildPauseManager(GameObject& root) {
    using P = game::PauseManager;
    auto* pause = root.AddComponent<P>();
    GameObject* canvas = Ui(root, "CanvasPause", {}, {1920, 1080});
    canvas->AddComponent<engine::Canvas>()->SetSortingOrder(50);
    pause->CanvasPause = canvas;
    pause->Button_Pause = Button(*canvas, "Button_Pause", "II", {880, 460}, *pause, &P::OnClick_Button_Pause, {110, 110});
    GameObject* menu = Screen(*canvas, "PauseMenu", 0.8f);
    Label(*menu, "PauseMenu_Title", "Interface_PAUSE", {0, 300});
    Button(*menu, "Button_Continue", "Interface_CONTINUE", {0, 120}, *pause, &P::OnClick_Button_Continue, {420, 120});
    Button(*menu, "Button_Options", "Menu_OPTIONS", {0, -20}, *pause, &P::OnClick_Button_Options, {420, 120});
    Button(*menu, "Button_Quit", "Interface_QUIT", {0, -160}, *pause, &P::OnClick_Button_Quit, {420, 120});
    pause->PauseMenu = menu;
}

engine::Slider* OptionSlider(GameObject& parent, const char* name, const char* term, float y, float min, float max) {
    Label(parent, std::string(name) + "_Label", term, {-400, y});
    auto* slider = Ui(parent, name, {200, y}, {600, 60})->AddComponent<engine::Slider>();
    slider->SetMinValue(min);
    slider->SetMaxValue(max);
    return slider;
}

void BuildOptionsManager(GameObject& root) {
    using O = game::OptionsManager;
    auto* o = root.AddComponent<O>();
    GameObject* canvas = Ui(root, "CanvasOptions", {}, {1920, 1080});
    canvas->AddComponent<engine::Canvas>()->SetSortingOrder(60);
    o->CanvasOptions = canvas;
    GameObject* window = Screen(*canvas, "Window");
    o->Window = window;
    GameObject* page = Ui(*window, "MainMenu_Options", {}, {1920, 1080});
    o->MainMenu = page;
    Label(*page, "Options_Title", "Menu_OPTIONS", {0, 440});

    Label(*page, "Graphics_Label", "Options_GRAPHICS", {-400, 280});
    Button(*page, "Button_Graphics_FlecheGauche", "<", {0, 280}, *o, &O::OnClick_Button_Graphics_FlecheGauche, {100, 100});
    o->Graphics_CurrentText = Label(*page, "Graphics_CurrentText", "", {250, 280});
    Button(*page, "Button_Graphics_FlecheDroite", ">", {500, 280}, *o, &O::OnClick_Button_Graphics_FlecheDroite, {100, 100});

    Label(*page, "Language_Label", "Options_LANGUAGE", {-400, 150});
    Button(*page, "Button_Language_FlecheGauche", "<", {0, 150}, *o, &O::OnClick_Button_Language_FlecheGauche, {100, 100});
    Button(*page, "Button_Language_FlecheDroite", ">", {500, 150}, *o, &O::OnClick_Button_Language_FlecheDroite, {100, 100});

    // The volume goes to the mixer in decibels; the sensitivity multiplies the camera's turn.
    o->Slider_Volume = OptionSlider(*page, "Slider_Volume", "Options_VOLUME", 20, -80, 0);
    o->Slider_Sensitivity = OptionSlider(*page, "Slider_Sensitivity", "Options_CAMERA_SENSITIVITY", -100, 0.1f, 3);
    engine::Ref<O> ref(o);
    o->Slider_Volume->AddListener([ref](float v) {
        if (O* options = ref.Get()) options->OnSliderValueChanged_Volume(v);
    });
    o->Slider_Sensitivity->AddListener([ref](float v) {
        if (O* options = ref.Get()) options->OnSliderValueChanged_CameraSensitivity(v);
    });

    Button(*page, "Button_ConsentAdmob", "Options_ADS_CONSENT", {-500, -250}, *o, &O::OnClick_Button_ConsentAdmob);
    GameObject* privacy = Ui(*page, "Button_PrivacyNotice", {-150, -250}, {300, 110});
    privacy->AddComponent<engine::Image>();
    privacy->AddComponent<engine::Button>()->AddListener([] {
        if (game::AnalyticsManager* analytics = game::AnalyticsManager::instance.Get())
            analytics->ShowGDPRDialog_Intro_OstrelAnalytics();
    });
    Label(*privacy, "Button_PrivacyNotice_Caption", "Options_PRIVACY", {});
    Button(*page, "Button_Credits", "Options_CREDITS", {200, -250}, *o, &O::OnClick_Button_Credits);
    Button(*page, "Button_Menu_Close", "Interface_CLOSE", {-250, -420}, *o, &O::OnClick_Button_Menu_Close);
    Button(*page, "Button_Menu_OK", "Interface_OK", {250, -420}, *o, &O::OnClick_Button_Menu_OK);

    GameObject* credits = Ui(*window, "CreditsMenu", {}, {1920, 1080});
    Label(*credits, "Credits_Text", "Options_CREDITS_TEXT", {0, 100});
    Button(*credits, "Button_Back_Credits", "Interface_BACK", {-760, 460}, *o, &O::OnClick_Button_Back_Credits);
    o->CreditsMenu = credits;

    GameObject* popup = Screen(*canvas, "PopupApplyChanges", 0.9f);
    Label(*popup, "PopupApplyChanges_Text", "Options_APPLY_CHANGES", {0, 120});
    Button(*popup, "Button_ApplyChanges_No", "Interface_NO", {-250, -120}, *o, &O::OnClick_Button_ApplyChanges_No);
    Button(*popup, "Button_ApplyChanges_Yes", "Interface_YES", {250, -120}, *o, &O::OnClick_Button_ApplyChanges_Yes);
    o->PopupApplyChanges = popup;
    // The post-processing of the two higher levels.
    o->GlobalVolume = root.CreateChild("GlobalVolume");
    o->GlobalVolume->AddComponent<engine::PostProcessVolume>();
}

}  // namespace

template <class Carrier>
void BuildPrivacyNotice(GameObject& root, Carrier& carrier) {
    GameObject* canvas = Ui(root, "Canvas_GDPR", {}, {1920, 1080});
    canvas->AddComponent<engine::Canvas>()->SetSortingOrder(70);
    GameObject* dialog = Screen(*canvas, "GDPR_Intro_OstrelAnalytics", 0.97f);
    auto* text = Ui(*dialog, "GDPR_Content_Rect_OstrelAnalytics", {}, {1200, 600})->GetComponent<engine::RectTransform>();
    Label(text->gameObject(), "GDPR_Text", "GDPR_INTRO_TEXT", {});
    Button(*dialog, "PrivacyPolicy_Google", "GDPR_PRIVACY_ADS", {-300, -300}, carrier, &Carrier::OnClick_PrivacyPolicy_Google);
    Button(*dialog, "PrivacyPolicy_Ostrel", "GDPR_PRIVACY_ANALYTICS", {300, -300}, carrier, &Carrier::OnClick_PrivacyPolicy_Ostrel);
    Button(*dialog, "Button_Close_Dialog_Intro_OstrelAnalytics", "Interface_CLOSE", {0, -440}, carrier,
           &Carrier::OnClick_Button_Close_Dialog_Intro_OstrelAnalytics);
    dialog->SetActive(false);
    carrier.Notice.GDPR_Intro_OstrelAnalytics = dialog;
    carrier.Notice.GDPR_Content_Rect_OstrelAnalytics = text;
    carrier.Notice.Settings.AdvertisingPrivacyUrl = kAdvertisingPrivacyUrl;
    carrier.Notice.Settings.AnalyticsPrivacyUrl = kAnalyticsPrivacyUrl;
}

template void BuildPrivacyNotice<game::AnalyticsManager>(GameObject&, game::AnalyticsManager&);
template void BuildPrivacyNotice<game::GDPRManager>(GameObject&, game::GDPRManager&);

void RegisterShellMenusTemplates() {
    // The four levels the options' labels name, lowest first.
    engine::QualitySettings::SetNames({"Power Saving", "Performance", "Balanced", "Quality"});
    engine::Templates::Register("PauseManager", BuildPauseManager);
    engine::Templates::Register("OptionsManager", BuildOptionsManager);
    engine::Templates::Register("InAppReviewManager",
                                [](GameObject& root) { root.AddComponent<game::InAppReviewManager>(); });
}

void BuildMainMenuParts(GameObject& menuRoot, GameObject& canvas, GameObject& mainMenu) {
    // The shop.
    GameObject* shopRoot = Ui(canvas, "ShopManager", {}, {1920, 1080});
    auto* shop = shopRoot->AddComponent<game::ShopManager>();
    GameObject* shopMenu = Screen(*shopRoot, "ShopMenu");
    Label(*shopMenu, "ShopMenu_Title", "Menu_SHOP", {0, 440});
    // Two pages side by side: the gold offers, then the customisation's offers.
    GameObject* panel = Ui(*shopMenu, "PanelScroll", {}, {2060, 700});
    Label(*panel, "ShopPage_Gold", "Shop_GOLD", {-515, 0});
    Label(*panel, "ShopPage_Customisation", "Shop_CUSTOMISATION", {515, 0});
    shop->ShopMenu = shopMenu;
    shop->PanelScroll = panel->GetComponent<engine::RectTransform>();
    // Not "Button_Back": the customisation's back button can stand under an open shop.
    Button(*shopMenu, "Button_Back_Shop", "Interface_BACK", {-760, 460}, *shop, &game::ShopManager::OnClick_Button_Back,
           {240, 100});

    // The free-gold offer.
    auto* offer = menuRoot.AddComponent<game::FreeGoldOffer>();
    offer->MainMenu = &mainMenu;
    GameObject* freeGold = Ui(mainMenu, "Button_FreeCoinsRewardVideo", {-760, 200}, {200, 200});
    freeGold->AddComponent<engine::Image>();
    engine::Ref<game::FreeGoldOffer> ref(offer);
    freeGold->AddComponent<engine::Button>()->AddListener([ref] {
        if (game::FreeGoldOffer* o = ref.Get()) o->OnClick_Button_FreeGoldRewardVideo();
    });
    Label(*freeGold, "Button_FreeCoinsRewardVideo_Caption", "Menu_FREE_GOLD", {});
    freeGold->SetActive(false);
    offer->Button_FreeCoinsRewardVideo = freeGold;
    GameObject* popup = Screen(canvas, "Popup_ReceiveFreeGoldReward", 0.9f);
    Label(*popup, "Popup_ReceiveFreeGoldReward_Text", "Menu_FREE_GOLD_RECEIVED", {0, 100});
    Button(*popup, "Button_OK_ReceiveFreeGoldReward", "Interface_OK", {0, -150}, *offer,
           &game::FreeGoldOffer::OnClick_Button_OK_ReceiveFreeGoldReward);
    popup->SetActive(false);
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
    GameObject* padCanvas = Ui(mainMenu, "Canvas_TouchPad_ControlCamMenu", {0, 0}, {1200, 600});
    camera->Canvas_TouchPad_ControlCamMenu = padCanvas;
    camera->TouchPad_CamMenu = Ui(*padCanvas, game::MenuCamera::Name_TouchPad_CamMenu, {}, {1200, 600})
                                   ->AddComponent<engine::TouchPad>();
}

void BuildStartScreenPrivacyNotice(GameObject& canvas) {
    GameObject* root = Ui(canvas, "GDPRManager", {}, {1920, 1080});
    auto* gdpr = root->AddComponent<game::GDPRManager>();
    BuildPrivacyNotice(*root, *gdpr);
    Button(canvas, "Button_ShowPrivacyNotice", "GDPR_PRIVACY", {-800, -480}, *gdpr,
           &game::GDPRManager::ShowGDPRDialog_Intro_OstrelAnalytics, {260, 80});
}

}  // namespace content
