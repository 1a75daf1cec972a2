// Creation, first frame, teardown and the shared state of the match manager.
#include "game/managers/MultiplayerManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/localisation/Localization.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "game/managers/MenuManager.h"
#include "game/managers/CustomisationManager.h"
#include "game/managers/ManagerInstance.h"
#include "game/managers/MatchProtocol.h"
#include "net/NetworkClient.h"
#include "net/NetworkView.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

template <class T>
engine::Ref<T> ComponentOf(const engine::Ref<engine::GameObject>& object) {
    return object ? engine::Ref<T>(object->GetComponent<T>()) : engine::Ref<T>();
}

// The result banners' punch: kept after completion so that it can be rewound and
// replayed for every fight.
engine::Tween MakeResultPunch(const engine::Ref<engine::GameObject>& banner) {
    if (!banner) return {};
    engine::Tween t = engine::DOPunchScale(banner->transform(), engine::Vector3::One(), 1.5f, 1, 1);
    t.SetEase(engine::Ease::OutQuad).SetAutoKill(false);
    t.Pause();
    return t;
}

}  // namespace

void MultiplayerManager::Awake() {
    bool first = ClaimInstance(instance, *this, DuplicateRemoval::WholeObject, true);
    // A duplicate still caches what it looks up; its object goes at the end of the frame.
    if (first) {
        auto* view = gameObject().GetComponent<net::NetworkView>();
        if (!view) view = gameObject().AddComponent<net::NetworkView>();
        view->SetViewID(match::kMatchManagerViewId);
        RegisterRemoteCalls();
        BindOperations();
    }
    Screens.FadeNoirImage = ComponentOf<engine::Image>(Screens.FadeNoir);
    if (Screens.PanelScrollChallenges)
        Screens.PanelButtonsChallenges_OriginalPosition = Screens.PanelScrollChallenges->transform().position();
    if (auto rect = ComponentOf<engine::RectTransform>(Screens.PanelScrollMissions))
        Screens.PanelScrollMissions_Rect = rect->rect();
}

void MultiplayerManager::OnEnable() {
    // A duplicate never registers: it is only waiting for its removal.
    if (instance.Get() != this) return;
    NetworkBehaviourCallbacks::OnEnable();
    if (isSetUp_) SubscribeSceneLoaded();
}

void MultiplayerManager::Start() {
    if (instance.Get() != this) return;
    SetUpOnce(true);
}

void MultiplayerManager::SetUpOnce(bool fromFirstFrame) {
    if (isSetUp_) return;
    isSetUp_ = true;
    GameVersion = engine::Application::Version();

    // The left bar and the first label belong to the device's own fighter.
    GVM::SpawnPositionPlayer1 = Screens.SpawnPositionPlayer1;
    GVM::SpawnPositionPlayer2 = Screens.SpawnPositionPlayer2;
    GVM::HealthBarFillAmount_LEFT = ComponentOf<engine::Image>(Screens.HealthBarFill_Player1);
    GVM::HealthBarFillAmount_RIGHT = ComponentOf<engine::Image>(Screens.HealthBarFill_Player2);
    GVM::HealthBarFillAmount_LEFT_Damage = ComponentOf<engine::Image>(Screens.HealthBarFill_Player1_Damage);
    GVM::HealthBarFillAmount_RIGHT_Damage = ComponentOf<engine::Image>(Screens.HealthBarFill_Player2_Damage);
    GVM::HealthBar_Player1 = Screens.HealthBar_Player1;
    GVM::HealthBar_Player2 = Screens.HealthBar_Player2;
    GVM::Player1_Name_Text = Screens.Player1_Name_Text;
    GVM::Player2_Name_Text = Screens.Player2_Name_Text;

    Tween_Victory = MakeResultPunch(Screens.EndGame_Victory);
    Tween_Defeat = MakeResultPunch(Screens.EndGame_Defeat);
    Tween_Draw = MakeResultPunch(Screens.EndGame_Draw);

    if (auto rect = ComponentOf<engine::RectTransform>(Screens.ConnectionStateParent))
        Screens.OriginalConnectionStateParentAnchoredPosition = rect->anchoredPosition();

    // The missions of both series are set up here, desert then forest, each with
    // CurrentSeries naming it; the menu then opens on the desert series.
    GVM::CurrentSeries = Series::Desert_Series;
    InitializeMissions(Series::Desert_Series);
    GVM::CurrentSeries = Series::Forest_Series;
    InitializeMissions(Series::Forest_Series);
    Screens.Shake_LEFT_HealthBar = ComponentOf<engine::TweenAnimation>(Screens.HealthBar_Player1);
    Screens.Shake_RIGHT_HealthBar = ComponentOf<engine::TweenAnimation>(Screens.HealthBar_Player2);
    GVM::CurrentSeries = Series::Desert_Series;

    SubscribeSceneLoaded();
    InitializeMultiplayerMenu();
    InitializeChallenges();

    // The developer shortcut presses the fight button, unless a press already opened the menu.
    if (isDebugModeGoFastFromMenu && fromFirstFrame) {
        if (MenuManager* menu = MenuManager::instance.Get())
            menu->OnClick_Button_FIGHT();
        else
            engine::LogWarning("Match: no main menu whose fight button the developer shortcut could press");
    }

    if (!engine::SceneManager::IsSceneLoaded(match::kMenuBackdropScene))
        engine::SceneManager::LoadScene(match::kMenuBackdropScene, engine::LoadSceneMode::Additive);
}

