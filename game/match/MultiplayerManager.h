#pragma once
// The match: runs a match from the fight-mode menu to the return to the main menu,
// against the computer (the client in offline mode) and online alike. Created from its
// template (TemplateName) by the main menu or a scene's boot when there is no instance;
// lives for the rest of the process. It owns the network view with the fixed id 100 on
// every device, registers and routes the match's remote calls (wire formats:
// protocol/MatchProtocol.h), keeps the phase, takes a fight against the computer or an
// online match to its stage, starts the fight and ends it. The fighters report their hits
// to it (IFightReports) and the app shell reaches it (IMatch) through the interfaces it
// installs while it is the live match.
//
// Its parts, each with its own screens and routines (game/match/), talk to it through
// three steps: start a match (StartFightAgainstComputer, StartOnlineMatch), the fight
// ended (StartEndOfGame, OpponentLeftTheFight), leave (DisconnectPhoton):
//   Menu           FightModeMenu        the fight-mode menu's pages and its error popups
//   Missions       MatchMissions        missions and series, the forest unlock rules
//   ChallengeBoard MatchChallenges      the four challenges and their reward popup
//   Online         OnlineMatchmaking    connection, matchmaking, the waiting lobby
//   Fight          FightBookkeeping     hits, guards and health; the bars and the timer
//   EndOfFight     EndOfFightScreen     the end screen, the reward, the next mission offer
//   WayBack        WayBackToMenu        every disconnection back to the menu
//   Fades          MatchFades           the match's own overlay fades (game clock)
// and its state in owned pieces: MatchPhase (changed only through SetPhase), MatchRound
// (per fight), MatchContext (cameras, spawn points, bars, fighters), MatchScreens
// (the loading screen and the fight interface it shows itself).
//
// Every operation that other code, a script, a button or the wire calls by name keeps
// that name here; the parts' operations are one-line forwards, so this header is the
// table of contents of the match.
//
// Implementation:
//   MultiplayerManager.cpp         creation, first frame, teardown, the phase, the menu's
//                                  opening, the disconnection that ends every match
//   MultiplayerManagerProtocol.cpp remote-call registration, the client's notifications, the
//                                  offline road up to "BaseScene"
//   MultiplayerManagerStage.cpp    stage and decor loading, readiness handshake
//   MultiplayerManagerFightStart.cpp  dressing, placing, intro and the fight's start
//   MultiplayerManagerEndOfFight.cpp  the end of a fight on every device
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "game/interfaces/IFightReports.h"
#include "game/interfaces/IMatch.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/match/EndOfFightScreen.h"
#include "game/match/FightBookkeeping.h"
#include "game/match/FightModeMenu.h"
#include "game/match/MatchChallenges.h"
#include "game/match/MatchContext.h"
#include "game/match/MatchFades.h"
#include "game/match/MatchMissions.h"
#include "game/match/MatchPhase.h"
#include "game/match/MatchRound.h"
#include "game/match/MatchScreens.h"
#include "game/match/OnlineMatchmaking.h"
#include "game/match/WayBackToMenu.h"
#include "net/client/NetworkBehaviour.h"
#include "net/client/NetworkCallbacks.h"
#include "net/codec/Protocol.h"

namespace engine {
class Transform;
}  // namespace engine

namespace net {
class NetworkClient;
class NetworkPlayer;
}  // namespace net

