// The end of a fight on every device: the fight interface and controls go, match event 1
// tells the fighters who lost, the result and the counters follow, and three seconds
// later the player takes the reward, at once or tripled after a rewarded advert. The
// reward is paid exactly once, whichever buttons and advert callbacks come. A won
// mission then offers the next one; every other fight goes back to the menu.
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/managers/GameStateLog.h"
#include "game/managers/AnalyticsManager.h"
#include "game/managers/MatchProtocol.h"
#include "game/managers/MultiplayerManager.h"
#include "game/interfaces/IChallenges.h"
#include "game/interfaces/IMainMenu.h"
#include "game/interfaces/IMissions.h"
#include "game/interfaces/IOptions.h"
#include "game/interfaces/IPause.h"
#include "game/interfaces/Units.h"
#include "game/managers/CurrencyManager.h"
#include "game/match/MatchAudio.h"
#include "game/managers/PlayerDataManager.h"
#include "game/player/PlayerManager.h"
#include "net/NetworkClient.h"
#include "services/Advertising.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

constexpr float kMusicBackAfterSeconds = 2.5f;
constexpr float kRewardChoiceAfterSeconds = 3;
constexpr float kOpponentLeftPopupSeconds = 2;
constexpr float kCoinsSoundDelay = 0.05f;
constexpr float kAfterRewardClickSeconds = 0.4f;
constexpr float kReceivedPopupSeconds = 2;
// The rewarded advert triples the gold, not the experience.
constexpr std::int32_t kAdvertGoldFactor = 3;
// A fight that is not won pays a quarter (whole numbers, remainder dropped).
constexpr std::int32_t kNotWonDivisor = 4;
// The last mission of a series.
constexpr std::int32_t kLastMissionOfSeries = 24;

void PunchButton(const engine::Ref<engine::GameObject>& button, std::function<void()> then = {}) {
    if (!button) {
        if (then) then();
        return;
    }
    engine::Tween punch = engine::DOPunchScale(button->transform(), engine::Vector3{0.2f, 0.2f, 0.2f}, 0.1f, 3, 3);
    if (then) punch.OnComplete(std::move(then));
}

void AddGold(std::int32_t amount) {
    if (CurrencyManager* currency = CurrencyManager::instance.Get())
        currency->AddGold(amount);
    else
        engine::LogError("Match: no currency manager; " + std::to_string(amount) + " gold not added");
}

void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace

// ---- the end -------------------------------------------------------------------------------

void MultiplayerManager::RPC_EndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw, bool _hasGameEndedByTimer) {
    StartEndOfGame(PlayerWhoLostIsMaster, _isDraw, _hasGameEndedByTimer);
}

void MultiplayerManager::StartEndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw, bool _hasGameEndedByTimer) {
    // A repeated end ends at once; the handle stays with the one that runs.
    engine::RoutineHandle end = StartCoroutine(Coroutine_EndOfGame(PlayerWhoLostIsMaster, _isDraw, _hasGameEndedByTimer));
    if (end.IsRunning()) endOfGameRoutine_ = end;
}

engine::Routine MultiplayerManager::Coroutine_EndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw,
                                                        bool _hasGameEndedByTimer) {
    switch (GVM::CurrentGameState) {
        case GameState::VS_AI_EndGame:
        case GameState::MultiplayerEndOfGame: co_return;  // this fight has ended already
        case GameState::MultiplayerInGame: SetGameState(GameState::MultiplayerEndOfGame); break;
        case GameState::VS_AI_InGame: SetGameState(GameState::VS_AI_EndGame); break;
        default: break;
    }
    rewardStep_ = RewardStep::None;
    units::Get<IPause>().ForceDisablePause();
    units::Get<IOptions>().ForceCloseOptionsMenu();
    if (AudioManager* audio = match::Audio()) {
        audio->DecreaseVolumeMusic_InGame();
        audio->IncreaseVolumeMusic_InGame(kMusicBackAfterSeconds);
    }

    SetShown(InGameUI, false);
    hasGameEndedByTimer = _hasGameEndedByTimer;
    SetShown(TimesUp, hasGameEndedByTimer);
    if (PlayerManager* own = LocalPlayerManager.Get()) {
        own->SetCanvasPlayerIsShowing(false);
        own->SetInputIsEnabled(false);
    }
    if (OnlineOpponentLeftTheGame) {
        SetShown(Popup_OpponentLeftTheMatch, true);
        co_await engine::WaitForSeconds(kOpponentLeftPopupSeconds);
        SetShown(Popup_OpponentLeftTheMatch, false);
    }

    match::RaisePlayerDeath(Client(), PlayerWhoLostIsMaster);
    SetShown(EndGame_Screen, true);
    SetShown(EndGame_MenuRewards, true);
    SetShown(VictoryCameraOrigin, true);

    isDraw = _isDraw;
    // By now the remaining device of a left online fight holds the master role.
    const bool lost = isDraw || IsMasterClient() == PlayerWhoLostIsMaster;
    if (lost)
        LocalPlayerLose();
    else
        LocalPlayerWin();
    if (PlayerDataManager* data = PlayerDataManager::instance.Get()) data->Add_TotalNumberGamesPlayed();

    Coroutine_UpdateTimerInGame.Stop();
    ResetMultiplayerParameters();
    units::Get<IMainMenu>().Reset_HasReceivedFreeCoins();

    co_await engine::WaitForSeconds(kRewardChoiceAfterSeconds);
    ShowReward();
}