void MultiplayerManager::OnDisable() {
    NetworkBehaviourCallbacks::OnDisable();
    UnsubscribeSceneLoaded();
    Tween_Victory.Kill();
    Tween_Defeat.Kill();
    Tween_Draw.Kill();
}

void MultiplayerManager::SubscribeSceneLoaded() {
    if (sceneLoadedListener_ != 0) return;
    sceneLoadedListener_ = engine::SceneManager::AddSceneLoadedListener(
        [this](engine::Scene scene, engine::LoadSceneMode mode) { onSceneLoaded(std::move(scene), mode); });
}

void MultiplayerManager::UnsubscribeSceneLoaded() {
    if (sceneLoadedListener_ == 0) return;
    engine::SceneManager::RemoveSceneLoadedListener(sceneLoadedListener_);
    sceneLoadedListener_ = 0;
}

bool MultiplayerManager::SetPhase(MatchPhase next) {
    if (next == phase_) return true;
    if (!IsAllowedPhaseChange(phase_, next)) {
        engine::LogError(std::string("Match phase: ") + ToString(phase_) + " cannot go back to " + ToString(next));
        return false;
    }
    engine::Log(std::string("Match phase: ") + ToString(phase_) + " -> " + ToString(next));
    phase_ = next;
    return true;
}

void MultiplayerManager::ResetMultiplayerParameters() {
    // A hit from now on waits for the sides of the next fight.
    SetPhase(MatchPhase::Idle);
    Round = {};
    // The fight start then waits for freshly loaded items every time; a dressing still
    // under way for an earlier fight no longer counts.
    if (CustomisationManager* items = CustomisationManager::instance.Get()) {
        items->ResetCountItemsFinishedLoadingItems_LocalPlayer();
        items->ResetCountItemsFinishedLoadingItems_OtherPlayer();
    }
    Book.ResetGuards();
}

// Operations run by name after a delay.
void MultiplayerManager::BindOperations() {
    BindOperation("RegenPlayer1Master_ToFullLife_InLobby", [this] { RegenPlayer1Master_ToFullLife_InLobby(); });
    BindOperation("RegenPlayer2AI_ToFullLife_InLobby", [this] { RegenPlayer2AI_ToFullLife_InLobby(); });
    BindOperation("Delayed_JoinRandomOrCreateRoom", [this] { Delayed_JoinRandomOrCreateRoom(); });
    BindOperation("DelayedActionsAfter_ClickOnRewardNormal", [this] { DelayedActionsAfter_ClickOnRewardNormal(); });
    BindOperation("DelayedActionsAfter_ClickOnRewardMultiplied",
                  [this] { DelayedActionsAfter_ClickOnRewardMultiplied(); });
    BindOperation("ShowPopup_ChallengeCompletedReward", [this] { ShowPopup_ChallengeCompletedReward(); });
}

void MultiplayerManager::InitializeDebugPlayerProperties() {
    if (isDebugPlayerNameAndAvatar) GVM::PlayerName = "Player ANDROID";
}

net::NetworkClient& MultiplayerManager::Client() const {
    if (net::NetworkView* view = networkView())
        if (net::NetworkClient* client = view->Client()) return *client;
    return net::NetworkClient::Default();
}

bool MultiplayerManager::IsMasterClient() const { return Client().IsMasterClient(); }

void MultiplayerManager::SetConnectionState(const char* term) { ShowTerm(Screens.ConnectionStateText, term); }

void MultiplayerManager::ShowTerm(const engine::Ref<engine::Text>& label, const char* term) {
    engine::Text* text = label.Get();
    if (!text) return;
    if (auto* localized = text->gameObject().GetComponent<engine::LocalizedText>())
        localized->SetTerm(term);
    else
        text->SetText(engine::Localization::GetTranslation(term));
}

void MultiplayerManager::SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace game