namespace game {

class PlayerManager;
class Button_Mission;

class MultiplayerManager final : public net::NetworkBehaviourCallbacks,
                                 public net::NetworkEventListener,
                                 public IFightReports,
                                 public IMatch {
public:
    static inline engine::Ref<MultiplayerManager> instance;
    // The template that carries the manager and every screen and object it references.
    static constexpr const char* TemplateName = "MultiplayerManager";

    using Menus = FightModeMenu::Menus;

    // ---- settings (the template may override them) ----------------------------------
    bool UseWaitingLobbyForOnline = false;    // the creator spars on the stage while it waits
    bool isDebugPlayerNameAndAvatar = false;  // the nickname becomes "Player ANDROID" online
    bool isDebugModeGoFastFromMenu = false;   // straight online, accept at once, no intro
    std::int32_t MaxGameTimer = 99;           // seconds
    float MaxHealth = 200;
    std::int32_t MaxGuardHits = 4;
    std::int32_t RewardExp_VS_Player = 120;
    std::int32_t RewardExp_VS_AI = 100;
    std::int32_t RewardGold_VS_Player = 120;
    std::int32_t RewardGold_VS_AI = 100;
    // The fight start waits no longer than this (game seconds) for each side's items;
    // then it goes on without those that have not come.
    float ItemsLoadingTimeLimit = 10;

    // ---- values the code sets ---------------------------------------------------------
    std::string GameVersion = "1.0";           // the application version from the first frame on
    std::string DecorToLoad = "Decor_Desert";  // decor scene of the current or last fight
    engine::WaitForSeconds Wait01sec{0.1f};
    engine::WaitForSeconds Wait05sec{0.5f};
    engine::WaitForSeconds Wait075sec{0.75f};
    engine::WaitForSeconds Wait1sec{1.0f};
    engine::WaitForSeconds Wait2sec{2.0f};
    bool PlayerLocalWonLastFight = false;  // the result of the last fight; kept by the reset
    std::chrono::system_clock::time_point Online_StartTime_SearchPlayers;
    std::chrono::system_clock::time_point Online_EndTime_GameStarted;
    engine::RoutineHandle Coroutine_DelayShowUIInGame;

    // ---- the match's own state ----------------------------------------------------------
    // Where the match stands (game/match/MatchPhase.h); changed only through SetPhase.
    MatchPhase Phase() const { return phase_; }
    // Logs the change; a step back other than to Idle is refused (logged, false).
    bool SetPhase(MatchPhase next);
    // The once-per-match steps of the match under way, as phase queries (a repeated
    // call of the step changes nothing): RPC_StartLoadGame_Multiplayer ran, the decor
    // is chosen and loading, the master sent RPC_GameStart, RPC_GameStart ran here.
    bool hasStartedMatchLoad() const { return HasReached(phase_, MatchPhase::Loading); }
    bool hasLoadedDecor() const { return HasReached(phase_, MatchPhase::DecorLoading); }
    bool hasSentGameStart() const { return HasReached(phase_, MatchPhase::StartSent); }
    bool hasGameStarted() const { return HasReached(phase_, MatchPhase::Starting); }
    // The sides of the running fight are bound (InitializeCombatParameters) and no reset since.
    bool AreCombatSidesBound() const { return phase_ == MatchPhase::Fighting || phase_ == MatchPhase::Ended; }
    // The way back loads the menu scenes; stage loads meanwhile start nothing.
    bool isGoingBackToMenu() const { return phase_ == MatchPhase::LoadingMenu; }

    MatchRound Round;      // readiness, how the fight ended, why the device leaves
    MatchContext Context;  // cameras, spawn points, bars, the fighters
    MatchScreens Screens;  // the loading screen and the fight interface

    // ---- the match's parts ---------------------------------------------------------------
    FightModeMenu Menu{*this};
    MatchMissions Missions{*this};
    MatchChallenges ChallengeBoard{*this};
    OnlineMatchmaking Online{*this};
    FightBookkeeping Fight{*this};
    EndOfFightScreen EndOfFight{*this};
    WayBackToMenu WayBack{*this};
    MatchFades Fades{*this};

    // ---- lifetime (MultiplayerManager.cpp) --------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    // Before every fight: the phase back to Idle, the round, the guards of the book, the
    // item-loading counters. Health, combat references and routines stay.
    void ResetMultiplayerParameters();
    void InitializeDebugPlayerProperties();
    // Opens the fight-mode menu (the next mission, when going to it).
    void StartMultiplayerManager() override;
    // Hides every screen of the match; the series choice stays set for the missions.
    void InitializeMultiplayerMenu();
    // The client of the manager's view (the device's client).
    net::NetworkClient& Client() const;
    bool IsMasterClient() const;
    // The view with the fixed id 100 (the app shell's way to it, IMatch).
    net::NetworkView* MatchView() override { return networkView(); }
    // The loading screen's status line.
    void SetConnectionState(const char* term);

    // ---- the steps between the parts ----------------------------------------------------
    void StartFightAgainstComputer() { StartCoroutine(Play_VS_AI()); }
    void StartOnlineMatch() { StartCoroutine(Play_Online1v1()); }
    // Starts the end on the manager and keeps its handle, which a disconnection stops.
    void StartEndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw, bool _hasGameEndedByTimer);
    // The other player left the running online fight: this device wins.
    void OpponentLeftTheFight();

