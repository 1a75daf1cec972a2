#pragma once
// The match manager: runs a match from the fight-mode menu to the return to the main
// menu, against the computer (the client in offline mode) and online alike. Created
// from its template (TemplateName) by the main menu or a scene's boot when there is no
// instance; lives for the rest of the process. Its remote calls go through its network
// view, which has the fixed id 100 on every device (wire formats: MatchProtocol.h).
//
// Implementation, by concern:
//   MultiplayerManager.cpp           creation, first frame, teardown, shared state
//   MultiplayerManagerProtocol.cpp   remote-call registration and the client's notifications
//   MultiplayerManagerOfflineRoad.cpp  fight against the computer up to "BaseScene"
//   MultiplayerManagerStage.cpp      stage and decor loading, readiness handshake
//   MultiplayerManagerFightStart.cpp dressing, placing, intro and the fight's start
//   MultiplayerManagerCombat.cpp     the health and guard book of both fighters
//   MultiplayerManagerHealthBars.cpp the health bars and the fight timer
//   MultiplayerManagerEndOfFight.cpp the end of a fight, its result and its reward
//   MultiplayerManagerReturn.cpp     every disconnection back to the menu; next mission
//   MultiplayerManagerFades.cpp      the manager's own overlay fades (game clock)
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/managers/GlobalVariablesManager.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkCallbacks.h"
#include "net/Protocol.h"

namespace engine {
class Canvas;
class Image;
class Text;
class TweenAnimation;
}  // namespace engine

namespace net {
class NetworkClient;
class NetworkPlayer;
}  // namespace net

namespace game {

class PlayerManager;
class PlayerCombat;
class Button_Mission;
class ButtonChallenge;
class CustomButtonBexel;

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

    // ---- flow flags -------------------------------------------------------------------
    bool isGoingBackToMenu = false;  // the return loads the menu scenes
    bool isGoingToNextMission = false;
    bool hasGameEndedByTimer = false;
    bool isDraw = false;
    bool PlayerJustLeftOnlineGame = false;  // quit a running online fight from the pause menu
    bool OnlineOpponentLeftTheGame = false;
    bool PlayerLocalWonLastFight = false;
    bool hasAlreadyFirstFade = false;
    bool Player1_ScenesAreReady = false;
    bool Player2_ScenesAreReady = false;
    // Once per match (cleared by ResetMultiplayerParameters): a repeated call changes nothing.
    bool hasStartedMatchLoad = false;  // RPC_StartLoadGame_Multiplayer ran
    bool hasSentGameStart = false;     // the master sent RPC_GameStart
    bool hasLoadedDecor = false;       // the decor of this match is chosen and loading
    bool hasGameStarted = false;       // RPC_GameStart ran here

    // ---- match participants -----------------------------------------------------------
    engine::Ref<PlayerManager> LocalPlayerManager;  // the fighter this device spawned
    engine::Ref<PlayerCombat> Player1Master_Combat;
    engine::Ref<PlayerCombat> Player2_Combat;
    engine::Ref<net::NetworkPlayer> CurrentOpponentPlayer;  // who entered the master's room
    std::chrono::system_clock::time_point Online_StartTime_SearchPlayers;
    std::chrono::system_clock::time_point Online_EndTime_GameStarted;

    // ---- health and guard book --------------------------------------------------------
    float Player1Master_Health = 200;
    float Player2_Health = 200;
    bool Player1Master_IsGuarding = false;
    bool Player2_IsGuarding = false;
    std::int32_t Player1Master_GuardHits = 0;
    std::int32_t Player2_GuardHits = 0;
    bool Player1Master_GuardIsBroken = false;
    bool Player2_GuardIsBroken = false;
    // Health bars: the pair drawn by the latest update, and the authored shakes.
    engine::Ref<engine::Image> HealthBarFillAmount;
    engine::Ref<engine::Image> HealthBarFillAmount_Damage;
    engine::Ref<engine::TweenAnimation> Shake_LEFT_HealthBar;
    engine::Ref<engine::TweenAnimation> Shake_RIGHT_HealthBar;
    // End of fight.
    std::int32_t RewardExp = 0;
    std::int32_t RewardGold = 0;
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

