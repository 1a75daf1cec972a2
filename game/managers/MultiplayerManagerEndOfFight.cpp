// The end of a fight on every device: the fight interface and controls go, match event 1
// tells the fighters who lost, the result and the counters follow, and three seconds
// later the player takes the reward, at once or tripled after a rewarded advert. The
// reward is paid exactly once, whichever buttons and advert callbacks come. A won
// mission then offers the next one; every other fight goes back to the menu.
#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "engine/save/SaveFile.h"
#include "game/managers/AnalyticsManager.h"
#include "game/managers/FightEndProgress.h"
#include "game/managers/GameStateLog.h"
#include "game/managers/MatchProtocol.h"
#include "game/managers/MenuManager.h"
#include "game/managers/MultiplayerManager.h"
#include "game/managers/OptionsManager.h"
#include "game/managers/PauseManager.h"
#include "game/managers/PlayerDataManager.h"
#include "game/menus/FreeGoldOffer.h"
#include "game/match/MatchAudio.h"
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
// Longer than the 0.1 s button punch, so the press is seen to land before an advert can cover the
// screen.
constexpr float kAfterRewardClickSeconds = 0.4f;
constexpr float kReceivedPopupSeconds = 2;
// The last mission of a series.
constexpr std::int32_t kLastMissionOfSeries = 24;

// A missing button runs the follow-up at once, so a step that hangs on the end of the punch is not
// lost with the button.
void PunchButton(const engine::Ref<engine::GameObject>& button, std::function<void()> then = {}) {
    if (!button) {
        if (then) then();
        return;
    }
    engine::Tween punch = engine::DOPunchScale(button->transform(), engine::Vector3{0.2f, 0.2f, 0.2f}, 0.1f, 3, 3);
    if (then) punch.OnComplete(std::move(then));
}

// The reward in one write: experience, the level it reaches and the gold.
void PayReward(std::int32_t exp, std::int32_t gold) {
    // The fight was already counted by Coroutine_EndOfGame, so played and won stay false here and
    // this write adds only experience and gold. A failed save is logged and the flow goes on.
    if (!SaveFightEnd({.played = false, .won = false, .exp = static_cast<float>(exp), .gold = gold}))
        engine::LogError("Match: the reward could not be saved");
}

void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace

// ---- the end -------------------------------------------------------------------------------

void MultiplayerManager::RPC_EndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw, bool _hasGameEndedByTimer) {
    StartEndOfGame(PlayerWhoLostIsMaster, _isDraw, _hasGameEndedByTimer);
}

// The network call and the local EndGame_Player2Win both come through here, so the same checks
// decide which end counts.
void MultiplayerManager::StartEndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw, bool _hasGameEndedByTimer) {
    // A repeated end ends at once; the handle stays with the one that runs.
    engine::RoutineHandle end = StartCoroutine(Coroutine_EndOfGame(PlayerWhoLostIsMaster, _isDraw, _hasGameEndedByTimer));
    if (end.IsRunning()) endOfGameRoutine_ = end;
}

