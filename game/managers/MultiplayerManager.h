#pragma once
// The match manager: runs a match from the fight-mode menu to the return to the main
// menu, against the computer (the client in offline mode) and online alike. Created
// from its template (TemplateName) by the main menu or a scene's boot when there is no
// instance; lives for the rest of the process. It owns the network view with the fixed
// id 100 on every device, registers and routes the match's remote calls (wire formats:
// MatchProtocol.h) and carries the operations that other units call by name.
//
// The match's state lives in owned pieces (game/match/):
//   MatchPhase     where the match stands; changed only through SetPhase
//   MatchRound     readiness, how the fight ended, why the device leaves (per fight)
//   FightBook      the health and guard book of both sides
//   RewardFlow     the reward of the ended fight, paid exactly once
//   MatchScreens   every screen and object that the template sets
//   MatchProgress  missions and challenges
//   Matchmaking    the online attempt's failed joins, bounded before the way back
// Units still to come (pause, options, store review) are called
// through game/interfaces/.
//
// Implementation, by concern:
//   MultiplayerManager.cpp             creation, first frame, teardown, the phase
//   MultiplayerManagerProtocol.cpp     remote-call registration and the client's notifications
//   MultiplayerManagerOfflineRoad.cpp  fight against the computer up to "BaseScene"
//   MultiplayerManagerOnline.cpp       online checks, connection, lobby step, matchmaking, room join
//   MultiplayerManagerWaitingLobby.cpp the creator's waiting lobby, the popups and their
//                                      countdowns, accept and refuse, and every way out of a room
//   MultiplayerManagerStage.cpp        stage and decor loading, readiness handshake
//   MultiplayerManagerFightStart.cpp   dressing, placing, intro and the fight's start
//   MultiplayerManagerCombat.cpp       hits and guard changes booked on the fight book
//   MultiplayerManagerHealthBars.cpp   the health bars and the fight timer
//   MultiplayerManagerEndOfFight.cpp   the end of a fight, its result and its reward screens
//   MultiplayerManagerReturn.cpp       every disconnection back to the menu; next mission
//   MultiplayerManagerFades.cpp        the manager's own overlay fades (game clock)
//   MultiplayerManagerFightModeMenu.cpp  the fight-mode menu and its error popups
//   MultiplayerManagerMissions.cpp     missions and series, the forest unlock
//   MultiplayerManagerChallenges.cpp   the four challenges and their reward popup
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/match/FightBook.h"
#include "game/match/MatchPhase.h"
#include "game/match/MatchProgress.h"
#include "game/match/MatchRound.h"
#include "game/match/MissionRules.h"
#include "game/match/MatchScreens.h"
#include "game/match/Matchmaking.h"
#include "game/match/RewardFlow.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkCallbacks.h"
#include "net/Protocol.h"

namespace engine {
class Transform;
}  // namespace engine

namespace net {
class NetworkClient;
class NetworkPlayer;
}  // namespace net

namespace game {

class PlayerManager;
class PlayerCombat;
class Button_Mission;

class MultiplayerManager final : public net::NetworkBehaviourCallbacks, public net::NetworkEventListener {
public:
    static inline engine::Ref<MultiplayerManager> instance;
    // The template that carries the manager and every screen and object it references.
    static constexpr const char* TemplateName = "MultiplayerManager";

    // The screen showing in the fight-mode menu.
    enum class Menus { MainMenu = 0, MissionsMenu_ChooseSeries = 1, MissionsMenu_ChooseMission = 2, ChallengesMenu = 3 };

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
    std::string GameVersion = "1.0";  // the application version from the first frame on
    std::string RoomName = "Default Room Name";
    net::RoomOptions roomOptions;
    std::string DecorToLoad = "Decor_Desert";  // decor scene of the current or last fight
    engine::WaitForSeconds Wait01sec{0.1f};
    engine::WaitForSeconds Wait05sec{0.5f};
    engine::WaitForSeconds Wait075sec{0.75f};
    engine::WaitForSeconds Wait1sec{1.0f};
    engine::WaitForSeconds Wait2sec{2.0f};

    // ---- the match, in owned pieces ------------------------------------------------------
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

