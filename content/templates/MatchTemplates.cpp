#include "content/templates/MatchTemplates.h"

#include "content/scenes/StageLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/localisation/Localization.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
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
constexpr engine::Vector2 kButtonSize{420, 120};
constexpr engine::Color kButtonColor{0.95f, 0.7f, 0.15f, 1};
constexpr engine::Vector2 kPopupSize{900, 500};
// The victory camera looks at the winner (or the loser's spot) from in front and above.
constexpr engine::Vector3 kVictoryCameraOffset{0, 4, 9};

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

// Captions in the language of the moment; the term itself where there is no table.
std::string Words(const char* term) {
    return engine::Localization::HasTerm(term) ? engine::Localization::GetTranslation(term) : std::string(term);
}

// A pressable button bound to one of the manager's handlers; scripts press it by name.
GameObject* ButtonChild(GameObject& parent, const char* name, const char* captionTerm, engine::Vector2 position,
                        game::MultiplayerManager& mm, void (game::MultiplayerManager::*handler)()) {
    GameObject* go = UiChild(parent, name, true, position, kButtonSize);
    Picture(*go, kButtonColor);
    Ref<game::MultiplayerManager> manager(&mm);
    go->AddComponent<engine::Button>()->AddListener([manager, handler] {
        if (game::MultiplayerManager* m = manager.Get()) (m->*handler)();
    });
    if (captionTerm) Label(*go, (std::string(name) + "_Caption").c_str(), Words(captionTerm));
    return go;
}