engine::Routine MultiplayerManager::Coroutine_EndOfGame(bool PlayerWhoLostIsMaster, bool _isDraw,
                                                        bool _hasGameEndedByTimer) {
    // One end per fight, and only of a running fight: a late knock-out, a time-out racing
    // a knock-out or a forged call finds another state and changes nothing.
    if (IsAtLeast(Phase(), MatchPhase::Ended)) {
        engine::LogWarning(std::string("Match: an end of fight in phase ") + ToString(Phase()) + "; ignored");
        co_return;
    }
    // The end state chosen here is read again later: ShowReward takes the online or the computer
    // amounts by it, and Event_AfterClickedOnReward decides by it whether another fight can
    // follow.
    switch (GVM::CurrentGameState) {
        case GameState::MultiplayerInGame: SetGameState(GameState::MultiplayerEndOfGame); break;
        case GameState::VS_AI_InGame: SetGameState(GameState::VS_AI_EndGame); break;
        default:
            engine::LogWarning(std::string("Match: an end of fight in ") + ToString(GVM::CurrentGameState) + "; ignored");
            co_return;
    }
    // Set before the first co_await, so a second end that arrives while this one is waiting is
    // turned away by the check at the top.
    SetPhase(MatchPhase::Ended);
    {
        // Each device's own book: online both must have booked the same hits.
        char line[96];
        std::snprintf(line, sizeof line, "Match: the fight ends with player one at %g health, player two at %g",
                      Book.Player1Master.Health, Book.Player2.Health);
        engine::Log(line);
    }
    reward_.Clear();
    // The end can come while the pause or the options menu is open, so both are closed before the
    // result is shown.
    if (PauseManager* pause = PauseManager::instance.Get()) pause->ForceDisablePause();
    if (OptionsManager* options = OptionsManager::instance.Get()) options->ForceCloseOptionsMenu();
    if (AudioManager* audio = match::Audio()) {
        audio->DecreaseVolumeMusic_InGame();
        audio->IncreaseVolumeMusic_InGame(kMusicBackAfterSeconds);
    }

    SetShown(Screens.InGameUI, false);
    Round.hasGameEndedByTimer = _hasGameEndedByTimer;
    // Shown for a time-out and hidden for a knock-out; ShowReward takes it away when the reward
    // appears.
    SetShown(Screens.TimesUp, Round.hasGameEndedByTimer);
    if (PlayerManager* own = LocalPlayerManager.Get()) {
        own->SetCanvasPlayerIsShowing(false);
        own->SetInputIsEnabled(false);
    }
    // The popup has the screen to itself first, so after a departure the reward choice comes 2 + 3
    // = 5 seconds after the end instead of 3.
    if (Round.OnlineOpponentLeftTheGame) {
        SetShown(Screens.Popup_OpponentLeftTheMatch, true);
        co_await engine::WaitForSeconds(kOpponentLeftPopupSeconds);
        SetShown(Screens.Popup_OpponentLeftTheMatch, false);
    }

    // Raised for a draw too, with whatever loser flag the caller passed.
    match::RaisePlayerDeath(Client(), PlayerWhoLostIsMaster);
    SetShown(Screens.EndGame_Screen, true);
    SetShown(Screens.EndGame_MenuRewards, true);
    SetShown(Screens.VictoryCameraOrigin, true);

    // Must be set before LocalPlayerLose, which picks its banner by it. A draw counts as lost on
    // both devices. Otherwise each device compares its role with the loser's: if the master lost,
    // the master gets true == true and has lost, while the joiner gets false == true and has won.
    Round.isDraw = _isDraw;
    // By now the remaining device of a left online fight holds the master role.
    const bool lost = Round.isDraw || IsMasterClient() == PlayerWhoLostIsMaster;
    {
        // The fight's counters, its challenge progress (with a goal's gold) and a won
        // mission reach the disk in one write: a kill leaves all of them or none.
        engine::SaveFile::Batch batch;
        if (lost)
            LocalPlayerLose();
        else
            LocalPlayerWin();
        // Counts the fight, and the win if there was one, but names no experience or gold:
        // PayReward writes those once the player has chosen.
        SaveFightEnd({.played = true, .won = !lost});
        if (!batch.Commit()) engine::LogError("Match: the end of the fight could not be saved");
    }

    // After a knock-out the countdown may still be running; stopped here, it no longer redraws the
    // timer or reaches EndGameByTimer.
    Coroutine_UpdateTimerInGame.Stop();
    ResetMultiplayerParameters();
    FreeGoldOffer::Reset_HasReceivedFreeCoins();

    co_await engine::WaitForSeconds(kRewardChoiceAfterSeconds);
    ShowReward();
}