void MultiplayerManager::LocalPlayerWin() {
    if (VictoryCameraOrigin)
        if (PlayerManager* own = LocalPlayerManager.Get())
            VictoryCameraOrigin->transform().SetPosition(own->transform().position());
    SetShown(EndGame_Victory, true);
    Tween_Victory.Rewind(true);
    Tween_Victory.Play();
    match::PlaySound(&AudioManager::Win);
    SetShown(EndGame_Defeat, false);
    SetShown(EndGame_Draw, false);

    PlayerLocalWonLastFight = true;
    units::Get<IChallenges>().IncreaseChallengeProgress(GVM::CurrentChallenge, true);
    if (PlayerDataManager* data = PlayerDataManager::instance.Get()) data->Add_TotalNumberGamesWon();
    if (GVM::CurrentMissionIndex != 0) units::Get<IMissions>().SetMissionCompleted(GVM::CurrentMissionIndex);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->SendEvent_Victory();
}

void MultiplayerManager::LocalPlayerLose() {
    // Where the opposing fighter stood; without it the rig stays where it was.
    if (VictoryCameraOrigin)
        if (engine::GameObject* opponent = GVM::OpponentPlayerInstance.Get())
            VictoryCameraOrigin->transform().SetPositionAndRotation(opponent->transform().position(),
                                                                    opponent->transform().rotation());
    SetShown(EndGame_Victory, false);
    SetShown(EndGame_Defeat, !isDraw);
    SetShown(EndGame_Draw, isDraw);
    engine::Tween& banner = isDraw ? Tween_Draw : Tween_Defeat;
    banner.Rewind(true);
    banner.Play();
    match::PlaySound(&AudioManager::Defeat);

    PlayerLocalWonLastFight = false;
    units::Get<IChallenges>().IncreaseChallengeProgress(GVM::CurrentChallenge, false);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->SendEvent_Defeat();
}

// ---- the reward ----------------------------------------------------------------------------

MultiplayerManager::Reward MultiplayerManager::RewardFor(bool online, bool won) const {
    Reward reward = online ? Reward{RewardExp_VS_Player, RewardGold_VS_Player} : Reward{RewardExp_VS_AI, RewardGold_VS_AI};
    if (!won) {
        reward.exp /= kNotWonDivisor;
        reward.gold /= kNotWonDivisor;
    }
    return reward;
}

void MultiplayerManager::ShowReward() {
    const Reward reward = RewardFor(GVM::CurrentGameState == GameState::MultiplayerEndOfGame, PlayerLocalWonLastFight);
    RewardExp = reward.exp;
    RewardGold = reward.gold;
    SetLabel(Reward_Gold_Text, std::to_string(RewardGold));
    SetLabel(Reward_MultipliedGold_Text, std::to_string(RewardGold * kAdvertGoldFactor));
    SetShown(TimesUp, false);
    ShowRewardChoice(true);
}

void MultiplayerManager::ShowRewardChoice(bool multipliedShown) {
    rewardStep_ = RewardStep::Choosing;
    SetShown(Button_Reward_NormalGold, false);
    SetShown(Button_Reward_MultipliedGold, multipliedShown);
    SetShown(RewardUI, true);
    SetShown(Button_Reward_NormalGold, true);
}

void MultiplayerManager::OnClick_Button_RewardNormal() {
    if (rewardStep_ != RewardStep::Choosing) {
        engine::LogWarning("Match: the reward is not open for a choice; the press pays nothing");
        return;
    }
    rewardStep_ = RewardStep::Paid;
    match::PlaySound(&AudioManager::Click_Confirm);
    if (PlayerDataManager* data = PlayerDataManager::instance.Get()) data->AddExp(static_cast<float>(RewardExp));
    AddGold(RewardGold);
    match::PlaySound(&AudioManager::Coins1, 1, kCoinsSoundDelay);
    PunchButton(Button_Reward_NormalGold, [self = engine::Ref<MultiplayerManager>(this)] {
        if (self) SetShown(self->RewardUI, false);
    });
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->SendEvent_ClickOn_NormalReward_Button();
    Invoke("DelayedActionsAfter_ClickOnRewardNormal", kAfterRewardClickSeconds);
}

void MultiplayerManager::DelayedActionsAfter_ClickOnRewardNormal() {
    if (!services::Advertising::IsInterstitialReady()) {
        Event_AfterClickedOnReward();
        return;
    }
    services::Advertising::ShowInterstitial([self = engine::Ref<MultiplayerManager>(this)] {
        if (self) self->onInterstitialClosed_AfterClickingNormalReward();
    });
}

void MultiplayerManager::onInterstitialClosed_AfterClickingNormalReward() { Event_AfterClickedOnReward(); }