    // ---- menu state -------------------------------------------------------------------
    Menus CurrentMenu = Menus::MainMenu;
    engine::Rect PanelScrollMissions_Rect;
    engine::Vector3 PanelButtonsChallenges_OriginalPosition;
    engine::Vector2 OriginalConnectionStateParentAnchoredPosition;
    static constexpr const char* Key_Dictionary_Missions_Unlocked_Desert = "Dictionary_Missions_Unlocked_Desert";
    static constexpr const char* Key_Dictionary_Missions_Completed_Desert = "Dictionary_Missions_Completed_Desert";
    static constexpr const char* Key_Dictionary_Missions_Unlocked_Forest = "Dictionary_Missions_Unlocked_Forest";
    static constexpr const char* Key_Dictionary_Missions_Completed_Forest = "Dictionary_Missions_Completed_Forest";
    std::map<std::int32_t, bool> Dictionary_Missions_Unlocked_Desert;
    std::map<std::int32_t, bool> Dictionary_Missions_Completed_Desert;
    std::map<std::int32_t, bool> Dictionary_Missions_Unlocked_Forest;
    std::map<std::int32_t, bool> Dictionary_Missions_Completed_Forest;
    engine::Ref<Button_Mission> LastButtonMissionSelected_Desert;
    engine::Ref<Button_Mission> LastButtonMissionSelected_Forest;
    static constexpr const char* Key_Play10Battles = "Dictionary_Challenges_Play10Battles";
    static constexpr const char* Key_Win10Battles = "Dictionary_Challenges_Win10Battles";
    std::map<Challenges, std::int32_t> Dictionary_Challenges_Play10Battles;
    std::map<Challenges, std::int32_t> Dictionary_Challenges_Win10Battles;
    std::vector<engine::Ref<ButtonChallenge>> ButtonsChallengeList;
    bool isChallengesDataAlreadyLoaded = false;
    std::int32_t NumChallengesCompleted = 0;