// Runs inside the save batch held by Coroutine_EndOfGame, so the challenge and mission progress
// recorded here goes to disk together with the fight's counters.
void MultiplayerManager::LocalPlayerWin() {
    if (Screens.VictoryCameraOrigin)
        if (PlayerManager* own = LocalPlayerManager.Get())
            Screens.VictoryCameraOrigin->transform().SetPosition(own->transform().position());
    SetShown(Screens.EndGame_Victory, true);
    // The tween is kept from fight to fight, so it is rewound first; otherwise a second victory
    // would start from where the last one stopped.
    Tween_Victory.Rewind(true);
    Tween_Victory.Play();
    match::PlaySound(&AudioManager::Win);
    SetShown(Screens.EndGame_Defeat, false);
    SetShown(Screens.EndGame_Draw, false);

    // Outlives this step: ShowReward picks the amounts by it, and Event_AfterClickedOnReward lets
    // a mission lead on only if it is true.
    PlayerLocalWonLastFight = true;
    // The games won is counted with the games played, in the end's one write.
    IncreaseChallengeProgress(GVM::CurrentChallenge, true);
    // Index 0 means that no mission is being played, as the quick fight and online buttons set it.
    if (GVM::CurrentMissionIndex != 0) SetMissionCompleted(GVM::CurrentMissionIndex);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->SendEvent_Victory();
}

// Handles a draw as well as a defeat. The two differ only in the banner and its tween; the sound,
// the flag for the last fight, the challenge progress and the analytics event are the same.
void MultiplayerManager::LocalPlayerLose() {
    // Where the opposing fighter stood; without it the rig stays where it was.
    if (Screens.VictoryCameraOrigin)
        if (engine::GameObject* opponent = GVM::OpponentPlayerInstance.Get())
            Screens.VictoryCameraOrigin->transform().SetPositionAndRotation(opponent->transform().position(),
                                                                            opponent->transform().rotation());
    SetShown(Screens.EndGame_Victory, false);
    SetShown(Screens.EndGame_Defeat, !Round.isDraw);
    SetShown(Screens.EndGame_Draw, Round.isDraw);
    engine::Tween& banner = Round.isDraw ? Tween_Draw : Tween_Defeat;
    banner.Rewind(true);
    banner.Play();
    match::PlaySound(&AudioManager::Defeat);

    PlayerLocalWonLastFight = false;
    IncreaseChallengeProgress(GVM::CurrentChallenge, false);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->SendEvent_Defeat();
}

// ---- the reward ----------------------------------------------------------------------------

MultiplayerManager::Reward MultiplayerManager::RewardFor(bool online, bool won) const {
    // A draw arrives here with won false, because LocalPlayerLose has cleared the flag that
    // ShowReward passes in.
    return RewardFlow::For({RewardExp_VS_Player, RewardExp_VS_AI, RewardGold_VS_Player, RewardGold_VS_AI}, online, won);
}

// The labels are filled from the same reward_ values that PayReward is given later, so the amount
// shown is the amount paid. The multiplied label is also read again by the popup after the advert.
void MultiplayerManager::ShowReward() {
    reward_.Open(RewardFor(GVM::CurrentGameState == GameState::MultiplayerEndOfGame, PlayerLocalWonLastFight));
    SetLabel(Screens.Reward_Exp_Text, std::to_string(reward_.exp()));
    SetLabel(Screens.Reward_Gold_Text, std::to_string(reward_.gold()));
    SetLabel(Screens.Reward_MultipliedGold_Text, std::to_string(reward_.advertGold()));
    SetShown(Screens.TimesUp, false);
    ShowRewardChoice(true);
}

