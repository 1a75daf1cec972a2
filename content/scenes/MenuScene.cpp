#include "content/scenes/MenuScene.h"

#include <string>

#include "content/templates/AppShellTemplates.h"
#include "content/templates/FighterTemplates.h"
#include "content/templates/ItemTemplates.h"
#include "content/templates/ShellMenusTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/localisation/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/items/MenuDinosaur.h"
#include "game/managers/CustomisationManager.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/managers/AdmobManager.h"
#include "game/managers/MenuManager.h"
#include "game/managers/PlayerDataManager.h"

namespace content {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

GameObject* UiChild(GameObject& parent, const char* name, Vector2 position, Vector2 size) {
    GameObject* go = parent.CreateChild(name);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return go;
}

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

template <class Handler>
GameObject* MenuButton(GameObject& parent, const char* name, const char* term, Vector2 position, Vector2 size,
                       game::MenuManager& menu, Handler handler) {
    GameObject* go = UiChild(parent, name, position, size);
    go->AddComponent<engine::Image>();
    engine::Ref<game::MenuManager> ref(&menu);
    go->AddComponent<engine::Button>()->AddListener([ref, handler] {
        if (game::MenuManager* m = ref.Get()) (m->*handler)();
    });
    if (term) {
        auto* caption = UiChild(*go, (std::string(name) + "_Caption").c_str(), {}, size)->AddComponent<engine::Text>();
        caption->SetText(engine::Localization::HasTerm(term) ? engine::Localization::GetTranslation(term) : term);
    }
    return go;
}

engine::Text* MenuLabel(GameObject& parent, const char* name, const char* text, Vector2 position) {
    auto* label = UiChild(parent, name, position, {300, 80})->AddComponent<engine::Text>();
    label->SetText(text);
    return label;
}

void MainMenu() {
    using M = game::MenuManager;
    GameObject* root = GameObject::Create("MenuManager");
    auto* menu = root->AddComponent<M>();
    GameObject* canvas = UiChild(*root, "Canvas_MainMenu", {}, {1920, 1080});
    canvas->AddComponent<engine::Canvas>();
    GameObject* mainMenu = UiChild(*canvas, "MainMenu", {}, {1920, 1080});
    menu->MainMenu = mainMenu;

    GameObject* top = UiChild(*mainMenu, "TopMenuGrp", {0, 460}, {1920, 160});
    menu->TopMenuGrp = top;
    GameObject* bar = UiChild(*top, "TopBar_Gauche", {-700, 0}, {480, 140});
    menu->TopBar_Gauche = bar;
    MenuButton(*bar, "Profile_Avatar", nullptr, {-180, 0}, {120, 120}, *menu, &M::OnClick_Profile_Avatar);
    menu->CurrentPlayerNameText = MenuLabel(*bar, "CurrentPlayerNameText", "Player", {40, 30});
    menu->CurrentPlayerLevel = MenuLabel(*bar, "CurrentPlayerLevel", "01", {40, -30});
    GameObject* exp = UiChild(*bar, "CurrentPlayerExpBar", {120, -30}, {200, 20});
    menu->CurrentPlayerExpBar = exp->AddComponent<engine::Image>();
    menu->CurrentPlayerGold = MenuLabel(*top, "CurrentPlayerGold", "00000", {600, 0});
    menu->Button_Options = MenuButton(*top, "Button_Options", nullptr, {860, 0}, {120, 120}, *menu, &M::OnClick_Button_Options);

    GameObject* bottom = UiChild(*mainMenu, "BottomMenuGrp", {0, -440}, {1920, 200});
    menu->BottomMenuGrp = bottom;
    MenuButton(*bottom, "Button_Customize", "Menu_CUSTOMISATION", {-500, 0}, {360, 140}, *menu, &M::OnClick_Button_Customize);
    MenuButton(*bottom, "Button_FIGHT", "Menu_PLAY", {0, 0}, {420, 160}, *menu, &M::OnClick_Button_FIGHT);
    MenuButton(*bottom, "Button_Shop", "Menu_SHOP", {500, 0}, {360, 140}, *menu, &M::OnClick_Button_Shop);

    GameObject* profile = UiChild(*canvas, "ProfileMenu", {}, {1920, 1080});
    MenuLabel(*profile, "ProfileMenu_Title", engine::Localization::GetTranslation("Menu_ENTER_YOUR_NAME").c_str(), {0, 200});
    auto* input = UiChild(*profile, "InputField_PlayerName", {0, 60}, {700, 100})->AddComponent<engine::InputField>();
    input->SetCharacterLimit(static_cast<int>(game::PlayerDataManager::MaxPlayerNameLength));
    menu->InputField_PlayerName = input;
    MenuButton(*profile, "Profile_Cancel", "Interface_CANCEL", {-240, -160}, {360, 120}, *menu, &M::OnClick_Profile_Cancel);
    MenuButton(*profile, "Profile_Confirm", "Interface_CONFIRM", {240, -160}, {360, 120}, *menu, &M::OnClick_Profile_Confirm);
    profile->SetActive(false);
    menu->ProfileMenu = profile;
    BuildMainMenuParts(*root, *canvas, *mainMenu);

    // Hidden until the menu manager shows it (from the start screen, or at the end of
    // the way back from a fight).
    mainMenu->SetActive(false);
}

}  // namespace

void InstantiateStartUpManagers() {
    auto* admob = GameObject::Create("AdmobManager")->AddComponent<game::AdmobManager>();
    admob->AppId = kAdvertisingAppId;
    InstantiatePersistentManagers();
    for (const char* name : {"FadeManager", "AudioManager"})
        if (engine::Templates::Has(name)) engine::Instantiate(name);
}

void RegisterMenuScene() {
    if (engine::SceneManager::HasScene("Menu")) return;
    engine::SceneManager::RegisterScene("Menu", [] {
        // A run started on the menu has had no start screen: its managers come here.
        InstantiateStartUpManagers();
        MenuDinosaur();
        MainMenu();
    });
}

}  // namespace content