    // ---- template objects (set by the template, never by code) -------------------------
    // Overlay, cameras, spawn points, loading and connection screens.
    engine::Ref<engine::GameObject> FadeNoir;
    engine::Ref<engine::Image> FadeNoirImage;  // looked up on FadeNoir when created
    engine::Ref<engine::GameObject> PlayerCamera;
    engine::Ref<engine::GameObject> PlayerCameraLockOn;
    engine::Ref<engine::GameObject> SpawnPositionPlayer1;
    engine::Ref<engine::GameObject> SpawnPositionPlayer2;
    engine::Ref<engine::Canvas> CanvasComponent_MultiplayerMenu;
    engine::Ref<engine::GameObject> LoadingScreen;
    engine::Ref<engine::GameObject> LoadingCircle;
    engine::Ref<engine::GameObject> ConnectionStateParent;
    engine::Ref<engine::Text> ConnectionStateText;
    engine::Ref<engine::GameObject> Button_Back_Lobby;
    engine::Ref<engine::GameObject> Popup_OpponentFound;
    engine::Ref<engine::Text> TimerText_OpponentFound;
    engine::Ref<engine::GameObject> Popup_PlayerFound_Player2;
    engine::Ref<engine::Text> TimerText_OpponentFound_Player2;
    engine::Ref<engine::GameObject> Popup_OpponentLeftTheMatch;
    // Fight interface.
    engine::Ref<engine::GameObject> InGameUI;
    engine::Ref<engine::GameObject> IntroInGame;
    engine::Ref<engine::GameObject> GetReady;
    engine::Ref<engine::GameObject> Fight;
    engine::Ref<engine::GameObject> TimesUp;
    engine::Ref<engine::GameObject> HealthBarsParentGrp;
    engine::Ref<engine::GameObject> HealthBar_Player1;
    engine::Ref<engine::GameObject> HealthBar_Player2;
    engine::Ref<engine::GameObject> HealthBarFill_Player1;
    engine::Ref<engine::GameObject> HealthBarFill_Player2;
    engine::Ref<engine::GameObject> HealthBarFill_Player1_Damage;
    engine::Ref<engine::GameObject> HealthBarFill_Player2_Damage;
    engine::Ref<engine::Text> TimerInGame_Text;
    engine::Ref<engine::Text> Player1_Name_Text;  // over the left bar: the device's own fighter
    engine::Ref<engine::Text> Player2_Name_Text;
    // Fight-mode menu and its popups.
    engine::Ref<engine::GameObject> CanvasFightModeSelection;
    engine::Ref<engine::GameObject> MainMenu_ModeSelection;
    engine::Ref<engine::GameObject> ChallengesMenu_ModeSelection;
    engine::Ref<engine::GameObject> PanelScrollChallenges;
    engine::Ref<engine::GameObject> PanelScrollMissions;
    engine::Ref<engine::GameObject> Button_Back_ModeSelection;
    engine::Ref<engine::Image> Image_Fond_ModeSelection;
    std::string Fond_LoadingScreen;  // sprite names
    std::string Fond_Sky;
    std::string Fond_Desert;
    std::string Fond_Forest;
    engine::Ref<engine::GameObject> Popup_ErrorLobby;
    engine::Ref<engine::GameObject> Popup_OnlineMode_NotAvailable;
    engine::Ref<engine::GameObject> Popup_OnlineMode_Error_NotLatestVersion;
    // Missions.
    std::vector<engine::Ref<Button_Mission>> Buttons_Missions_List_Desert;
    std::vector<engine::Ref<Button_Mission>> Buttons_Missions_List_Forest;
    engine::Ref<CustomButtonBexel> Play_Button_Mission;
    engine::Ref<engine::GameObject> Missions_MainMenu;
    engine::Ref<engine::GameObject> Missions_Menu_ChooseSeries;
    engine::Ref<engine::GameObject> Series_ScrollMenu;
    engine::Ref<engine::GameObject> Series_Scroll_Desert;
    engine::Ref<engine::GameObject> Series_Scroll_Forest;
    engine::Ref<engine::GameObject> Lock_Series_Forest;
    engine::Ref<engine::Text> SeriesNameText;
    engine::Ref<engine::GameObject> Button_Series_Forest;
    engine::Ref<engine::Image> Image_Button_Series_Forest;
    // Challenges.
    engine::Ref<engine::GameObject> Popup_ChallengeCompletedReward;
    // End of fight and return.
    engine::Ref<engine::GameObject> VictoryCameraOrigin;
    engine::Ref<engine::GameObject> EndGame_Screen;
    engine::Ref<engine::GameObject> EndGame_MenuRewards;
    engine::Ref<engine::GameObject> EndGame_Victory;
    engine::Ref<engine::GameObject> EndGame_Defeat;
    engine::Ref<engine::GameObject> EndGame_Draw;
    engine::Ref<engine::GameObject> RewardUI;
    engine::Ref<engine::GameObject> Button_Reward_NormalGold;
    engine::Ref<engine::GameObject> Button_Reward_MultipliedGold;
    engine::Ref<engine::Text> Reward_Gold_Text;
    engine::Ref<engine::Text> Reward_MultipliedGold_Text;
    engine::Ref<engine::GameObject> Popup_ErrorRewardVideoNoInternet;
    engine::Ref<engine::GameObject> Popup_ReceiveReward;
    engine::Ref<engine::Text> Popup_ReceiveReward_AmountReward;
    engine::Ref<engine::GameObject> EndGame_MenuNext;
    engine::Ref<engine::GameObject> EndGame_UnlockSeries;
    engine::Ref<engine::GameObject> EndGame_Unlock_Forest_Button;
    engine::Ref<engine::GameObject> EndGame_Unlock_Forest_Lock;
    engine::Ref<engine::GameObject> EndGame_Unlock_Forest_CadreImage;
    engine::Ref<engine::GameObject> Popup_RateTheGame;
    engine::Ref<engine::GameObject> Popup_Rematch;

    // ---- lifetime (MultiplayerManager.cpp) --------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    // Before every fight: readiness, flow flags, the guard book, the item-loading
    // counters. Health, combat references and routines stay.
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
    void OnJoinRoomFailed(int, const std::string&) override {}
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
    static constexpr float DamagePerHit = 10;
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
    void Player1Master_SetIsGuarding(bool isGuarding) { Player1Master_IsGuarding = isGuarding; }
    void Player2_SetIsGuarding(bool isGuarding) { Player2_IsGuarding = isGuarding; }
    // 1: player one, 2: player two, else 0.
    float GetPlayerHealth(int PlayerInt) const;
    // Developer hits on the own fighter, on the opposing fighter, as an attack reports them.
    void Debug_HIT_PLAYER_1();
    void Debug_HIT_PLAYER_2();
    // The side rule: player two when the owner is not the master or it is the computer.
    static bool IsPlayer2(const net::NetworkPlayer* owner, bool isAI);
    // The sides of the running fight are bound (InitializeCombatParameters) and no reset since.
    bool AreCombatSidesBound() const { return hasBoundCombatSides; }