// Opens the choice the first time and again after an advert that paid nothing. Reopen comes first,
// so that the buttons find the reward ready to be chosen when they appear. With multipliedShown
// false only the normal reward is offered.
void MultiplayerManager::ShowRewardChoice(bool multipliedShown) {
    reward_.Reopen();
    // Switched off here and on again once the panel is up, so the button is activated afresh even
    // if an earlier showing left it on.
    SetShown(Screens.Button_Reward_NormalGold, false);
    SetShown(Screens.Button_Reward_MultipliedGold, multipliedShown);
    SetShown(Screens.RewardUI, true);
    SetShown(Screens.Button_Reward_NormalGold, true);
}

void MultiplayerManager::OnClick_Button_RewardNormal() {
    // The call both asks and takes: the press that gets true has claimed the reward, and a double
    // tap or a press after the advert was chosen leaves here before the payment.
    if (!reward_.ChooseNormal()) {
        engine::LogWarning("Match: the reward is not open for a choice; the press pays nothing");
        return;
    }
    match::PlaySound(&AudioManager::Click_Confirm);
    // Paid before the animation and the advert, so closing the app during either does not cost the
    // player the reward.
    PayReward(reward_.exp(), reward_.gold());
    match::PlaySound(&AudioManager::Coins1, 1, kCoinsSoundDelay);
    // The tween can outlive the manager, so the callback holds a Ref and checks it instead of
    // using a bare this.
    PunchButton(Screens.Button_Reward_NormalGold, [self = engine::Ref<MultiplayerManager>(this)] {
        if (self) SetShown(self->Screens.RewardUI, false);
    });
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get())
        analytics->SendEvent_ClickOn_NormalReward_Button();
    // The method is found by this string, so renaming it means changing the string as well.
    Invoke("DelayedActionsAfter_ClickOnRewardNormal", kAfterRewardClickSeconds);
}

// With no interstitial ready the flow moves on at once; otherwise it waits for the advert to
// close. Both ways end in Event_AfterClickedOnReward.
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

// Pays nothing yet: the reward now waits for onRewardVideoCompleteMethod. As the panel is hidden
// here, a way out without payment has to go through ShowRewardChoice to bring it back.
void MultiplayerManager::OnClick_Button_RewardMultiplied() {
    if (!reward_.ChooseAdvert()) {
        engine::LogWarning("Match: the reward is not open for a choice; the press starts no advert");
        return;
    }
    PunchButton(Screens.Button_Reward_MultipliedGold);
    match::PlaySound(&AudioManager::Click_Confirm);
    SetShown(Screens.RewardUI, false);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->SendEvent_ClickOn_AdReward_Button();
    Invoke("DelayedActionsAfter_ClickOnRewardMultiplied", kAfterRewardClickSeconds);
}

void MultiplayerManager::DelayedActionsAfter_ClickOnRewardMultiplied() {
    // The reward is left waiting for its advert; the popup's OK button sees that and opens the
    // choice again.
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
    SetShown(Screens.Popup_ErrorRewardVideoNoInternet, true);
}

// A second press of OK only closes the popup: by then the reward no longer waits for an advert, so
// the choice is not reopened.
void MultiplayerManager::OnClick_Button_OK_RewardVideoErrorConnection() {
    match::PlaySound(&AudioManager::Click_Confirm);
    SetShown(Screens.Popup_ErrorRewardVideoNoInternet, false);
    // Nothing has been paid: the choice is open again.
    if (reward_.IsWaitingForAdvert()) ShowRewardChoice(true);
}

void MultiplayerManager::onRewardVideoCompleteMethod(bool completed) {
    if (!reward_.IsWaitingForAdvert()) {
        engine::LogWarning("Match: a rewarded advert ended with no reward waiting for it; nothing paid");
        return;
    }
    if (!completed) {
        // An advert broken off pays nothing and returns to the choice, with the multiplied button
        // only if another rewarded advert is ready now. The normal reward can be taken either way.
        ShowRewardChoice(services::Advertising::IsRewardedReady());
        return;
    }
    // Ends the wait before the payment, so a repeated callback stops at the check above. Only the
    // gold is multiplied: a reward of 20 experience and 100 gold pays 20 and 300.
    reward_.AdvertWatched();
    PayReward(reward_.exp(), reward_.advertGold());
    match::PlaySound(&AudioManager::Coins1);
    StartCoroutine(ShowPopupReceiveRewardMultiplied());
}

