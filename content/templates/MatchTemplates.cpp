#include "content/templates/MatchTemplates.h"

#include "content/scenes/StageLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/managers/MatchProtocol.h"
#include "game/managers/MultiplayerManager.h"
#include "game/misc/KeepAliveAcrossScenes.h"
#include "net/NetworkView.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Ref;

// Layout of the match interface on a 1920 x 1080 reference screen (anchored positions
// from the centre).
struct HealthBarLayout {
    engine::Vector2 position;
    engine::Vector2 size;
};
constexpr HealthBarLayout kLeftBar{{-520, 460}, {700, 48}};
constexpr HealthBarLayout kRightBar{{520, 460}, {700, 48}};
constexpr engine::Vector2 kNameLabelOffset{0, 44};
constexpr engine::Vector2 kConnectionStatePosition{0, -380};
// Each bar shakes sideways when it is redrawn.
constexpr engine::Vector3 kBarShake{12, 0, 0};
constexpr float kBarShakeDuration = 0.3f;

GameObject* Child(GameObject& parent, const char* name, bool shown = true) {
    GameObject* go = parent.CreateChild(name);
    go->SetActive(shown);
    return go;
}

GameObject* UiChild(GameObject& parent, const char* name, bool shown = true, engine::Vector2 position = {},
                    engine::Vector2 size = {100, 100}) {
    GameObject* go = Child(parent, name, shown);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return go;
}

engine::Text* Label(GameObject& parent, const char* name, std::string text, engine::Vector2 position = {}) {
    auto* label = UiChild(parent, name, true, position, {400, 60})->AddComponent<engine::Text>();
    label->SetText(std::move(text));
    return label;
}

engine::Image* Picture(GameObject& go, engine::Color color, std::string sprite = {}) {
    auto* image = go.AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetSprite(std::move(sprite));
    return image;
}

struct HealthBarParts {
    GameObject* bar;
    GameObject* fill;
    GameObject* damage;
    engine::Text* name;
};