    // ---- health bars and fight timer (MultiplayerManagerHealthBars.cpp) ----------------
    void EnableHeathBars(bool isEnabled);
    // The left bar is always this device's own fighter.
    void RPC_UpdateHealthBars(bool PlayerHitIsMaster, float NewHealth);
    engine::Routine UpdateTimerInGame();
    void EndGameByTimer();
    // Two digits at least: 99 ... 10, 09 ... 01.
    static std::string TimerText(std::int32_t seconds);
    struct TimeOut {
        bool loserIsMaster;  // also on a draw
        bool isDraw;         // the healths differ by less than 0.1
    };
    static TimeOut DecideTimeOut(float player1MasterHealth, float player2Health);

    // ---- end of fight and reward (MultiplayerManagerEndOfFight.cpp) ---------------------
    void RPC_EndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw, bool _hasGameEndedByTimer);
    // Runs once per fight: a second call finds the end state.
    engine::Routine Coroutine_EndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw, bool _hasGameEndedByTimer);
    // Starts it on the manager and keeps its handle, which a disconnection stops (the
    // opponent leaving mid-fight starts it with false, false, false).
    void StartEndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw, bool _hasGameEndedByTimer);
    void LocalPlayerWin();
    void LocalPlayerLose();  // also a draw
    struct Reward {
        std::int32_t exp = 0;
        std::int32_t gold = 0;  // before any tripling
        bool operator==(const Reward&) const = default;
    };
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
    // The reward of this fight has been paid (by either road); nothing pays it again.
    bool IsRewardPaid() const { return rewardStep_ == RewardStep::Paid || rewardStep_ == RewardStep::Done; }

    // ---- return to the menu (MultiplayerManagerReturn.cpp) ------------------------------
    // Whatever the cause: the running timers and intro stop, and the way back starts.
    void OnDisconnected(net::DisconnectCause cause) override;
    void PlayerQuitFromPause();
    // Every road back to the menu; a client that is no longer connected goes back at once.
    void DisconnectPhoton();
    engine::Routine Coroutine_GoBackToMenu();
    void GoNextMission();
    engine::Routine CheckIfShow_Popup_RateTheGame();
    // More than two wins and never asked before.
    static bool ShouldAskForReview(std::int32_t gamesWon, bool alreadyShown);

    // ---- the manager's overlay (MultiplayerManagerFades.cpp) ---------------------------
    void FadeToBlack(float FadeDuration);
    void FadeToWhite(float FadeDuration);
    engine::Routine Coroutine_FadeToWhite(float FadeDuration);
    engine::Routine FirstFadeToWhite();

private:
    // Where the reward of the ended fight stands: a choice is open, a rewarded advert is
    // on its way, it has been paid, and the flow after it has run.
    enum class RewardStep { None, Choosing, WaitingForAdvert, Paid, Done };
    // One side of the health and guard book.
    struct SideBook;
    SideBook Book(int playerIndex);
    void HitSide(const SideBook& side);

    void RegisterRemoteCalls();
    void BindOperations();
    void LobbyStep();
    void SubscribeSceneLoaded();
    void UnsubscribeSceneLoaded();
    void SetConnectionState(const char* term);
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
    // Dresses a fighter and waits until its side's three items are on, within the time limit.
    engine::Routine DressAndWait(PlayerManager& fighter, bool isOtherPlayer);
    void StartIntro();
    // The fight interface on, the loading screens off.
    void ShowFightInterface();
    void ShowRewardChoice(bool multipliedShown);

    bool hasBoundCombatSides = false;  // cleared by ResetMultiplayerParameters
    RewardStep rewardStep_ = RewardStep::None;
    engine::RoutineHandle gameStartRoutine_;  // GameStart_Part1
    engine::RoutineHandle introRoutine_;      // GameStart_Part2
    engine::RoutineHandle endOfGameRoutine_;
    engine::RoutineHandle goBackToMenuRoutine_;
    int sceneLoadedListener_ = 0;
    engine::RoutineHandle fadeRoutine_;
    engine::Tween fadeTween_;
};

}  // namespace game