    MatchRound Round;        // readiness, how the fight ended, why the device leaves
    FightBook Book;          // the health and guard book of both sides
    MatchScreens Screens;    // every screen and object the template sets
    MatchProgress Progress;  // missions and challenges
    Matchmaking Search;       // the online attempt's failed joins
    // The reward of the ended fight: amounts and the player's choice.
    const RewardFlow& FightReward() const { return reward_; }
    bool IsRewardPaid() const { return reward_.IsPaid(); }
    bool PlayerLocalWonLastFight = false;  // the result of the last fight; kept by the reset
    bool hasAlreadyFirstFade = false;      // the menu backdrop's first fade-in, once per process

    // ---- match participants -----------------------------------------------------------
    engine::Ref<PlayerManager> LocalPlayerManager;  // the fighter this device spawned
    engine::Ref<PlayerCombat> Player1Master_Combat;
    engine::Ref<PlayerCombat> Player2_Combat;
    engine::Ref<net::NetworkPlayer> CurrentOpponentPlayer;  // who entered the master's room
    std::chrono::system_clock::time_point Online_StartTime_SearchPlayers;
    std::chrono::system_clock::time_point Online_EndTime_GameStarted;
    engine::Tween Tween_Victory;  // result banners' punches, made paused at the first frame
    engine::Tween Tween_Defeat;
    engine::Tween Tween_Draw;

    // ---- running routines, each stopped before it is started again ---------------------
    engine::RoutineHandle Coroutine_TimerSearchingForPlayers;
    engine::RoutineHandle Coroutine_TimerOpponentFound;
    engine::RoutineHandle Coroutine_TimerOpponentFound_Player2;
    engine::RoutineHandle Coroutine_UpdateTimerInGame;
    engine::RoutineHandle Coroutine_DelayShowUIInGame;
    engine::RoutineHandle Coroutine_ResetGuardBrokenAfterStunDuration_Player1;
    engine::RoutineHandle Coroutine_ResetGuardBrokenAfterStunDuration_Player2;

    // ---- fight-mode menu (MultiplayerManagerFightModeMenu.cpp) -------------------------
    Menus CurrentMenu = Menus::MainMenu;
    // The store page that the outdated-version popup's update button opens.
    std::string StorePageUrl;  // template data
    // Hides every screen of the manager; the series choice stays set for the missions.
    void InitializeMultiplayerMenu();
    engine::Routine Coroutine_LoadFightModeSelectionScene();
    void Show_MainMenu_ModeSelection();
    void OnClick_Button_QuickFight();
    void OnClick_Button_Mode_VS_AI_Missions();
    void OpenMissionsMenu();
    void OnClick_Button_Challenges();
    void OnClick_Button_Mode_Online_1v1();
    void OnClick_Button_Back_ModeSelection();
    engine::Routine Coroutine_BackToMenu_FromModeSelection();
    void ShowPopupErrorMessage_NoInternet_InFightModeSelection();
    void OnClick_Button_OK_ErrorConnection();
    void ShowPopupError_OnlineModeIsNotAvailable();
    void OnClick_Button_OK_Error_OnlineMode_Unavailable();
    void ShowPopupError_NotLatestVersion();
    void OnClick_Button_Back_Error_NotLatestVersion();
    void OnClick_Button_Update_Error_NotLatestVersion();
    void Start_FirstFadeToWhite();

    // ---- missions and series (MultiplayerManagerMissions.cpp) ---------------------------
    // Builds one series' records from its buttons and the save file, then its buttons.
    void InitializeMissions(Series MissionsSeries);
    static void LoadPlayerDataMissions(const char* Key_DictionaryToLoad, missions::MissionMap& DictionaryToLoadInto);
    void UpdateButtonsMissions(Series MissionsSeries);
    // Both series, desert first (the way back to the menu).
    void UpdateButtonsMissions();
    void FixUnlockForestSeries_Version1_51();
    void SetIsUnlockedSeriesButton(Series SeriesToUnlock, bool isUnlocked);
    void OnClick_Button_ChooseSeries(int IndexSeriesToSet);
    void OnClick_Button_Mission(std::int32_t MissionIndex);
    void CenterScrollingOnSelectedButton(Button_Mission& LastButtonMissionSelected);
    void OnClick_Button_Play_Mission();
    void SetMissionCompleted(std::int32_t IndexMission);
    void Save_Data_Missions();
    engine::Routine UnlockSeriesAnimation();