engine::Routine MultiplayerManager::ShowPopupReceiveRewardMultiplied() {
    SetShown(Screens.EndGame_MenuRewards, false);
    SetShown(Screens.Popup_ReceiveReward, true);
    // The amount is copied from the label that ShowReward filled; without that label the popup
    // shows no number.
    SetLabel(Screens.Popup_ReceiveReward_AmountReward,
             Screens.Reward_MultipliedGold_Text ? Screens.Reward_MultipliedGold_Text->text() : "");
    co_await engine::WaitForSeconds(kReceivedPopupSeconds);
    SetShown(Screens.Popup_ReceiveReward, false);
    co_await Wait05sec;
    Event_AfterClickedOnReward();
}

// ---- after the reward ----------------------------------------------------------------------

void MultiplayerManager::Event_AfterClickedOnReward() {
    // Finish lets one caller through after a payment, so a late or repeated callback cannot
    // disconnect or change the series a second time.
    if (!reward_.Finish()) {
        engine::LogWarning("Match: the flow after the reward has run already, or nothing was paid; ignored");
        return;
    }
    // A quick fight (index 0), a lost mission and any online fight leave here. Mission 5 won
    // against the computer passes all three tests and goes on to the menu with the next button.
    const GameState state = GVM::CurrentGameState;
    // Only a won mission against the computer goes on to another fight.
    if ((state == GameState::VS_AI_EndGame && !PlayerLocalWonLastFight) || GVM::CurrentMissionIndex == 0 ||
        state == GameState::MultiplayerEndOfGame) {
        DisconnectPhoton();
        return;
    }
    // Mission 24 of the desert starts the unlock animation while the forest is locked, and
    // otherwise moves on to the forest. Mission 24 of the forest has no successor and disconnects.
    if (GVM::CurrentMissionIndex == kLastMissionOfSeries) {
        PlayerDataManager* data = PlayerDataManager::instance.Get();
        // Without the player data the forest counts as locked.
        const bool forestOpen = data && data->Get_ForestSeriesIsUnlocked();
        if (!forestOpen && GVM::CurrentSeries == Series::Desert_Series) {
            StartCoroutine(UnlockSeriesAnimation());
            return;
        } else if (GVM::CurrentSeries == Series::Forest_Series) {
            DisconnectPhoton();
            return;
        } else {
            GVM::CurrentSeries = Series::Forest_Series;
            GVM::CurrentMissionIndex = 0;  // the next mission is the forest's first
        }
    }
    SetShown(Screens.EndGame_MenuNext, true);
    SetShown(Screens.EndGame_MenuRewards, false);
}

void MultiplayerManager::OnClick_Button_EndGame_Next() {
    match::PlaySound(&AudioManager::Click_Select);
    // Set before disconnecting, because StartMultiplayerManager reads it on the way back and goes
    // straight into the mission instead of opening the fight-mode menu.
    Round.isGoingToNextMission = true;
    DisconnectPhoton();
}

void MultiplayerManager::OnClick_Button_EndGame_MainMenu() {
    match::PlaySound(&AudioManager::Click_Select);
    DisconnectPhoton();
}

void MultiplayerManager::ResetForFight() {
    SetShown(Screens.Popup_Rematch, false);
    SetShown(Screens.VictoryCameraOrigin, false);
    // Only the master raises the reset, so the fighters get it once and not once from each device.
    if (IsMasterClient()) match::Raise(Client(), match::RaiseEvent_PlayerReset);
}

// Ends the fight on this device without sending anything: the master has lost, with no draw and no
// time-out.
void MultiplayerManager::EndGame_Player2Win() { StartEndOfGame(true, false, false); }

}  // namespace game