HealthBarParts HealthBar(GameObject& group, const char* barName, const char* fillName, const char* damageName,
                         const char* labelName, const HealthBarLayout& layout) {
    GameObject* bar = UiChild(group, barName, true, layout.position, layout.size);
    Picture(*bar, {0.1f, 0.1f, 0.1f, 0.8f});
    auto* shake = bar->AddComponent<engine::TweenAnimation>();
    shake->animationType = engine::TweenAnimation::Type::PunchAnchorPos;
    shake->endValueV3 = kBarShake;
    shake->duration = kBarShakeDuration;
    shake->autoPlay = false;
    // The damage fill sits behind the fill and follows it after a delay.
    GameObject* damage = UiChild(*bar, damageName, true, {}, layout.size);
    Picture(*damage, {1, 0.85f, 0.2f, 1});
    GameObject* fill = UiChild(*bar, fillName, true, {}, layout.size);
    Picture(*fill, {0.85f, 0.1f, 0.1f, 1});
    engine::Text* name = Label(*bar, labelName, "", kNameLabelOffset);
    return {bar, fill, damage, name};
}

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

    // Cameras and stage points. The fighters' set-up switches the fight camera on.
    mm->PlayerCamera = Child(root, "PlayerCamera", false);
    mm->PlayerCamera->AddComponent<engine::Camera>();
    mm->PlayerCameraLockOn = Child(root, "PlayerCameraLockOn", false);
    mm->PlayerCameraLockOn->AddComponent<engine::Camera>();
    mm->SpawnPositionPlayer1 = SpawnPoint(root, stage, "SpawnPositionPlayer1");
    mm->SpawnPositionPlayer2 = SpawnPoint(root, stage, "SpawnPositionPlayer2");
    mm->VictoryCameraOrigin = Child(root, "VictoryCameraOrigin", false);

    GameObject* canvas = UiChild(root, "CanvasMultiplayerMenu", true, {}, {1920, 1080});
    auto* canvasComponent = canvas->AddComponent<engine::Canvas>();
    canvasComponent->SetEnabled(false);  // the fight-mode menu switches it on
    mm->CanvasComponent_MultiplayerMenu = canvasComponent;

    // Fight-mode selection (its screens are filled in by the menu's own set-up).
    mm->CanvasFightModeSelection = UiChild(*canvas, "CanvasFightModeSelection", false, {}, {1920, 1080});
    mm->MainMenu_ModeSelection = UiChild(*mm->CanvasFightModeSelection, "MainMenu_ModeSelection");

    // Fight interface.
    mm->InGameUI = UiChild(*canvas, "InGameUI", false, {}, {1920, 1080});
    mm->HealthBarsParentGrp = UiChild(*mm->InGameUI, "HealthBarsParentGrp", false, {}, {1920, 1080});
    HealthBarParts left = HealthBar(*mm->HealthBarsParentGrp, "HealthBar_Player1", "HealthBarFill_Player1",
                                    "HealthBarFill_Player1_Damage", "Player1_Name_Text", kLeftBar);
    HealthBarParts right = HealthBar(*mm->HealthBarsParentGrp, "HealthBar_Player2", "HealthBarFill_Player2",
                                     "HealthBarFill_Player2_Damage", "Player2_Name_Text", kRightBar);
    mm->HealthBar_Player1 = left.bar;
    mm->HealthBarFill_Player1 = left.fill;
    mm->HealthBarFill_Player1_Damage = left.damage;
    mm->Player1_Name_Text = left.name;
    mm->HealthBar_Player2 = right.bar;
    mm->HealthBarFill_Player2 = right.fill;
    mm->HealthBarFill_Player2_Damage = right.damage;
    mm->Player2_Name_Text = right.name;
    mm->TimerInGame_Text = Label(*mm->InGameUI, "TimerInGame_Text", "99", {0, 460});
    mm->IntroInGame = UiChild(*mm->InGameUI, "IntroInGame", false);
    mm->GetReady = UiChild(*mm->IntroInGame, "GetReady", false);
    mm->Fight = UiChild(*mm->IntroInGame, "Fight", false);
    mm->TimesUp = UiChild(*mm->InGameUI, "TimesUp", false);

    // End of fight: the result banners carry the punch made at the first frame.
    mm->EndGame_Screen = UiChild(*canvas, "EndGame_Screen", false, {}, {1920, 1080});
    mm->EndGame_MenuRewards = UiChild(*mm->EndGame_Screen, "EndGame_MenuRewards", false);
    mm->EndGame_Victory = UiChild(*mm->EndGame_Screen, "EndGame_Victory", false);
    mm->EndGame_Defeat = UiChild(*mm->EndGame_Screen, "EndGame_Defeat", false);
    mm->EndGame_Draw = UiChild(*mm->EndGame_Screen, "EndGame_Draw", false);

    // Loading and connection screens with their popups.
    mm->LoadingScreen = UiChild(*canvas, "LoadingScreen", false, {}, {1920, 1080});
    Picture(*mm->LoadingScreen, engine::Color::White(), "Fond_LoadingScreen");
    mm->LoadingCircle = UiChild(*canvas, "LoadingCircle", false, {0, -300}, {96, 96});
    mm->ConnectionStateParent = UiChild(*canvas, "ConnectionStateParent", false, kConnectionStatePosition, {900, 90});
    mm->ConnectionStateText = Label(*mm->ConnectionStateParent, "ConnectionStateText", "");
    mm->Button_Back_Lobby = UiChild(*canvas, "Button_Back_Lobby", false, {-860, 460}, {120, 120});
    mm->Popup_OpponentFound = UiChild(*canvas, "Popup_OpponentFound", false, {}, {900, 600});
    mm->TimerText_OpponentFound = Label(*mm->Popup_OpponentFound, "TimerText_OpponentFound", "10");
    mm->Popup_PlayerFound_Player2 = UiChild(*canvas, "Popup_PlayerFound_Player2", false, {}, {900, 600});
    mm->TimerText_OpponentFound_Player2 = Label(*mm->Popup_PlayerFound_Player2, "TimerText_OpponentFound_Player2", "10");
    mm->Popup_OpponentLeftTheMatch = UiChild(*canvas, "Popup_OpponentLeftTheMatch", false, {}, {900, 400});

    // The overlay is drawn above everything else of the match.
    mm->FadeNoir = UiChild(*canvas, "FadeNoir", false, {}, {1920, 1080});
    Picture(*mm->FadeNoir, engine::Color::Black());
}

// Until the fighter's own templates are registered: a network view to spawn with, and
// the keep-alive that the fighter's set-up gives its object.
void RegisterStandInFighter(const char* name) {
    if (engine::Templates::Has(name)) return;
    engine::Templates::Register(name, [](GameObject& root) {
        root.AddComponent<net::NetworkView>();
        root.AddComponent<game::KeepAliveAcrossScenes>();
    });
}

}  // namespace

void RegisterMatchTemplates() {
    StageLayout stage = LoadStageLayout(game::match::kBaseScene);
    engine::Templates::Register(game::MultiplayerManager::TemplateName,
                                [stage](GameObject& root) { BuildMatchManager(root, stage); });
    RegisterStandInFighter(game::match::kPlayerTemplate);
    RegisterStandInFighter(game::match::kPlayerVariantAITemplate);
}

}  // namespace content