GameObject* Banner(GameObject& parent, const char* name, const char* term) {
    GameObject* go = UiChild(parent, name, false, {0, 120}, {900, 200});
    Label(*go, (std::string(name) + "_Text").c_str(), Words(term));
    return go;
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

// The end of a fight: result banners (their punch is made at the first frame), the
// reward choice with its two buttons, the popups of the advert roads, the next-mission
// panel and the forest series' unlock. TimesUp comes after the end screen, above it.
void BuildEndOfFightScreens(game::MultiplayerManager& mm, GameObject& canvas) {
    using M = game::MultiplayerManager;
    mm.Screens.EndGame_Screen = UiChild(canvas, "EndGame_Screen", false, {}, {1920, 1080});
    GameObject& screen = *mm.Screens.EndGame_Screen;
    mm.Screens.EndGame_Victory = Banner(screen, "EndGame_Victory", "Fight_VICTORY");
    mm.Screens.EndGame_Defeat = Banner(screen, "EndGame_Defeat", "Fight_DEFEAT");
    mm.Screens.EndGame_Draw = Banner(screen, "EndGame_Draw", "Fight_DRAW");
    for (GameObject* banner : {mm.Screens.EndGame_Victory.Get(), mm.Screens.EndGame_Defeat.Get(), mm.Screens.EndGame_Draw.Get()})
        banner->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 300});

    mm.Screens.EndGame_MenuRewards = UiChild(screen, "EndGame_MenuRewards", false, {0, -160}, {1000, 500});
    Label(*mm.Screens.EndGame_MenuRewards, "EndGame_MenuRewards_Title", Words("Rewards_TITLE"), {0, 180});
    mm.Screens.RewardUI = UiChild(*mm.Screens.EndGame_MenuRewards, "RewardUI", false, {}, {1000, 200});
    mm.Screens.Button_Reward_NormalGold = ButtonChild(*mm.Screens.RewardUI, "Button_Reward_NormalGold", "Rewards_COLLECT", {-240, 0}, mm,
                                              &M::OnClick_Button_RewardNormal);
    mm.Screens.Reward_Gold_Text = Label(*mm.Screens.Button_Reward_NormalGold, "Reward_Gold_Text", "0", {0, -80});
    mm.Screens.Button_Reward_MultipliedGold = ButtonChild(*mm.Screens.RewardUI, "Button_Reward_MultipliedGold", "Rewards_TRIPLE",
                                                  {240, 0}, mm, &M::OnClick_Button_RewardMultiplied);
    mm.Screens.Reward_MultipliedGold_Text = Label(*mm.Screens.Button_Reward_MultipliedGold, "Reward_MultipliedGold_Text", "0", {0, -80});

    mm.Screens.EndGame_MenuNext = UiChild(screen, "EndGame_MenuNext", false, {0, -160}, {1000, 300});
    ButtonChild(*mm.Screens.EndGame_MenuNext, "Button_EndGame_Next", "Rewards_NEXT_MISSION", {240, 0}, mm,
                &M::OnClick_Button_EndGame_Next);
    ButtonChild(*mm.Screens.EndGame_MenuNext, "Button_EndGame_MainMenu", "Rewards_MAIN_MENU", {-240, 0}, mm,
                &M::OnClick_Button_EndGame_MainMenu);

    mm.Screens.EndGame_UnlockSeries = UiChild(screen, "EndGame_UnlockSeries", false, {0, -100}, kPopupSize);
    mm.Screens.EndGame_UnlockSeries->AddComponent<engine::CanvasGroup>();
    Label(*mm.Screens.EndGame_UnlockSeries, "EndGame_UnlockSeries_Text", Words("GameMode_FOREST_SERIES_UNLOCKED"), {0, 180});
    mm.Screens.EndGame_Unlock_Forest_Button = UiChild(*mm.Screens.EndGame_UnlockSeries, "EndGame_Unlock_Forest_Button", false, {},
                                              {300, 300});
    mm.Screens.EndGame_Unlock_Forest_CadreImage = UiChild(*mm.Screens.EndGame_Unlock_Forest_Button, "EndGame_Unlock_Forest_CadreImage",
                                                  true, {}, {300, 300});
    Picture(*mm.Screens.EndGame_Unlock_Forest_CadreImage, {0.4f, 0.4f, 0.4f, 1}, "Fond_Forest");
    mm.Screens.EndGame_Unlock_Forest_Lock = UiChild(*mm.Screens.EndGame_Unlock_Forest_Button, "EndGame_Unlock_Forest_Lock", true, {},
                                            {120, 120});
    Picture(*mm.Screens.EndGame_Unlock_Forest_Lock, engine::Color::White(), "Lock");

    mm.Screens.Popup_ErrorRewardVideoNoInternet = UiChild(screen, "Popup_ErrorRewardVideoNoInternet", false, {}, kPopupSize);
    Picture(*mm.Screens.Popup_ErrorRewardVideoNoInternet, {0.1f, 0.1f, 0.1f, 0.95f});
    Label(*mm.Screens.Popup_ErrorRewardVideoNoInternet, "Popup_ErrorRewardVideoNoInternet_Text", Words("Popup_NO_ADVERT"),
          {0, 80});
    ButtonChild(*mm.Screens.Popup_ErrorRewardVideoNoInternet, "Button_OK_RewardVideoErrorConnection", "Interface_OK", {0, -150},
                mm, &M::OnClick_Button_OK_RewardVideoErrorConnection);

    mm.Screens.Popup_ReceiveReward = UiChild(screen, "Popup_ReceiveReward", false, {}, kPopupSize);
    Picture(*mm.Screens.Popup_ReceiveReward, {0.1f, 0.1f, 0.1f, 0.95f});
    Label(*mm.Screens.Popup_ReceiveReward, "Popup_ReceiveReward_Text", Words("Rewards_RECEIVED"), {0, 80});
    mm.Screens.Popup_ReceiveReward_AmountReward = Label(*mm.Screens.Popup_ReceiveReward, "Popup_ReceiveReward_AmountReward", "0");

    // Held by the manager's references; no flow of this game shows them.
    mm.Screens.Popup_RateTheGame = UiChild(canvas, "Popup_RateTheGame", false, {}, kPopupSize);
    mm.Screens.Popup_Rematch = UiChild(canvas, "Popup_Rematch", false, {}, kPopupSize);

    mm.Screens.TimesUp = Banner(canvas, "TimesUp", "Fight_TIMES_UP");
}