    // ---- challenges (MultiplayerManagerChallenges.cpp) ----------------------------------
    void InitializeChallenges();
    void Load_Update_PlayerChallengesData();
    void ConfigureChallenges();
    void PLAY_Challenge(Challenges ChallengeToSet);
    // Counts a fight of that challenge, pays a goal reached, saves both counters at once.
    void IncreaseChallengeProgress(Challenges Challenge, bool hasWon);
    void SaveChallengesProgress();
    void ShowPopup_ChallengeCompletedReward();
    void OnClick_Button_Ok_ChallengeCompletedReward();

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
    void StartMultiplayerManager();
    // The client of the manager's view (the device's client).
    net::NetworkClient& Client() const;
    bool IsMasterClient() const;

    // ---- the client's notifications (MultiplayerManagerProtocol.cpp) --------------------
    void OnConnectedToMaster() override;
    void OnJoinedRoom() override;
    void OnJoinedLobby() override;
    void OnCreatedRoom() override {}
    void OnLeftLobby() override {}
    // Match events belong to the fighters.
    void OnEvent(const net::NetworkEvent&) override {}

    // ---- fight against the computer (MultiplayerManagerOfflineRoad.cpp) ----------------
    // Fade out, loading screen, VS_AI_InGame, fade in, offline mode; the caller starts it.
    engine::Routine Play_VS_AI();
    void UseOfflineMode();
    // Spawns the device's own fighter through the client.
    void InstantiatePlayer();

    // ---- online connection and matchmaking (MultiplayerManagerOnline.cpp) --------------
    // After a won fight the matchmaking waits this long after the lobby join.
    static constexpr float DelayAfterWinSeconds = 4;
    // The fight-mode menu's online button starts it (mission 0, Challenge_None recorded):
    // fades, the connecting screen, then the internet check and the two remote settings,
    // each refusal ending in its popup, and at last the connection.
    engine::Routine Play_Online1v1();
    // Client settings, then the best region.
    void ConnectToPhotonServer();
    // Joins the fullest open room of two, else creates RoomName with roomOptions.
    void Delayed_JoinRandomOrCreateRoom();
    // A failed room creation or join tries again with a new name, and after
    // Matchmaking::MaxFailedJoins goes back to the menu.
    void OnCreateRoomFailed(int code, const std::string& message) override;
    void OnJoinRoomFailed(int code, const std::string& message) override;
    void OnJoinRandomFailed(int code, const std::string& message) override;

    // ---- waiting lobby and leaving a room (MultiplayerManagerWaitingLobby.cpp) ----------
    // The popups' countdowns start here: "10" at once, "00" ten seconds later.
    static constexpr std::int32_t CountdownStart = 11;
    // The creator spars against the computer on "BaseScene" over the menu's desert.
    engine::Routine WaitingLobbyOnline();
    // The search status: its label, then 30 one-second waits.
    engine::Routine Timer_SearchingForPlayers();
    // The master's countdown refuses at its end; the joiner's does nothing.
    engine::Routine TimerPopup_OpponentFound();
    engine::Routine TimerPopup_OpponentFound_Player2();
    void OnClick_Button_Accept();
    void OnClick_Button_Refuse();
    void OnClick_Button_Back_Lobby();
    // The service refused this device's own fighter: the other device would never see it,
    // so the device leaves by the connection-error road (nothing is booked).
    void OnInstantiateFailed(const net::SpawnRefusal& refusal) override;
    // The master back to searching: the joiner still in the room is disconnected by the
    // server, the room reopens.
    void CancelThePlayerJoining_CloseConnection();
    void OnPlayerEnteredRoom(net::NetworkPlayer& newPlayer) override;
    void OnPlayerLeftRoom(net::NetworkPlayer& otherPlayer) override;
    void OnMasterClientSwitched(net::NetworkPlayer& newMaster) override;
    // Sent to the background while in a room online: disconnects.
    void OnApplicationPause(bool pause) override;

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
    // Full health, the sides bound to their fighters, both bars drawn full (master).
    void InitializeCombatParameters();
    void RPC_StartFight();
    engine::Routine Delayed_HideFight_ShowUIGame();
    // The fight camera behind the fighter and above it, facing as it faces.
    void PlaceCameraBehind(const engine::Transform& fighter);

