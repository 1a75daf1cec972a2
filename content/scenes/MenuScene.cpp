#include "content/scenes/MenuScene.h"

#include "content/templates/AppShellTemplates.h"
#include "content/templates/ItemTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/managers/CustomisationManager.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/managers/MenuManager.h"
#include "services/Advertising.h"

namespace content {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// The advertising client's application id of the stand-in service.
constexpr const char* kAdvertisingAppId = "sauria";

GameObject* UiChild(GameObject& parent, const char* name, Vector2 position, Vector2 size) {
    GameObject* go = parent.CreateChild(name);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return go;
}

GameObject* CameraRig(const char* rigName, const char* cameraName, Vector3 cameraPosition) {
    GameObject* rig = GameObject::Create(rigName);
    GameObject* camera = rig->CreateChild(cameraName);
    camera->transform().SetLocalPosition(cameraPosition);
    // Facing the dinosaur at the rig's centre, so that the rig's turn orbits it.
    camera->transform().LookAt(rig->transform().position() + Vector3{0, 1, 0});
    camera->AddComponent<engine::Camera>();
    return rig;
}

// The dinosaur the customisation dresses, drawn with the local side's material.
void MenuDinosaur() {
    GameObject* dino = GameObject::Create("Grolk_Menu");
    auto* body = dino->AddComponent<engine::Renderer>();
    body->primitive = engine::PrimitiveKind::Capsule;
    body->SetSharedMaterial(GrolkMaterial(false));
    GameObject* hat = dino->CreateChild("Attach_Item_Hat");
    hat->transform().SetLocalPosition({0, 1.1f, 0.3f});
    hat->SetTag(game::CustomisationManager::Tag_Attach_ItemHat);
    GameObject* necklace = dino->CreateChild("Attach_Item_Necklace");
    necklace->transform().SetLocalPosition({0, 0.6f, 0.35f});
    necklace->SetTag(game::CustomisationManager::Tag_Attach_ItemNecklace);
}

void MainMenu() {
    GameObject* root = GameObject::Create("MenuManager");
    auto* menu = root->AddComponent<game::MenuManager>();
    GameObject* canvas = UiChild(*root, "Canvas_MainMenu", {}, {1920, 1080});
    canvas->AddComponent<engine::Canvas>();
    GameObject* mainMenu = UiChild(*canvas, "MainMenu", {}, {1920, 1080});
    menu->MainMenu = mainMenu;
    GameObject* top = UiChild(*mainMenu, "TopMenuGrp", {0, 460}, {1920, 160});
    menu->TopMenuGrp = top;
    menu->TopBar_Gauche = UiChild(*top, "TopBar_Gauche", {-700, 0}, {480, 140});
    auto* gold = UiChild(*top, "CurrentPlayerGold", {700, 0}, {300, 80})->AddComponent<engine::Text>();
    gold->SetText("00000");
    menu->CurrentPlayerGold = gold;
    GameObject* bottom = UiChild(*mainMenu, "BottomMenuGrp", {0, -440}, {1920, 200});
    menu->BottomMenuGrp = bottom;
    GameObject* customise = UiChild(*bottom, "Button_Customize", {-300, 0}, {360, 140});
    customise->AddComponent<engine::Image>();
    engine::Ref<game::MenuManager> ref(menu);
    customise->AddComponent<engine::Button>()->AddListener([ref] {
        if (game::MenuManager* m = ref.Get()) m->OnClick_Button_Customize();
    });
    menu->ParentCameraMenu = CameraRig("Parent Camera MENU", "Main Camera", {0, 1.5f, 6});
    GameObject* customisationRig =
        CameraRig(game::CustomisationManager::Name_Parent_Camera_Customisation, "Camera CUSTOMISATION", {0, 1.2f, 4});
    customisationRig->SetActive(false);
    menu->ParentCameraCustomisation = customisationRig;
}

}  // namespace

void RegisterMenuScene() {
    if (engine::SceneManager::HasScene("Menu")) return;
    engine::SceneManager::RegisterScene("Menu", [] {
        // A run started on the menu has had no start screen to start the advertising client.
        if (game::GlobalVariablesManager::CurrentGameState == game::GameState::None &&
            !services::Advertising::IsInitialized() && !services::Advertising::IsInitializing())
            services::Advertising::Initialize(kAdvertisingAppId);
        MenuDinosaur();
        MainMenu();
        InstantiatePersistentManagers();
        if (engine::Templates::Has("AudioManager")) engine::Instantiate("AudioManager");
    });
}

}  // namespace content
