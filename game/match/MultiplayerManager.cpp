// Creation, first frame, teardown, the phase, the opening of the fight-mode menu and the
// disconnection that ends every match.
#include "game/match/MultiplayerManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/interfaces/Installed.h"
#include "game/items/CustomisationManager.h"
#include "game/managers/ManagerInstance.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/interfaces/IMainMenu.h"
#include "game/match/MatchUi.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerManager.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;
using match::ComponentOf;
using match::SetShown;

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
        Installed<IFightReports>::Install(*this, *this);
        Installed<IMatch>::Install(*this, *this);
    }
    Fades.Screens.FadeNoirImage = ComponentOf<engine::Image>(Fades.Screens.FadeNoir);
    if (ChallengeBoard.Screens.PanelScrollChallenges)
        ChallengeBoard.Screens.PanelButtonsChallenges_OriginalPosition =
            ChallengeBoard.Screens.PanelScrollChallenges->transform().position();
    if (auto rect = ComponentOf<engine::RectTransform>(Missions.Screens.PanelScrollMissions))
        Missions.Screens.PanelScrollMissions_Rect = rect->rect();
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
    const FightBarScreens& bars = Fight.Screens;
    Context.HealthBarFillAmount_LEFT = ComponentOf<engine::Image>(bars.HealthBarFill_Player1);
    Context.HealthBarFillAmount_RIGHT = ComponentOf<engine::Image>(bars.HealthBarFill_Player2);
    Context.HealthBarFillAmount_LEFT_Damage = ComponentOf<engine::Image>(bars.HealthBarFill_Player1_Damage);
    Context.HealthBarFillAmount_RIGHT_Damage = ComponentOf<engine::Image>(bars.HealthBarFill_Player2_Damage);
    GVM::SetSpawnPositionPlayer1(Context.SpawnPositionPlayer1);
    GVM::SetSpawnPositionPlayer2(Context.SpawnPositionPlayer2);
    GVM::SetHealthBarFillAmount_LEFT(Context.HealthBarFillAmount_LEFT);
    GVM::SetHealthBarFillAmount_RIGHT(Context.HealthBarFillAmount_RIGHT);
    GVM::SetHealthBarFillAmount_LEFT_Damage(Context.HealthBarFillAmount_LEFT_Damage);
    GVM::SetHealthBarFillAmount_RIGHT_Damage(Context.HealthBarFillAmount_RIGHT_Damage);
    GVM::SetHealthBar_Player1(bars.HealthBar_Player1);
    GVM::SetHealthBar_Player2(bars.HealthBar_Player2);
    GVM::SetPlayer1_Name_Text(bars.Player1_Name_Text);
    GVM::SetPlayer2_Name_Text(bars.Player2_Name_Text);

    EndOfFight.MakeResultPunches();

    if (auto rect = ComponentOf<engine::RectTransform>(Screens.ConnectionStateParent))
        Screens.OriginalConnectionStateParentAnchoredPosition = rect->anchoredPosition();

    // The missions of both series are set up here, desert then forest, each with
    // CurrentSeries naming it; the menu then opens on the desert series.
    GVM::SetCurrentSeries(Series::Desert_Series);
    Missions.InitializeMissions(Series::Desert_Series);
    GVM::SetCurrentSeries(Series::Forest_Series);
    Missions.InitializeMissions(Series::Forest_Series);
    Fight.Screens.Shake_LEFT_HealthBar = ComponentOf<engine::TweenAnimation>(bars.HealthBar_Player1);
    Fight.Screens.Shake_RIGHT_HealthBar = ComponentOf<engine::TweenAnimation>(bars.HealthBar_Player2);
    GVM::SetCurrentSeries(Series::Desert_Series);

    SubscribeSceneLoaded();
    InitializeMultiplayerMenu();
    ChallengeBoard.InitializeChallenges();

    // The developer shortcut presses the fight button, unless a press already opened the menu.
    if (isDebugModeGoFastFromMenu && fromFirstFrame) {
        if (IMainMenu* menu = Installed<IMainMenu>::Get())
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
    EndOfFight.KillResultPunches();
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
    Fight.Book.ResetGuards();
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
    if (isDebugPlayerNameAndAvatar) GVM::SetPlayerName("Player ANDROID");
}

net::NetworkClient& MultiplayerManager::Client() const {
    if (net::NetworkView* view = networkView())
        if (net::NetworkClient* client = view->Client()) return *client;
    return net::NetworkClient::Default();
}

bool MultiplayerManager::IsMasterClient() const { return Client().IsMasterClient(); }

void MultiplayerManager::SetConnectionState(const char* term) { match::ShowTerm(Screens.ConnectionStateText, term); }

// ---- the fight-mode menu's opening ------------------------------------------------------------

void MultiplayerManager::StartMultiplayerManager() {
    if (instance.Get() == this) SetUpOnce(false);
    InitializeMultiplayerMenu();
    ChallengeBoard.Load_Update_PlayerChallengesData();
    ChallengeBoard.NumChallengesCompleted = 0;
    if (Screens.CanvasComponent_MultiplayerMenu) Screens.CanvasComponent_MultiplayerMenu->SetEnabled(true);
    if (isDebugModeGoFastFromMenu) {
        Menu.OnClick_Button_Mode_Online_1v1();
        return;
    }
    if (Round.isGoingToNextMission) {
        // Straight into the mission, from the loading screen the way back left up.
        SetShown(Screens.LoadingScreen, true);
        SetShown(Screens.LoadingCircle, true);
        Missions.OnClick_Button_Play_Mission();
        return;
    }
    StartCoroutine(Menu.Coroutine_LoadFightModeSelectionScene());
}