    // ---- hits, guard and health (MultiplayerManagerCombat.cpp) --------------------------
    static constexpr float DamagePerHit = FightBook::DamagePerHit;
    static constexpr float GuardBrokenStunSeconds = 3.4f;
    static constexpr float LobbyRefillDelaySeconds = 1;
    // From the attacker's device: the hit fighter's owner and whether it is the computer.
    void PlayerGetHit_SendRPCToMaster(net::NetworkPlayer* PlayerHit, bool PlayerHitIsAI);
    // Books the hit; ignored while no fight runs or before the sides of this fight are bound.
    void RPC_PlayerGetHit(net::NetworkPlayer* PlayerHit, bool PlayerHitIsAI);
    void HitPlayer1Master();
    void HitPlayer2();
    engine::Routine ResetGuardBrokenAfterStunDuration(int PlayerIndex);
    void RaiseSpecialAttackLevelOnBothPlayers();
    void RegenPlayer1Master_ToFullLife_InLobby();
    void RegenPlayer2AI_ToFullLife_InLobby();
    void PlayerSetIsGuarding_SendRPCToMaster(net::NetworkPlayer* Player, bool isGuarding, bool isAI);
    void RPC_PlayerSetIsGuarding(net::NetworkPlayer* Player, bool isGuarding, bool isAI);
    void Player1Master_SetIsGuarding(bool isGuarding) { Book.Player1Master.IsGuarding = isGuarding; }
    void Player2_SetIsGuarding(bool isGuarding) { Book.Player2.IsGuarding = isGuarding; }
    // 1: player one, 2: player two, else 0.
    float GetPlayerHealth(int PlayerInt) const { return Book.Health(PlayerInt); }
    // Developer hits on the own fighter, on the opposing fighter, as an attack reports them.
    void Debug_HIT_PLAYER_1();
    void Debug_HIT_PLAYER_2();
    // The side rule: player two when the owner is not the master or it is the computer.
    static bool IsPlayer2(const net::NetworkPlayer* owner, bool isAI);

    // ---- health bars and fight timer (MultiplayerManagerHealthBars.cpp) ----------------
    void EnableHeathBars(bool isEnabled);
    // The left bar is always this device's own fighter.
    void RPC_UpdateHealthBars(bool PlayerHitIsMaster, float NewHealth);
    engine::Routine UpdateTimerInGame();
    void EndGameByTimer();
    // Two digits at least: 99 ... 10, 09 ... 01.
    static std::string TimerText(std::int32_t seconds);
    using TimeOut = game::TimeOut;
    static TimeOut DecideTimeOut(float player1MasterHealth, float player2Health) {
        return FightBook::DecideTimeOut(player1MasterHealth, player2Health);
    }