void MultiplayerManager::OnClick_Button_RewardMultiplied() {
    if (rewardStep_ != RewardStep::Choosing) {
        engine::LogWarning("Match: the reward is not open for a choice; the press starts no advert");
        return;
    }
    rewardStep_ = RewardStep::WaitingForAdvert;
    PunchButton(Button_Reward_MultipliedGold);
    match::PlaySound(&AudioManager::Click_Confirm);
    SetShown(RewardUI, false);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->SendEvent_ClickOn_AdReward_Button();
    Invoke("DelayedActionsAfter_ClickOnRewardMultiplied", kAfterRewardClickSeconds);
}

void MultiplayerManager::DelayedActionsAfter_ClickOnRewardMultiplied() {
    if (!services::Advertising::IsRewardedReady()) {
        ShowPopupError_RewardVideo_NoInternetConnection();
        return;
    }
    services::Advertising::ShowRewarded([self = engine::Ref<MultiplayerManager>(this)](bool watchedToEnd) {
        if (self) self->onRewardVideoCompleteMethod(watchedToEnd);
    });
}

void MultiplayerManager::ShowPopupError_RewardVideo_NoInternetConnection() {
    match::PlaySound(&AudioManager::PopupShow);
    SetShown(Popup_ErrorRewardVideoNoInternet, true);
}

void MultiplayerManager::OnClick_Button_OK_RewardVideoErrorConnection() {
    match::PlaySound(&AudioManager::Click_Confirm);
    SetShown(Popup_ErrorRewardVideoNoInternet, false);
    // Nothing has been paid: the choice is open again.
    if (rewardStep_ == RewardStep::WaitingForAdvert) ShowRewardChoice(true);
}

void MultiplayerManager::onRewardVideoCompleteMethod(bool completed) {
    if (rewardStep_ != RewardStep::WaitingForAdvert) {
        engine::LogWarning("Match: a rewarded advert ended with no reward waiting for it; nothing paid");
        return;
    }
    if (!completed) {
        ShowRewardChoice(services::Advertising::IsRewardedReady());
        return;
    }
    rewardStep_ = RewardStep::Paid;
    if (PlayerDataManager* data = PlayerDataManager::instance.Get()) data->AddExp(static_cast<float>(RewardExp));
    AddGold(RewardGold * kAdvertGoldFactor);
    match::PlaySound(&AudioManager::Coins1);
    StartCoroutine(ShowPopupReceiveRewardMultiplied());
}

engine::Routine MultiplayerManager::ShowPopupReceiveRewardMultiplied() {
    SetShown(EndGame_MenuRewards, false);
    SetShown(Popup_ReceiveReward, true);
    SetLabel(Popup_ReceiveReward_AmountReward, Reward_MultipliedGold_Text ? Reward_MultipliedGold_Text->text() : "");
    co_await engine::WaitForSeconds(kReceivedPopupSeconds);
    SetShown(Popup_ReceiveReward, false);
    co_await Wait05sec;
    Event_AfterClickedOnReward();
}

// ---- after the reward ----------------------------------------------------------------------

void MultiplayerManager::Event_AfterClickedOnReward() {
    if (rewardStep_ != RewardStep::Paid) {
        engine::LogWarning("Match: the flow after the reward has run already, or nothing was paid; ignored");
        return;
    }
    rewardStep_ = RewardStep::Done;
    const GameState state = GVM::CurrentGameState;
    // Only a won mission against the computer goes on to another fight.
    if ((state == GameState::VS_AI_EndGame && !PlayerLocalWonLastFight) || GVM::CurrentMissionIndex == 0 ||
        state == GameState::MultiplayerEndOfGame) {
        DisconnectPhoton();
        return;
    }
    if (GVM::CurrentMissionIndex == kLastMissionOfSeries) {
        PlayerDataManager* data = PlayerDataManager::instance.Get();
        const bool forestOpen = data && data->Get_ForestSeriesIsUnlocked();
        if (!forestOpen && GVM::CurrentSeries == Series::Desert_Series) {
            if (units::Get<IMissions>().StartUnlockSeriesAnimation()) return;
        } else if (GVM::CurrentSeries == Series::Forest_Series) {
            DisconnectPhoton();
            return;
        } else {
            GVM::CurrentSeries = Series::Forest_Series;
            GVM::CurrentMissionIndex = 0;  // the next mission is the forest's first
        }
    }
    SetShown(EndGame_MenuNext, true);
    SetShown(EndGame_MenuRewards, false);
}

void MultiplayerManager::OnClick_Button_EndGame_Next() {
    match::PlaySound(&AudioManager::Click_Select);
    isGoingToNextMission = true;
    DisconnectPhoton();
}

void MultiplayerManager::OnClick_Button_EndGame_MainMenu() {
    match::PlaySound(&AudioManager::Click_Select);
    DisconnectPhoton();
}

void MultiplayerManager::ResetForFight() {
    SetShown(Popup_Rematch, false);
    SetShown(VictoryCameraOrigin, false);
    if (IsMasterClient()) match::Raise(Client(), match::RaiseEvent_PlayerReset);
}

void MultiplayerManager::EndGame_Player2Win() { StartEndOfGame(true, false, false); }

}  // namespace game
