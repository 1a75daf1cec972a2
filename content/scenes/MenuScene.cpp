#include "content/scenes/MenuScene.h"

#include <string>

#include "content/templates/AppShellTemplates.h"
#include "content/templates/FighterTemplates.h"
#include "content/templates/ItemTemplates.h"
#include "content/templates/ShellLook.h"
#include "content/templates/ShellMenusTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/items/MenuDinosaur.h"
#include "game/items/CustomisationManager.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/managers/AdmobManager.h"
#include "game/menus/MenuManager.h"
#include "game/managers/PlayerDataManager.h"

namespace content {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// The fighters' dinosaur at their size (the window draws its details unscaled), drawn
// with the local side's material; the customisation dresses it (MenuDinosaur), and
// the menu and customisation cameras frame it.
void MenuDinosaur() {
    GameObject* dino = GameObject::Create("Grolk_Menu");
    DinosaurModel model = BuildDinosaurModel(*dino, false);
    auto* menuDinosaur = dino->AddComponent<game::MenuDinosaur>();
    menuDinosaur->Model = model.root;
    menuDinosaur->Attach_Item_Hat = model.hatAttach;
    menuDinosaur->Attach_Item_Necklace = model.necklaceAttach;
}

// The left of the top bar: the avatar that opens the profile, the name, the level and
// its experience bar; and, at the right end, the options button, which goes with it
// while another screen holds the menu lock.
void TopBar(GameObject& top, game::MenuManager& menu) {
    using M = game::MenuManager;
    GameObject* bar = ui::Decoration(top, "TopBar_Gauche", {-520, 0}, {840, 140}, {0, 0, 0, 0.35f});
    menu.TopBar_Gauche = bar;
    GameObject* avatar = ui::HandlerButton(*bar, "Profile_Avatar", "Menu_PROFILE", {-325, 0}, {170, 130}, menu,
                                           &M::OnClick_Profile_Avatar);
    shell::FitCaption(*avatar, 44);
    menu.CurrentPlayerNameText = ui::Label(*bar, "CurrentPlayerNameText", "Player", {40, 28}, {500, 56});
    shell::Line(*bar, "CurrentPlayerLevel_Label", "Interface_LEVEL", {-110, -32}, 180, 40);
    menu.CurrentPlayerLevel = ui::Label(*bar, "CurrentPlayerLevel", "01", {20, -32}, {80, 44});
    ui::Decoration(*bar, "CurrentPlayerExpBar_Track", {200, -32}, {250, 26}, {0, 0, 0, 0.6f});
    GameObject* exp = ui::Element(*bar, "CurrentPlayerExpBar", {200, -32}, {240, 18});
    menu.CurrentPlayerExpBar = ui::Picture(*exp, {0.35f, 0.8f, 1, 1});
    // At x 860 on the screen.
    GameObject* options = ui::HandlerButton(*bar, "Button_Options", "Menu_OPTIONS", {1380, 0}, {170, 130}, menu,
                                            &M::OnClick_Button_Options, shell::kSecondary);
    shell::FitCaption(*options, 44);
    menu.Button_Options = options;
}

// The gold display, which stays while the customisation is open.
void GoldDisplay(GameObject& top, game::MenuManager& menu) {
    GameObject* gold = ui::Decoration(top, "GoldDisplay", {560, 0}, {360, 100}, {0, 0, 0, 0.35f});
    ui::Decoration(*gold, "GoldDisplay_Coin", {-130, 0}, {60, 60}, shell::kGoldColor);
    menu.CurrentPlayerGold = ui::Label(*gold, "CurrentPlayerGold", "00000", {40, 0}, {240, 64});
    menu.CurrentPlayerGold->SetColor(engine::Color::White());
}

void ProfileMenu(GameObject& canvas, game::MenuManager& menu) {
    using M = game::MenuManager;
    GameObject* profile = shell::ModalPage(canvas, "ProfileMenu", {1100, 660}, false);
    shell::Title(*profile, "ProfileMenu_Title", "Menu_PROFILE", {0, 240}, 1000);
    shell::Line(*profile, "ProfileMenu_Text", "Menu_ENTER_YOUR_NAME", {0, 130}, 1000);
    auto* input =
        ui::Element(*profile, "InputField_PlayerName", {0, 20}, {800, 100})->AddComponent<engine::InputField>();
    input->SetCharacterLimit(static_cast<int>(game::PlayerDataManager::MaxPlayerNameLength));
    menu.InputField_PlayerName = input;
    shell::Button(*profile, "Profile_Cancel", "Interface_CANCEL", {-230, -190}, {400, 110}, menu,
                  &M::OnClick_Profile_Cancel, shell::kSecondary);
    shell::Button(*profile, "Profile_Confirm", "Interface_CONFIRM", {230, -190}, {400, 110}, menu,
                  &M::OnClick_Profile_Confirm);
    menu.ProfileMenu = profile;
}

void MainMenu() {
    using M = game::MenuManager;
    GameObject* root = GameObject::Create("MenuManager");
    auto* menu = root->AddComponent<M>();
    GameObject* canvas = ui::RootCanvas(*root, "Canvas_MainMenu");
    GameObject* mainMenu = ui::Element(*canvas, "MainMenu", {}, ui::kFullScreen);
    menu->MainMenu = mainMenu;

    GameObject* top = ui::Element(*mainMenu, "TopMenuGrp", {0, 460}, {1920, 140});
    menu->TopMenuGrp = top;
    TopBar(*top, *menu);
    GoldDisplay(*top, *menu);

    GameObject* bottom = ui::Element(*mainMenu, "BottomMenuGrp", {0, -420}, {1920, 220});
    menu->BottomMenuGrp = bottom;
    shell::Button(*bottom, "Button_Customize", "Menu_CUSTOMISATION", {-540, 0}, {440, 150}, *menu,
                  &M::OnClick_Button_Customize, shell::kPrimary, 60);
    shell::Button(*bottom, "Button_FIGHT", "Menu_PLAY", {0, 10}, {480, 180}, *menu, &M::OnClick_Button_FIGHT,
                  shell::kPrimary, 90);
    shell::Button(*bottom, "Button_Shop", "Menu_SHOP", {540, 0}, {440, 150}, *menu, &M::OnClick_Button_Shop,
                  shell::kPrimary, 60);

    ProfileMenu(*canvas, *menu);
    BuildMainMenuParts(*root, *canvas, *mainMenu, *bottom);

    // Hidden until the menu manager shows it (from the start screen, or at the end of
    // the way back from a fight).
    mainMenu->SetActive(false);
}

}  // namespace

void InstantiateStartUpManagers() {
    auto* admob = GameObject::Create("AdmobManager")->AddComponent<game::AdmobManager>();
    admob->AppId = kAdvertisingAppId;
    InstantiatePersistentManagers();
    // These two are optional: a name with no registered template is skipped.
    for (const char* name : {"FadeManager", "AudioManager"})
        if (engine::Templates::Has(name)) engine::Instantiate(name);
}

void RegisterMenuScene() {
    // Makes a second registration do nothing.
    if (engine::SceneManager::HasScene("Menu")) return;
    // The builder captures nothing and looks up templates and translations when it runs, so they
    // may be registered after this call.
    engine::SceneManager::RegisterScene("Menu", [] {
        // A run started on the menu has had no start screen: its managers come here.
        InstantiateStartUpManagers();
        MenuDinosaur();
        MainMenu();
    });
}

}  // namespace content
