#include "content/templates/MatchTemplates.h"

#include "content/scenes/StageLayout.h"
#include "content/templates/MatchTemplatesParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/match/MultiplayerManager.h"
#include "game/misc/KeepAliveAcrossScenes.h"
#include "net/client/NetworkView.h"

namespace content {

namespace match_ui {

namespace ui = content::ui;

void Title(GameObject& parent, const std::string& name, std::string_view term) {
    GameObject* band = ui::Decoration(parent, name, kTitlePosition, kTitleSize, kBandColor);
    ui::Caption(*band, name + "_Text", term, {}, {kTitleSize.x - 40, kTitleSize.y * 0.8f});
}

GameObject* ManagerButton(GameObject& parent, const std::string& name, std::string_view term, Vector2 position,
                          Vector2 size, MultiplayerManager& mm, void (MultiplayerManager::*handler)(), Color color) {
    GameObject* go = ui::HandlerButton(parent, name, {}, position, size, mm, handler, color);
    if (!term.empty()) ui::Caption(*go, name + "_Caption", term, {}, {size.x - 30, size.y * 0.55f});
    return go;
}

Popup MakePopup(GameObject& canvas, const std::string& name, std::initializer_list<std::string_view> lines,
                Vector2 size) {
    GameObject* page = ui::Backdrop(canvas, name, kDimColor, false);
    GameObject* panel = ui::Decoration(*page, name + "_Panel", {}, size, kPanelColor);
    // The lines sit in the panel's upper part, above its buttons.
    float y = size.y * 0.5f - 110;
    int index = 0;
    for (std::string_view term : lines) {
        const std::string line = index == 0 ? name + "_Text" : name + "_Text" + std::to_string(index + 1);
        ui::Caption(*panel, line, term, {0, y}, {size.x - 80, 56});
        y -= 84;
        ++index;
    }
    return {page, panel};
}

GameObject* Banner(GameObject& parent, const std::string& name, std::string_view term, Vector2 position, Color band,
                   bool shown) {
    GameObject* go = ui::Decoration(parent, name, position, {1100, 170}, band, shown);
    ui::Caption(*go, name + "_Text", term, {}, {1040, 130});
    return go;
}

}  // namespace match_ui

namespace {

using engine::GameObject;

// The victory camera looks at the winner (or the loser's spot) from in front and above.
constexpr engine::Vector3 kVictoryCameraOffset{0, 4, 9};
// The game's page in the store, opened by the outdated-version popup.
constexpr const char* kStorePageUrl = "market://details?id=com.sauria.game";

// The active flag is the object's own: a child created as shown still stays invisible while a
// parent is hidden. Several screens below rely on this and appear complete as soon as their parent
// is activated.
GameObject* Child(GameObject& parent, const char* name, bool shown = true) {
    GameObject* go = parent.CreateChild(name);
    go->SetActive(shown);
    return go;
}

// The name serves both as the object's name and as the key in the stage layout. If the layout has
// no such point, the object is still made and stays at its default pose, so the manager's
// reference is filled either way. Only the yaw is taken from the layout; a spawn point can't tilt.
GameObject* SpawnPoint(GameObject& root, const StageLayout& stage, const char* name) {
    GameObject* go = Child(root, name);
    if (const StageSpawnPoint* s = stage.FindSpawnPoint(name)) {
        go->transform().SetPosition(s->position);
        go->transform().SetRotation(engine::Quaternion::Euler(0, s->yaw, 0));
    }
    return go;
}

void BuildMatchManager(GameObject& root, const StageLayout& stage) {
    auto* mm = root.AddComponent<game::MultiplayerManager>();
    // The online room's creator spars on the stage while it waits for an opponent.
    mm->UseWaitingLobbyForOnline = true;
    mm->Menu.StorePageUrl = kStorePageUrl;

    // Cameras and stage points. The fighters' set-up switches the fight camera on.
    game::MatchScreens& s = mm->Screens;
    game::MatchContext& context = mm->Context;
    game::EndOfFightScreens& end = mm->EndOfFight.Screens;
    game::MatchFadeScreens& fades = mm->Fades.Screens;
    context.PlayerCamera = Child(root, "PlayerCamera", false);
    context.PlayerCamera->AddComponent<engine::Camera>();
    context.PlayerCameraLockOn = Child(root, "PlayerCameraLockOn", false);
    context.PlayerCameraLockOn->AddComponent<engine::Camera>();
    context.SpawnPositionPlayer1 = SpawnPoint(root, stage, "SpawnPositionPlayer1");
    context.SpawnPositionPlayer2 = SpawnPoint(root, stage, "SpawnPositionPlayer2");
    end.VictoryCameraOrigin = Child(root, "VictoryCameraOrigin", false);
    GameObject* victoryCamera = Child(*end.VictoryCameraOrigin, "VictoryCamera");
    victoryCamera->transform().SetLocalPosition(kVictoryCameraOffset);
    victoryCamera->transform().LookAt(end.VictoryCameraOrigin->transform().position() + engine::Vector3{0, 1, 0});
    victoryCamera->AddComponent<engine::Camera>();

    GameObject* canvas = content::ui::Element(root, "CanvasMultiplayerMenu", {}, content::ui::kFullScreen);
    auto* canvasComponent = canvas->AddComponent<engine::Canvas>();
    canvasComponent->SetEnabled(false);  // the fight-mode menu switches it on
    s.CanvasComponent_MultiplayerMenu = canvasComponent;

    match_ui::BuildFightModeMenu(*mm, *canvas);
    match_ui::BuildFightInterface(*mm, *canvas);
    match_ui::BuildEndOfFightScreens(*mm, *canvas);
    match_ui::BuildLoadingAndLobby(*mm, *canvas);
    match_ui::BuildMenuPopups(*mm, *canvas);
    match_ui::BuildLobbyBackButton(*mm, *canvas);
    // Held by the manager's references; no flow of this game shows them.
    end.Popup_RateTheGame = content::ui::Element(*canvas, "Popup_RateTheGame", {}, match_ui::kPopupSize, false);
    end.Popup_Rematch = content::ui::Element(*canvas, "Popup_Rematch", {}, match_ui::kPopupSize, false);

    // The overlay is drawn above everything else of the match, and blocks while it shows.
    fades.FadeNoir = content::ui::Backdrop(*canvas, "FadeNoir", engine::Color::Black(), false);
}

// Until the fighter's own templates are registered: a network view to spawn with, and
// the keep-alive that the fighter's set-up gives its object.
void RegisterStandInFighter(const char* name) {
    // Leaves a template that is already registered alone, so registering the real fighters first
    // doesn't get them replaced by this bare object.
    if (engine::Templates::Has(name)) return;
    engine::Templates::Register(name, [](GameObject& root) {
        root.AddComponent<net::NetworkView>();
        root.AddComponent<game::KeepAliveAcrossScenes>();
    });
}

}  // namespace

// The builder holds its own copy of the lazy layout and asks for the stage when a manager is
// built, not here. Both fighter names get a template, so a spawn by either name finds one even if
// nothing else has registered it.
void RegisterMatchTemplates() {
    LazyStageLayout stage(game::match::kBaseScene);
    engine::Templates::Register(game::MultiplayerManager::TemplateName,
                                [stage](GameObject& root) { BuildMatchManager(root, stage.Get()); });
    RegisterStandInFighter(game::match::kPlayerTemplate);
    RegisterStandInFighter(game::match::kPlayerVariantAITemplate);
}

}  // namespace content