    // ---- the client's notifications (MultiplayerManagerProtocol.cpp) --------------------
    void OnConnectedToMaster() override;
    void OnJoinedRoom() override;
    void OnJoinedLobby() override;
    void OnCreatedRoom() override {}
    void OnLeftLobby() override {}
    // Match events belong to the fighters.
    void OnEvent(const net::NetworkEvent&) override {}
    // The service refused this device's own fighter: the other device would never see it,
    // so the device leaves by the connection-error road (nothing is booked).
    void OnInstantiateFailed(const net::SpawnRefusal& refusal) override;
    // Whatever the cause: every part's routines stop, and the way back starts. The
    // service shutting down takes the connection-error road: the way back ends on the
    // fight-mode menu with the connection-error popup instead of the main menu.
    void OnDisconnected(net::DisconnectCause cause) override;
    // A failed room creation or join tries again with a new name, and after
    // Matchmaking::MaxFailedJoins goes back to the menu.
    void OnCreateRoomFailed(int code, const std::string& message) override {
        Online.RetryMatchmaking("creating the room", code, message);
    }
    void OnJoinRoomFailed(int code, const std::string& message) override {
        Online.RetryMatchmaking("joining the room", code, message);
    }
    void OnJoinRandomFailed(int code, const std::string& message) override {
        Online.RetryMatchmaking("joining a random room", code, message);
    }
    void OnPlayerEnteredRoom(net::NetworkPlayer& newPlayer) override { Online.OnPlayerEnteredRoom(newPlayer); }
    void OnPlayerLeftRoom(net::NetworkPlayer& otherPlayer) override { Online.OnPlayerLeftRoom(otherPlayer); }
    void OnMasterClientSwitched(net::NetworkPlayer& newMaster) override { Online.OnMasterClientSwitched(newMaster); }
    // Sent to the background while in a room online: disconnects.
    void OnApplicationPause(bool pause) override { Online.OnApplicationPause(pause); }

    // ---- fight against the computer (MultiplayerManagerProtocol.cpp) -------------------
    // Fade out, loading screen, VS_AI_InGame, fade in, offline mode; the caller starts it.
    engine::Routine Play_VS_AI();
    void UseOfflineMode() override;
    // Spawns the device's own fighter through the client.
    void InstantiatePlayer();

    // ---- stage loading and readiness (MultiplayerManagerStage.cpp) ---------------------
    void onSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
    void LoadAndConfigureDecor();
    static std::string GetRandomDecor();
    // The decor of a fight against the computer; keeps current for a challenge value
    // that is no challenge.
    static std::string ChooseDecor_VS_AI(Challenges challenge, std::int32_t missionIndex, Decor decor,
                                         const std::string& current);
    engine::Routine Coroutine_StartLoadGame_Multiplayer();
    void RPC_StartLoadGame_Multiplayer();
    void RPC_Multiplayer_LoadDecor(const std::string& _DecorToLoad);
    void RPC_PlayerSceneIsLoaded(const net::NetworkMessageInfo& info);
    void RPC_GameStart();

    // ---- fight start (MultiplayerManagerFightStart.cpp) ---------------------------------
    // Every device: dresses its fighters and waits for their items (ItemsLoadingTimeLimit
    // at most per side), then the master places them. A directly started stage (isDebug)
    // starts the fight at once.
    engine::Routine GameStart_Part1();
    // Master only: sides drawn at random, the computer spawned where there is one, both
    // fighters and the camera on the ground, the joiner told where to stand, the intro.
    void TeleportPlayersAndAI_OnMasterOnly();
    void RPC_Teleport_Player2_ToCorrectPosition_Multiplayer(engine::Vector3 Position, engine::Quaternion Rotation);
    // Music, full health, intro; the master then sends RPC_StartFight.
    engine::Routine GameStart_Part2();
    void RPC_StartFight();
    engine::Routine Delayed_HideFight_ShowUIGame();
    // The fight camera behind the fighter and above it, facing as it faces.
    void PlaceCameraBehind(const engine::Transform& fighter);