    // ---- end of fight and reward (MultiplayerManagerEndOfFight.cpp) ---------------------
    void RPC_EndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw, bool _hasGameEndedByTimer);
    // Runs once per fight: a second call finds the end state.
    engine::Routine Coroutine_EndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw, bool _hasGameEndedByTimer);
    // Starts it on the manager and keeps its handle, which a disconnection stops (the
    // opponent leaving mid-fight starts it with false, false, false).
    void StartEndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw, bool _hasGameEndedByTimer);
    void LocalPlayerWin();
    void LocalPlayerLose();  // also a draw
    using Reward = RewardFlow::Reward;
    // The online pair or the computer pair; a quarter of each when not won.
    Reward RewardFor(bool online, bool won) const;
    void ShowReward();
    void OnClick_Button_RewardNormal();
    void DelayedActionsAfter_ClickOnRewardNormal();
    void onInterstitialClosed_AfterClickingNormalReward();
    void OnClick_Button_RewardMultiplied();
    void DelayedActionsAfter_ClickOnRewardMultiplied();
    void ShowPopupError_RewardVideo_NoInternetConnection();
    void OnClick_Button_OK_RewardVideoErrorConnection();
    // The rewarded advert's end; pays three times the gold when watched to the end.
    void onRewardVideoCompleteMethod(bool completed);
    engine::Routine ShowPopupReceiveRewardMultiplied();
    // After the reward: the next-mission panel, the series unlock, or the way back.
    void Event_AfterClickedOnReward();
    void OnClick_Button_EndGame_Next();
    void OnClick_Button_EndGame_MainMenu();
    void ResetForFight();  // no rematch calls it
    void EndGame_Player2Win();

    // ---- return to the menu (MultiplayerManagerReturn.cpp) ------------------------------
    // Whatever the cause: the running timers and intro stop, and the way back starts. The
    // service shutting down takes the connection-error road: the way back ends on the
    // fight-mode menu with the connection-error popup instead of the main menu.
    void OnDisconnected(net::DisconnectCause cause) override;
    void PlayerQuitFromPause();
    // Every road back to the menu; a client that is no longer connected goes back at once.
    void DisconnectPhoton();
    engine::Routine Coroutine_GoBackToMenu();
    void GoNextMission();
    engine::Routine CheckIfShow_Popup_RateTheGame();
    // The end of the connection-error road: the fight-mode menu as the fight button opens
    // it, then the connection-error popup, whose OK leaves the mode buttons to try again.
    engine::Routine ShowConnectionErrorInFightModeMenu();
    // More than two wins and never asked before.
    static bool ShouldAskForReview(std::int32_t gamesWon, bool alreadyShown);

    // ---- the manager's overlay (MultiplayerManagerFades.cpp) ---------------------------
    void FadeToBlack(float FadeDuration);
    void FadeToWhite(float FadeDuration);
    engine::Routine Coroutine_FadeToWhite(float FadeDuration);
    engine::Routine FirstFadeToWhite();

private:
    // Books a hit on that side (1 or 2) and sends what it did.
    void HitSide(int playerIndex);

    void RegisterRemoteCalls();
    void BindOperations();
    // What the first frame sets up (the run state's references, missions, challenges,
    // the hidden screens, the menu backdrop), once. An opening of the fight-mode menu
    // that comes before that frame (the fight button pressed as the main menu appears)
    // runs it first, so that the first frame cannot hide the menu it opened.
    void SetUpOnce(bool fromFirstFrame);
    void LobbyStep();
    // The lobby step's online end: room options, room name, matchmaking.
    void OnlineLobbyStep();
    void OnJoinedOnlineRoom();
    void JoinRandomOrCreateRoom();
    // Another attempt after a failed join, or the way back.
    void RetryMatchmaking(const char* what, int code, const std::string& message);
    void RestartSearchStatus();
    // The fight interface, the own fighter's controls and input, the pause button.
    void RestoreLobbyAfterPopup();
    // The remote settings' answers, in the order they come (none after the attempt ended).
    void OnOnlineModeAnswer(bool available);
    void OnLatestVersionAnswer(bool latest);
    void SubscribeSceneLoaded();
    void UnsubscribeSceneLoaded();
    void SetConnectionState(const char* term);
    // A label that keeps its term (a caption) follows later language changes; any other
    // is written once in the current language.
    static void ShowTerm(const engine::Ref<engine::Text>& label, const char* term);
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
    // Dresses a fighter and waits until its side's three items are on, within the time limit.
    engine::Routine DressAndWait(PlayerManager& fighter, bool isOtherPlayer);
    void StartIntro();
    // The fight interface on, the loading screens off.
    void ShowFightInterface();
    void ShowRewardChoice(bool multipliedShown);

    MatchPhase phase_ = MatchPhase::Idle;
    RewardFlow reward_;
    engine::RoutineHandle gameStartRoutine_;  // GameStart_Part1
    engine::RoutineHandle introRoutine_;      // GameStart_Part2
    engine::RoutineHandle endOfGameRoutine_;
    engine::RoutineHandle goBackToMenuRoutine_;
    engine::RoutineHandle waitingLobbyRoutine_;
    engine::Tween connectionPanelTween_;  // the search status sliding back into place
    // Bumped by every online attempt and every disconnection: a late answer of the remote
    // settings for an attempt that is over does nothing.
    int onlineAttempt_ = 0;
    int sceneLoadedListener_ = 0;
    bool isSetUp_ = false;
    engine::RoutineHandle fadeRoutine_;
    engine::Tween fadeTween_;
};

}  // namespace game