void MultiplayerManager::InitializeMultiplayerMenu() {
    if (Screens.CanvasComponent_MultiplayerMenu) Screens.CanvasComponent_MultiplayerMenu->SetEnabled(false);
    const MatchScreens& s = Screens;
    const FightModeMenuScreens& menu = Menu.Screens;
    const LobbyScreens& lobby = Online.Screens;
    const EndOfFightScreens& end = EndOfFight.Screens;
    const FightBarScreens& bars = Fight.Screens;
    const ChallengeScreens& challenges = ChallengeBoard.Screens;
    for (const engine::Ref<engine::GameObject>* hidden : {&s.ConnectionStateParent,
                                                          &lobby.Popup_OpponentFound,
                                                          &menu.Popup_ErrorLobby,
                                                          &s.LoadingScreen,
                                                          &s.LoadingCircle,
                                                          &s.InGameUI,
                                                          &s.IntroInGame,
                                                          &s.GetReady,
                                                          &s.Fight,
                                                          &bars.HealthBarsParentGrp,
                                                          &end.VictoryCameraOrigin,
                                                          &end.EndGame_Screen,
                                                          &end.EndGame_MenuRewards,
                                                          &end.EndGame_MenuNext,
                                                          &end.EndGame_Victory,
                                                          &end.EndGame_Defeat,
                                                          &end.EndGame_Draw,
                                                          &end.Popup_Rematch,
                                                          &end.RewardUI,
                                                          &end.Popup_ErrorRewardVideoNoInternet,
                                                          &lobby.Button_Back_Lobby,
                                                          &menu.CanvasFightModeSelection,
                                                          &challenges.Popup_ChallengeCompletedReward,
                                                          &end.Popup_RateTheGame,
                                                          &menu.Missions_MainMenu})
        SetShown(*hidden, false);
    SetShown(menu.Missions_Menu_ChooseSeries, true);
    for (const engine::Ref<engine::GameObject>* hidden :
         {&menu.Series_ScrollMenu, &menu.Series_Scroll_Desert, &menu.Series_Scroll_Forest, &end.TimesUp,
          &end.EndGame_UnlockSeries, &menu.Popup_OnlineMode_NotAvailable, &menu.Popup_OnlineMode_Error_NotLatestVersion,
          &lobby.Popup_PlayerFound_Player2, &s.Popup_OpponentLeftTheMatch, &end.Popup_ReceiveReward})
        SetShown(*hidden, false);
}

// ---- every road out ------------------------------------------------------------------------------

void MultiplayerManager::OnDisconnected(net::DisconnectCause cause) {
    if (instance.Get() != this) return;
    // The service going away ends the match for both: whatever a player leaving just
    // before had started (the end of the fight waits on its popup before it books
    // anything) stops below, and the player is told the connection failed.
    if (cause == net::DisconnectCause::ServerShutdown) Round.hasConnectionError = true;
    Online.StopCountdowns();
    Fight.Coroutine_UpdateTimerInGame.Stop();
    Coroutine_DelayShowUIInGame.Stop();
    // Online: nor does the lobby go on, a delayed matchmaking join, or a late answer of
    // the remote settings.
    Online.StopLobby();
    // A start or an intro under way would go on into a fight that no longer exists.
    gameStartRoutine_.Stop();
    introRoutine_.Stop();
    // Nor does a reward choice open on the way back.
    endOfGameRoutine_.Stop();
    // No hit is booked from here on.
    if (!IsAtLeast(Phase(), MatchPhase::Leaving)) SetPhase(MatchPhase::Leaving);
    WayBack.Start();
}

void MultiplayerManager::OnInstantiateFailed(const net::SpawnRefusal& refusal) {
    if (instance.Get() != this) return;
    const PlayerManager* own = Context.LocalPlayerManager.Get();
    const net::NetworkView* ownView = own ? own->networkView() : nullptr;
    bool ownFighter = false;
    if (refusal.viewId != 0)
        ownFighter = ownView && ownView->ViewID() == refusal.viewId;
    else if (!refusal.templateName.empty())
        ownFighter = refusal.templateName == match::kPlayerTemplate;
    else
        // The client could not tell which spawn it was: while the match loads, the
        // device's fighter is the only one it makes.
        ownFighter = GVM::CurrentGameState == GameState::MultiplayerLoading;
    // A refused shot or lobby opponent exists here only, and the fight goes on without it.
    if (!ownFighter) return;
    engine::LogWarning("Match: the service refused this device's fighter; leaving the room");
    Round.hasConnectionError = true;
    // From here no hit is booked and no end of the fight runs.
    if (!IsAtLeast(Phase(), MatchPhase::Leaving)) SetPhase(MatchPhase::Leaving);
    DisconnectPhoton();
}

// ---- developer hits ------------------------------------------------------------

void MultiplayerManager::Debug_HIT_PLAYER_1() {
    if (PlayerCombat* own = GVM::LocalPlayerCombatInstance.Get()) own->PlayerGetHit();
}

void MultiplayerManager::Debug_HIT_PLAYER_2() {
    if (PlayerCombat* opponent = GVM::OpponentPlayerCombatInstance.Get()) opponent->PlayerGetHit();
}

}  // namespace game