    // ---- end of fight (MultiplayerManagerEndOfFight.cpp) --------------------------------
    void RPC_EndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw, bool _hasGameEndedByTimer) {
        StartEndOfGame(PlayerWhoLostIsMaster, _isDraw, _hasGameEndedByTimer);
    }
    // Runs once per fight: a second call finds the end state.
    engine::Routine Coroutine_EndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw, bool _hasGameEndedByTimer);
    void EndGame_Player2Win() { StartEndOfGame(true, false, false); }

    // ---- the fight-mode menu (FightModeMenu) ---------------------------------------------
    engine::Routine Coroutine_LoadFightModeSelectionScene() { return Menu.Coroutine_LoadFightModeSelectionScene(); }
    void Show_MainMenu_ModeSelection() { Menu.Show_MainMenu_ModeSelection(); }
    void OnClick_Button_QuickFight() { Menu.OnClick_Button_QuickFight(); }
    void OnClick_Button_Mode_VS_AI_Missions() { Menu.OnClick_Button_Mode_VS_AI_Missions(); }
    void OpenMissionsMenu() { Menu.OpenMissionsMenu(); }
    void OnClick_Button_ChooseSeries(int IndexSeriesToSet) { Menu.OnClick_Button_ChooseSeries(IndexSeriesToSet); }
    void OnClick_Button_Challenges() { Menu.OnClick_Button_Challenges(); }
    void OnClick_Button_Mode_Online_1v1() { Menu.OnClick_Button_Mode_Online_1v1(); }
    void OnClick_Button_Back_ModeSelection() { Menu.OnClick_Button_Back_ModeSelection(); }
    engine::Routine Coroutine_BackToMenu_FromModeSelection() { return Menu.Coroutine_BackToMenu_FromModeSelection(); }
    void ShowPopupErrorMessage_NoInternet_InFightModeSelection() {
        Menu.ShowPopupErrorMessage_NoInternet_InFightModeSelection();
    }
    void OnClick_Button_OK_ErrorConnection() { Menu.OnClick_Button_OK_ErrorConnection(); }
    void ShowPopupError_OnlineModeIsNotAvailable() { Menu.ShowPopupError_OnlineModeIsNotAvailable(); }
    void OnClick_Button_OK_Error_OnlineMode_Unavailable() { Menu.OnClick_Button_OK_Error_OnlineMode_Unavailable(); }
    void ShowPopupError_NotLatestVersion() { Menu.ShowPopupError_NotLatestVersion(); }
    void OnClick_Button_Back_Error_NotLatestVersion() { Menu.OnClick_Button_Back_Error_NotLatestVersion(); }
    void OnClick_Button_Update_Error_NotLatestVersion() { Menu.OnClick_Button_Update_Error_NotLatestVersion(); }

    // ---- missions and series (MatchMissions) -----------------------------------------------
    void InitializeMissions(Series MissionsSeries) { Missions.InitializeMissions(MissionsSeries); }
    static void LoadPlayerDataMissions(const char* Key_DictionaryToLoad, missions::MissionMap& DictionaryToLoadInto) {
        MatchMissions::LoadPlayerDataMissions(Key_DictionaryToLoad, DictionaryToLoadInto);
    }
    void UpdateButtonsMissions(Series MissionsSeries) { Missions.UpdateButtonsMissions(MissionsSeries); }
    void UpdateButtonsMissions() { Missions.UpdateButtonsMissions(); }
    void FixUnlockForestSeries_Version1_51() { Missions.FixUnlockForestSeries_Version1_51(); }
    void SetIsUnlockedSeriesButton(Series SeriesToUnlock, bool isUnlocked) {
        Missions.SetIsUnlockedSeriesButton(SeriesToUnlock, isUnlocked);
    }
    void OnClick_Button_Mission(std::int32_t MissionIndex) { Missions.OnClick_Button_Mission(MissionIndex); }
    void CenterScrollingOnSelectedButton(Button_Mission& LastButtonMissionSelected) {
        Missions.CenterScrollingOnSelectedButton(LastButtonMissionSelected);
    }
    void OnClick_Button_Play_Mission() { Missions.OnClick_Button_Play_Mission(); }
    void SetMissionCompleted(std::int32_t IndexMission) { Missions.SetMissionCompleted(IndexMission); }
    void Save_Data_Missions() { Missions.Save_Data_Missions(); }
    engine::Routine UnlockSeriesAnimation() { return EndOfFight.UnlockSeriesAnimation(); }

    // ---- challenges (MatchChallenges) ----------------------------------------------------
    void InitializeChallenges() { ChallengeBoard.InitializeChallenges(); }
    void Load_Update_PlayerChallengesData() { ChallengeBoard.Load_Update_PlayerChallengesData(); }
    void ConfigureChallenges() { ChallengeBoard.ConfigureChallenges(); }
    void PLAY_Challenge(Challenges ChallengeToSet) { ChallengeBoard.PLAY_Challenge(ChallengeToSet); }
    // Counts a fight of that challenge, pays a goal reached, saves both counters at once.
    void IncreaseChallengeProgress(Challenges Challenge, bool hasWon) {
        ChallengeBoard.IncreaseChallengeProgress(Challenge, hasWon);
    }
    void SaveChallengesProgress() { ChallengeBoard.SaveChallengesProgress(); }
    void ShowPopup_ChallengeCompletedReward() { ChallengeBoard.ShowPopup_ChallengeCompletedReward(); }
    void OnClick_Button_Ok_ChallengeCompletedReward() { ChallengeBoard.OnClick_Button_Ok_ChallengeCompletedReward(); }

    // ---- online connection, matchmaking and the waiting lobby (OnlineMatchmaking) ---------
    engine::Routine Play_Online1v1() { return Online.Play_Online1v1(); }
    void ConnectToPhotonServer() { Online.ConnectToPhotonServer(); }
    void Delayed_JoinRandomOrCreateRoom() { Online.Delayed_JoinRandomOrCreateRoom(); }
    engine::Routine WaitingLobbyOnline() { return Online.WaitingLobbyOnline(); }
    engine::Routine Timer_SearchingForPlayers() { return Online.Timer_SearchingForPlayers(); }
    engine::Routine TimerPopup_OpponentFound() { return Online.TimerPopup_OpponentFound(); }
    engine::Routine TimerPopup_OpponentFound_Player2() { return Online.TimerPopup_OpponentFound_Player2(); }
    void OnClick_Button_Accept() { Online.OnClick_Button_Accept(); }
    void OnClick_Button_Refuse() { Online.OnClick_Button_Refuse(); }
    void OnClick_Button_Back_Lobby() { Online.OnClick_Button_Back_Lobby(); }
    void CancelThePlayerJoining_CloseConnection() { Online.CancelThePlayerJoining_CloseConnection(); }

    // ---- hits, guard, health, bars and timer (FightBookkeeping) ------------------------------
    void InitializeCombatParameters() { Fight.InitializeCombatParameters(); }
    // The fighters report here (IFightReports), through the installed live match.
    void PlayerGetHit_SendRPCToMaster(net::NetworkPlayer* PlayerHit, bool PlayerHitIsAI) override {
        Fight.PlayerGetHit_SendRPCToMaster(PlayerHit, PlayerHitIsAI);
    }
    void RPC_PlayerGetHit(net::NetworkPlayer* PlayerHit, bool PlayerHitIsAI) {
        Fight.RPC_PlayerGetHit(PlayerHit, PlayerHitIsAI);
    }
    void HitPlayer1Master() { Fight.HitPlayer1Master(); }
    void HitPlayer2() { Fight.HitPlayer2(); }
    engine::Routine ResetGuardBrokenAfterStunDuration(int PlayerIndex) {
        return Fight.ResetGuardBrokenAfterStunDuration(PlayerIndex);
    }
    void RaiseSpecialAttackLevelOnBothPlayers() { Fight.RaiseSpecialAttackLevelOnBothPlayers(); }
    void RegenPlayer1Master_ToFullLife_InLobby() { Fight.RegenPlayer1Master_ToFullLife_InLobby(); }
    void RegenPlayer2AI_ToFullLife_InLobby() { Fight.RegenPlayer2AI_ToFullLife_InLobby(); }
    void PlayerSetIsGuarding_SendRPCToMaster(net::NetworkPlayer* Player, bool isGuarding, bool isAI) override {
        Fight.PlayerSetIsGuarding_SendRPCToMaster(Player, isGuarding, isAI);
    }
    void RPC_PlayerSetIsGuarding(net::NetworkPlayer* Player, bool isGuarding, bool isAI) {
        Fight.RPC_PlayerSetIsGuarding(Player, isGuarding, isAI);
    }
    void Player1Master_SetIsGuarding(bool isGuarding) { Fight.Book.Player1Master.IsGuarding = isGuarding; }
    void Player2_SetIsGuarding(bool isGuarding) { Fight.Book.Player2.IsGuarding = isGuarding; }
    // 1: player one, 2: player two, else 0.
    float GetPlayerHealth(int PlayerInt) const { return Fight.Book.Health(PlayerInt); }
    // Developer hits on the own fighter and on the opposing fighter, as an attack reports them.
    void Debug_HIT_PLAYER_1();
    void Debug_HIT_PLAYER_2();
    void EnableHeathBars(bool isEnabled) override { Fight.EnableHeathBars(isEnabled); }
    void RPC_UpdateHealthBars(bool PlayerHitIsMaster, float NewHealth) {
        Fight.RPC_UpdateHealthBars(PlayerHitIsMaster, NewHealth);
    }
    engine::Routine UpdateTimerInGame() { return Fight.UpdateTimerInGame(); }
    void EndGameByTimer() { Fight.EndGameByTimer(); }

    // ---- the end-of-fight screen and its reward (EndOfFightScreen) -------------------------
    void LocalPlayerWin() { EndOfFight.LocalPlayerWin(); }
    void LocalPlayerLose() { EndOfFight.LocalPlayerLose(); }
    void ShowReward() { EndOfFight.ShowReward(); }
    void OnClick_Button_RewardNormal() { EndOfFight.OnClick_Button_RewardNormal(); }
    void DelayedActionsAfter_ClickOnRewardNormal() { EndOfFight.DelayedActionsAfter_ClickOnRewardNormal(); }
    void onInterstitialClosed_AfterClickingNormalReward() {
        EndOfFight.onInterstitialClosed_AfterClickingNormalReward();
    }
    void OnClick_Button_RewardMultiplied() { EndOfFight.OnClick_Button_RewardMultiplied(); }
    void DelayedActionsAfter_ClickOnRewardMultiplied() { EndOfFight.DelayedActionsAfter_ClickOnRewardMultiplied(); }
    void ShowPopupError_RewardVideo_NoInternetConnection() {
        EndOfFight.ShowPopupError_RewardVideo_NoInternetConnection();
    }
    void OnClick_Button_OK_RewardVideoErrorConnection() { EndOfFight.OnClick_Button_OK_RewardVideoErrorConnection(); }
    void onRewardVideoCompleteMethod(bool completed) { EndOfFight.onRewardVideoCompleteMethod(completed); }
    engine::Routine ShowPopupReceiveRewardMultiplied() { return EndOfFight.ShowPopupReceiveRewardMultiplied(); }
    void Event_AfterClickedOnReward() { EndOfFight.Event_AfterClickedOnReward(); }
    void OnClick_Button_EndGame_Next() { EndOfFight.OnClick_Button_EndGame_Next(); }
    void OnClick_Button_EndGame_MainMenu() { EndOfFight.OnClick_Button_EndGame_MainMenu(); }
    void ResetForFight() { EndOfFight.ResetForFight(); }
    bool IsRewardPaid() const { return EndOfFight.FightReward().IsPaid(); }

    // ---- the way back to the menu (WayBackToMenu) ------------------------------------------
    void PlayerQuitFromPause() override { WayBack.PlayerQuitFromPause(); }
    void DisconnectPhoton() { WayBack.DisconnectPhoton(); }
    engine::Routine Coroutine_GoBackToMenu() { return WayBack.Coroutine_GoBackToMenu(); }
    void GoNextMission() { WayBack.GoNextMission(); }
    engine::Routine CheckIfShow_Popup_RateTheGame() { return WayBack.CheckIfShow_Popup_RateTheGame(); }

    // ---- the overlay (MatchFades) -----------------------------------------------------------
    void FadeToBlack(float FadeDuration) { Fades.FadeToBlack(FadeDuration); }
    void FadeToWhite(float FadeDuration) { Fades.FadeToWhite(FadeDuration); }
    engine::Routine Coroutine_FadeToWhite(float FadeDuration) { return Fades.Coroutine_FadeToWhite(FadeDuration); }
    engine::Routine FirstFadeToWhite() { return Fades.FirstFadeToWhite(); }
    void Start_FirstFadeToWhite() { Fades.Start_FirstFadeToWhite(); }

private:
    void RegisterRemoteCalls();
    void BindOperations();
    // What the first frame sets up (the bars and labels, published to the run
    // state, missions, challenges, the hidden screens, the menu backdrop), once. An opening
    // of the fight-mode menu that comes before that frame (the fight button pressed as the
    // main menu appears) runs it first, so that the first frame cannot hide the menu it opened.
    void SetUpOnce(bool fromFirstFrame);
    void LobbyStep();
    void SubscribeSceneLoaded();
    void UnsubscribeSceneLoaded();
    // Dresses a fighter and waits until its side's three items are on, within the time limit.
    engine::Routine DressAndWait(PlayerManager& fighter, bool isOtherPlayer);
    void StartIntro();
    // The fight interface on, the loading screens off.
    void ShowFightInterface();

    MatchPhase phase_ = MatchPhase::Idle;
    engine::RoutineHandle gameStartRoutine_;  // GameStart_Part1
    engine::RoutineHandle introRoutine_;      // GameStart_Part2
    engine::RoutineHandle endOfGameRoutine_;
    int sceneLoadedListener_ = 0;
    bool isSetUp_ = false;
};

}  // namespace game