void BuildMatchManager(GameObject& root, const StageLayout& stage) {
    auto* mm = root.AddComponent<game::MultiplayerManager>();
    // The online room's creator spars on the stage while it waits for an opponent.
    mm->UseWaitingLobbyForOnline = true;

    // Cameras and stage points. The fighters' set-up switches the fight camera on.
    mm->Screens.PlayerCamera = Child(root, "PlayerCamera", false);
    mm->Screens.PlayerCamera->AddComponent<engine::Camera>();
    mm->Screens.PlayerCameraLockOn = Child(root, "PlayerCameraLockOn", false);
    mm->Screens.PlayerCameraLockOn->AddComponent<engine::Camera>();
    mm->Screens.SpawnPositionPlayer1 = SpawnPoint(root, stage, "SpawnPositionPlayer1");
    mm->Screens.SpawnPositionPlayer2 = SpawnPoint(root, stage, "SpawnPositionPlayer2");
    mm->Screens.VictoryCameraOrigin = Child(root, "VictoryCameraOrigin", false);
    GameObject* victoryCamera = Child(*mm->Screens.VictoryCameraOrigin, "VictoryCamera");
    victoryCamera->transform().SetLocalPosition(kVictoryCameraOffset);
    victoryCamera->transform().LookAt(mm->Screens.VictoryCameraOrigin->transform().position() + engine::Vector3{0, 1, 0});
    victoryCamera->AddComponent<engine::Camera>();

    GameObject* canvas = UiChild(root, "CanvasMultiplayerMenu", true, {}, {1920, 1080});
    auto* canvasComponent = canvas->AddComponent<engine::Canvas>();
    canvasComponent->SetEnabled(false);  // the fight-mode menu switches it on
    mm->Screens.CanvasComponent_MultiplayerMenu = canvasComponent;

    // Fight-mode selection (its screens are filled in by the menu's own set-up).
    mm->Screens.CanvasFightModeSelection = UiChild(*canvas, "CanvasFightModeSelection", false, {}, {1920, 1080});
    mm->Screens.MainMenu_ModeSelection = UiChild(*mm->Screens.CanvasFightModeSelection, "MainMenu_ModeSelection");

    // Fight interface.
    mm->Screens.InGameUI = UiChild(*canvas, "InGameUI", false, {}, {1920, 1080});
    mm->Screens.HealthBarsParentGrp = UiChild(*mm->Screens.InGameUI, "HealthBarsParentGrp", false, {}, {1920, 1080});
    HealthBarParts left = HealthBar(*mm->Screens.HealthBarsParentGrp, "HealthBar_Player1", "HealthBarFill_Player1",
                                    "HealthBarFill_Player1_Damage", "Player1_Name_Text", kLeftBar);
    HealthBarParts right = HealthBar(*mm->Screens.HealthBarsParentGrp, "HealthBar_Player2", "HealthBarFill_Player2",
                                     "HealthBarFill_Player2_Damage", "Player2_Name_Text", kRightBar);
    mm->Screens.HealthBar_Player1 = left.bar;
    mm->Screens.HealthBarFill_Player1 = left.fill;
    mm->Screens.HealthBarFill_Player1_Damage = left.damage;
    mm->Screens.Player1_Name_Text = left.name;
    mm->Screens.HealthBar_Player2 = right.bar;
    mm->Screens.HealthBarFill_Player2 = right.fill;
    mm->Screens.HealthBarFill_Player2_Damage = right.damage;
    mm->Screens.Player2_Name_Text = right.name;
    mm->Screens.TimerInGame_Text = Label(*mm->Screens.InGameUI, "TimerInGame_Text", "99", {0, 460});
    mm->Screens.IntroInGame = UiChild(*mm->Screens.InGameUI, "IntroInGame", false, {}, {1920, 1080});
    mm->Screens.GetReady = Banner(*mm->Screens.IntroInGame, "GetReady", "Fight_GET_READY");
    mm->Screens.Fight = Banner(*mm->Screens.IntroInGame, "Fight", "Fight_FIGHT");

    BuildEndOfFightScreens(*mm, *canvas);

    // Loading and connection screens with their popups.
    mm->Screens.LoadingScreen = UiChild(*canvas, "LoadingScreen", false, {}, {1920, 1080});
    Picture(*mm->Screens.LoadingScreen, engine::Color::White(), "Fond_LoadingScreen");
    mm->Screens.LoadingCircle = UiChild(*canvas, "LoadingCircle", false, {0, -300}, {96, 96});
    mm->Screens.ConnectionStateParent = UiChild(*canvas, "ConnectionStateParent", false, kConnectionStatePosition, {900, 90});
    mm->Screens.ConnectionStateText = Label(*mm->Screens.ConnectionStateParent, "ConnectionStateText", "");
    // The online lobby's popups: the master decides on the player who entered; the
    // joiner waits for that decision and may go back.
    using M = game::MultiplayerManager;
    mm->Screens.Popup_OpponentFound = UiChild(*canvas, "Popup_OpponentFound", false, {}, {900, 600});
    Picture(*mm->Screens.Popup_OpponentFound, {0.1f, 0.1f, 0.1f, 0.95f});
    Label(*mm->Screens.Popup_OpponentFound, "Popup_OpponentFound_Text", Words("Lobby_OPPONENT_FOUND"), {0, 200});
    mm->Screens.TimerText_OpponentFound = Label(*mm->Screens.Popup_OpponentFound, "TimerText_OpponentFound", "10", {0, 60});
    ButtonChild(*mm->Screens.Popup_OpponentFound, "Button_Accept", "Interface_ACCEPT", {-240, -180}, *mm,
                &M::OnClick_Button_Accept);
    ButtonChild(*mm->Screens.Popup_OpponentFound, "Button_Refuse", "Interface_REFUSE", {240, -180}, *mm,
                &M::OnClick_Button_Refuse);
    mm->Screens.Popup_PlayerFound_Player2 = UiChild(*canvas, "Popup_PlayerFound_Player2", false, {}, {900, 600});
    Picture(*mm->Screens.Popup_PlayerFound_Player2, {0.1f, 0.1f, 0.1f, 0.95f});
    Label(*mm->Screens.Popup_PlayerFound_Player2, "Popup_PlayerFound_Player2_Text", Words("Lobby_WAITING_FOR_OPPONENT"),
          {0, 200});
    mm->Screens.TimerText_OpponentFound_Player2 = Label(*mm->Screens.Popup_PlayerFound_Player2, "TimerText_OpponentFound_Player2", "10", {0, 60});
    // Above the joiner's popup, so that it stays pressable.
    mm->Screens.Button_Back_Lobby = ButtonChild(*canvas, "Button_Back_Lobby", "Interface_BACK", {-760, 440}, *mm,
                                                &M::OnClick_Button_Back_Lobby);
    mm->Screens.Button_Back_Lobby->SetActive(false);
    mm->Screens.Popup_OpponentLeftTheMatch = UiChild(*canvas, "Popup_OpponentLeftTheMatch", false, {}, {900, 400});
    Label(*mm->Screens.Popup_OpponentLeftTheMatch, "Popup_OpponentLeftTheMatch_Text", Words("Lobby_OPPONENT_LEFT"));

    // The overlay is drawn above everything else of the match.
    mm->Screens.FadeNoir = UiChild(*canvas, "FadeNoir", false, {}, {1920, 1080});
    Picture(*mm->Screens.FadeNoir, engine::Color::Black());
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
