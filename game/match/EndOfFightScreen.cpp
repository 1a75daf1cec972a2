/*
 * Carries a match from its result to its exit: a win or a loss shows its banner and records
 * progress, ShowReward opens the choice between the normal gold and the advert's, and both choices
 * end in Event_AfterClickedOnReward, which leaves the match or offers the next mission. The state
 * of reward_ guards each step, so a repeated press or a stray advert report pays nothing. Delayed
 * steps run on match_, and callbacks hold a reference to it that they test, since the match may be
 * gone by then. MakeResultPunches has to come before the first result.
 */
#include "game/match/EndOfFightScreen.h"

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shell/AnalyticsManager.h"
#include "game/managers/FightEndProgress.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/match/MultiplayerManager.h"
#include "game/managers/PlayerDataManager.h"
#include "game/match/MatchAudio.h"
#include "game/match/MatchUi.h"
#include "game/player/PlayerManager.h"
#include "net/client/NetworkClient.h"
#include "services/Advertising.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;
using match::SetShown;

constexpr float kCoinsSoundDelay = 0.05f;
constexpr float kAfterRewardClickSeconds = 0.4f;
constexpr float kReceivedPopupSeconds = 2;
// The last mission of a series.
constexpr std::int32_t kLastMissionOfSeries = 24;

// The result banners' punch: kept after completion so that it can be rewound and
// replayed for every fight.
engine::Tween MakeResultPunch(const engine::Ref<engine::GameObject>& banner) {
    // Without a banner the tween stays empty.
    if (!banner) return {};
    engine::Tween t = engine::DOPunchScale(banner->transform(), engine::Vector3::One(), 1.5f, 1, 1);
    t.SetEase(engine::Ease::OutQuad).SetAutoKill(false);
    t.Pause();
    return t;
}

// A missing button runs the follow-up at once, so that the flow does not hang on a punch that
// never plays.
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
    // The played and won flags stay false because the fight itself is counted in another write;
    // setting them here would count it twice. A failed save is logged and the flow goes on.
    if (!SaveFightEnd({.played = false, .won = false, .exp = static_cast<float>(exp), .gold = gold}))
        engine::LogError("Match: the reward could not be saved");
}

void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace

// ---- the end -------------------------------------------------------------------------------

void EndOfFightScreen::MakeResultPunches() {
    Tween_Victory = MakeResultPunch(Screens.EndGame_Victory);
    Tween_Defeat = MakeResultPunch(Screens.EndGame_Defeat);
    Tween_Draw = MakeResultPunch(Screens.EndGame_Draw);
}

// Needed because the punches are made without auto-kill: completing does not end them.
void EndOfFightScreen::KillResultPunches() {
    Tween_Victory.Kill();
    Tween_Defeat.Kill();
    Tween_Draw.Kill();
}

void EndOfFightScreen::ShowTimesUp(bool shown) { SetShown(Screens.TimesUp, shown); }

void EndOfFightScreen::ShowEndScreen() {
    SetShown(Screens.EndGame_Screen, true);
    SetShown(Screens.EndGame_MenuRewards, true);
    SetShown(Screens.VictoryCameraOrigin, true);
}

// The camera rig stays on; HideVictoryCamera switches it off separately.
void EndOfFightScreen::HideEndScreen() { SetShown(Screens.EndGame_Screen, false); }

void EndOfFightScreen::HideVictoryCamera() { SetShown(Screens.VictoryCameraOrigin, false); }

// The rig takes only the winner's position and keeps its own rotation, while LocalPlayerLose takes
// both from the opponent.
void EndOfFightScreen::LocalPlayerWin() {
    if (Screens.VictoryCameraOrigin)
        if (PlayerManager* own = match_.Context.LocalPlayerManager.Get())
            Screens.VictoryCameraOrigin->transform().SetPosition(own->transform().position());
    SetShown(Screens.EndGame_Victory, true);
    // The punch of an earlier fight rests at its end, so it has to be rewound before it can play
    // again.
    Tween_Victory.Rewind(true);
    Tween_Victory.Play();
    match::PlaySound(&AudioManager::Win);
    SetShown(Screens.EndGame_Defeat, false);
    SetShown(Screens.EndGame_Draw, false);

    // Must be set before ShowReward: the size of the reward and the way out of the match both
    // depend on it.
    match_.PlayerLocalWonLastFight = true;
    // The games won is counted with the games played, in the end's one write.
    match_.ChallengeBoard.IncreaseChallengeProgress(GVM::CurrentChallenge, true);
    // At index 0 no mission is marked, and Event_AfterClickedOnReward leaves the match for the
    // same value.
    if (GVM::CurrentMissionIndex != 0) match_.Missions.SetMissionCompleted(GVM::CurrentMissionIndex);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->SendEvent_Victory();
}

// A draw also comes through here. Only its banner differs: the sound, the challenge count and the
// analytics event are those of a defeat. Round.isDraw must therefore be set before the call.
void EndOfFightScreen::LocalPlayerLose() {
    // Where the opposing fighter stood; without it the rig stays where it was.
    if (Screens.VictoryCameraOrigin)
        if (engine::GameObject* opponent = GVM::OpponentPlayerInstance.Get())
            Screens.VictoryCameraOrigin->transform().SetPositionAndRotation(opponent->transform().position(),
                                                                            opponent->transform().rotation());
    const bool isDraw = match_.Round.isDraw;
    SetShown(Screens.EndGame_Victory, false);
    SetShown(Screens.EndGame_Defeat, !isDraw);
    SetShown(Screens.EndGame_Draw, isDraw);
    engine::Tween& banner = isDraw ? Tween_Draw : Tween_Defeat;
    banner.Rewind(true);
    banner.Play();
    match::PlaySound(&AudioManager::Defeat);

    match_.PlayerLocalWonLastFight = false;
    // A loss or a draw still raises the fights played; false only keeps the fights won as they
    // are.
    match_.ChallengeBoard.IncreaseChallengeProgress(GVM::CurrentChallenge, false);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->SendEvent_Defeat();
}

// ---- the reward ----------------------------------------------------------------------------

EndOfFightScreen::Reward EndOfFightScreen::RewardFor(bool online, bool won) const {
    // The four amounts go by position: experience against a player, experience against the
    // computer, then gold in the same order.
    return RewardFlow::For(
        {match_.RewardExp_VS_Player, match_.RewardExp_VS_AI, match_.RewardGold_VS_Player, match_.RewardGold_VS_AI},
        online, won);
}

void EndOfFightScreen::ShowReward() {
    // The game state must already be MultiplayerEndOfGame for an online fight, or the reward is
    // that of a fight against the computer. The labels below read from reward_, so the amounts
    // shown are the amounts paid.
    reward_.Open(RewardFor(GVM::CurrentGameState == GameState::MultiplayerEndOfGame, match_.PlayerLocalWonLastFight));
    SetLabel(Screens.Reward_Exp_Text, std::to_string(reward_.exp()));
    SetLabel(Screens.Reward_Gold_Text, std::to_string(reward_.gold()));
    // This label is also the source of the amount in the popup after the advert.
    SetLabel(Screens.Reward_MultipliedGold_Text, std::to_string(reward_.advertGold()));
    SetShown(Screens.TimesUp, false);
    // The advert button is shown without asking whether an advert is loaded; a press with none
    // ready leads to the error popup, whose OK reopens the choice.
    ShowRewardChoice(true);
}

void EndOfFightScreen::ShowRewardChoice(bool multipliedShown) {
    // Comes first, so that the buttons shown below are accepted again after an earlier choice that
    // paid nothing.
    reward_.Reopen();
    SetShown(Screens.Button_Reward_NormalGold, false);
    SetShown(Screens.Button_Reward_MultipliedGold, multipliedShown);
    SetShown(Screens.RewardUI, true);
    SetShown(Screens.Button_Reward_NormalGold, true);
}

void EndOfFightScreen::OnClick_Button_RewardNormal() {
    // The button stays visible during its punch, so a second press can arrive; it is refused here
    // before anything is paid.
    if (!reward_.ChooseNormal()) {
        engine::LogWarning("Match: the reward is not open for a choice; the press pays nothing");
        return;
    }
    match::PlaySound(&AudioManager::Click_Confirm);
    // Paid before the interstitial is shown, so that the reward does not depend on how the advert
    // ends.
    PayReward(reward_.exp(), reward_.gold());
    match::PlaySound(&AudioManager::Coins1, 1, kCoinsSoundDelay);
    // Captures the match and not this object, which is part of it: if the match is destroyed
    // during the punch, the callback does nothing.
    PunchButton(Screens.Button_Reward_NormalGold, [self = engine::Ref<MultiplayerManager>(&match_)] {
        if (self) SetShown(self->EndOfFight.Screens.RewardUI, false);
    });
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get())
        analytics->SendEvent_ClickOn_NormalReward_Button();
    // The step is found by its name, so the text must change together with the method. The delay
    // of 0.4 s leaves the 0.1 s punch time to finish.
    match_.Invoke("DelayedActionsAfter_ClickOnRewardNormal", kAfterRewardClickSeconds);
}

void EndOfFightScreen::DelayedActionsAfter_ClickOnRewardNormal() {
    // With no interstitial ready the flow goes straight on; the advert is never a condition for
    // leaving.
    if (!services::Advertising::IsInterstitialReady()) {
        Event_AfterClickedOnReward();
        return;
    }
    services::Advertising::ShowInterstitial([self = engine::Ref<MultiplayerManager>(&match_)] {
        if (self) self->EndOfFight.onInterstitialClosed_AfterClickingNormalReward();
    });
}

void EndOfFightScreen::onInterstitialClosed_AfterClickingNormalReward() { Event_AfterClickedOnReward(); }

void EndOfFightScreen::OnClick_Button_RewardMultiplied() {
    // Only marks the reward as waiting for the advert. Payment comes in
    // onRewardVideoCompleteMethod, once the advert has been watched to its end.
    if (!reward_.ChooseAdvert()) {
        engine::LogWarning("Match: the reward is not open for a choice; the press starts no advert");
        return;
    }
    PunchButton(Screens.Button_Reward_MultipliedGold);
    match::PlaySound(&AudioManager::Click_Confirm);
    SetShown(Screens.RewardUI, false);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->SendEvent_ClickOn_AdReward_Button();
    match_.Invoke("DelayedActionsAfter_ClickOnRewardMultiplied", kAfterRewardClickSeconds);
}

void EndOfFightScreen::DelayedActionsAfter_ClickOnRewardMultiplied() {
    // The reward stays in its waiting state behind the popup, which is what the OK button tests
    // before it reopens the choice.
    if (!services::Advertising::IsRewardedReady()) {
        ShowPopupError_RewardVideo_NoInternetConnection();
        return;
    }
    services::Advertising::ShowRewarded([self = engine::Ref<MultiplayerManager>(&match_)](bool watchedToEnd) {
        if (self) self->EndOfFight.onRewardVideoCompleteMethod(watchedToEnd);
    });
}

void EndOfFightScreen::ShowPopupError_RewardVideo_NoInternetConnection() {
    match::PlaySound(&AudioManager::PopupShow);
    SetShown(Screens.Popup_ErrorRewardVideoNoInternet, true);
}

void EndOfFightScreen::OnClick_Button_OK_RewardVideoErrorConnection() {
    match::PlaySound(&AudioManager::Click_Confirm);
    SetShown(Screens.Popup_ErrorRewardVideoNoInternet, false);
    // Nothing has been paid: the choice is open again.
    if (reward_.IsWaitingForAdvert()) ShowRewardChoice(true);
}

void EndOfFightScreen::onRewardVideoCompleteMethod(bool completed) {
    // An advert's end pays only while the player's choice of the advert stands; a stray report is
    // logged and dropped.
    if (!reward_.IsWaitingForAdvert()) {
        engine::LogWarning("Match: a rewarded advert ended with no reward waiting for it; nothing paid");
        return;
    }
    if (!completed) {
        // A broken-off advert pays nothing and reopens the choice. The advert button returns only
        // if another advert is loaded, but the normal one is back in either case, so the player
        // can go on.
        ShowRewardChoice(services::Advertising::IsRewardedReady());
        return;
    }
    reward_.AdvertWatched();
    // The advert's gold replaces the normal gold and is not added to it; the experience is the
    // same for both choices.
    PayReward(reward_.exp(), reward_.advertGold());
    match::PlaySound(&AudioManager::Coins1);
    match_.StartCoroutine(ShowPopupReceiveRewardMultiplied());
}

engine::Routine EndOfFightScreen::ShowPopupReceiveRewardMultiplied() {
    SetShown(Screens.EndGame_MenuRewards, false);
    SetShown(Screens.Popup_ReceiveReward, true);
    // Repeats the text ShowReward wrote, so the popup agrees with the button; without that label
    // the amount is left empty.
    SetLabel(Screens.Popup_ReceiveReward_AmountReward,
             Screens.Reward_MultipliedGold_Text ? Screens.Reward_MultipliedGold_Text->text() : "");
    co_await engine::WaitForSeconds(kReceivedPopupSeconds);
    SetShown(Screens.Popup_ReceiveReward, false);
    co_await match_.Wait05sec;
    Event_AfterClickedOnReward();
}

// ---- after the reward ----------------------------------------------------------------------

void EndOfFightScreen::Event_AfterClickedOnReward() {
    // Keeps a second call from disconnecting again or from moving the series on twice.
    if (!reward_.Finish()) {
        engine::LogWarning("Match: the flow after the reward has run already, or nothing was paid; ignored");
        return;
    }
    // For example, mission 5 won against the computer reaches the next-mission menu below; the
    // same mission lost, a fight with index 0 or an online fight leaves the match here, even when
    // won.
    const GameState state = GVM::CurrentGameState;
    // Only a won mission against the computer goes on to another fight.
    if ((state == GameState::VS_AI_EndGame && !match_.PlayerLocalWonLastFight) || GVM::CurrentMissionIndex == 0 ||
        state == GameState::MultiplayerEndOfGame) {
        match_.DisconnectPhoton();
        return;
    }
    // After mission 24 there are three ways on. The desert series with the forest still locked
    // plays the unlock animation, which opens the next-mission menu itself; the forest series is
    // the end and leaves the match; otherwise the series switches to the forest without animation
    // and falls through to the menu. Without player data the forest counts as locked.
    if (GVM::CurrentMissionIndex == kLastMissionOfSeries) {
        PlayerDataManager* data = PlayerDataManager::instance.Get();
        const bool forestOpen = data && data->Get_ForestSeriesIsUnlocked();
        if (!forestOpen && GVM::CurrentSeries == Series::Desert_Series) {
            match_.StartCoroutine(UnlockSeriesAnimation());
            return;
        } else if (GVM::CurrentSeries == Series::Forest_Series) {
            match_.DisconnectPhoton();
            return;
        } else {
            GVM::SetCurrentSeries(Series::Forest_Series);
            GVM::SetCurrentMissionIndex(0);  // the next mission is the forest's first
        }
    }
    SetShown(Screens.EndGame_MenuNext, true);
    SetShown(Screens.EndGame_MenuRewards, false);
}

engine::Routine EndOfFightScreen::UnlockSeriesAnimation() {
    SetShown(Screens.EndGame_MenuRewards, false);
    SetShown(Screens.EndGame_UnlockSeries, true);
    SetShown(Screens.EndGame_Unlock_Forest_Button, true);
    // The fade at the end of this routine leaves the group at 0, so a later run has to start from
    // full opacity.
    if (auto* group =
            Screens.EndGame_UnlockSeries ? Screens.EndGame_UnlockSeries->GetComponent<engine::CanvasGroup>() : nullptr)
        group->SetAlpha(1);
    match::PlaySound(&AudioManager::Coins1);
    if (Screens.EndGame_UnlockSeries)
        engine::DOPunchScale(Screens.EndGame_UnlockSeries->transform(), engine::Vector3{0.1f, 0.1f, 0.1f}, 0.3f, 10, 1);
    co_await engine::NextFrame();
    co_await match_.Wait1sec;

    match::PlaySound(&AudioManager::Click_Confirm);
    engine::Image* lock = Screens.EndGame_Unlock_Forest_Lock
                              ? Screens.EndGame_Unlock_Forest_Lock->GetComponent<engine::Image>()
                              : nullptr;
    // The lock only turns transparent here; it is deactivated when the frame's colouring
    // completes.
    if (lock) engine::DOFade(lock, 0, 0.5f);
    co_await match_.Wait05sec;

    engine::Image* frame = Screens.EndGame_Unlock_Forest_CadreImage
                               ? Screens.EndGame_Unlock_Forest_CadreImage->GetComponent<engine::Image>()
                               : nullptr;
    // This takes 1 s and starts after the lock's fade, so the lock has faded before it is switched
    // off. Without a frame image it stays active, though transparent.
    if (frame)
        engine::DOColor(frame, engine::Color::White(), 1).OnComplete([self = engine::Ref<MultiplayerManager>(&match_)] {
            if (self) SetShown(self->EndOfFight.Screens.EndGame_Unlock_Forest_Lock, false);
        });
    // The next mission offered is the forest series' first.
    GVM::SetCurrentSeries(Series::Forest_Series);
    // Set before EndGame_MenuNext appears, because the Next button can be pressed from then on.
    GVM::SetCurrentMissionIndex(0);
    co_await match_.Wait2sec;

    // Looked up again and not kept from the start, since the object may have been destroyed during
    // the waits.
    auto* group =
        Screens.EndGame_UnlockSeries ? Screens.EndGame_UnlockSeries->GetComponent<engine::CanvasGroup>() : nullptr;
    // The object is switched off only after the fade, or the fade would not be seen; without a
    // group it is hidden at once.
    if (group)
        engine::DOFade(group, 0, 0.4f).OnComplete([self = engine::Ref<MultiplayerManager>(&match_)] {
            if (self) SetShown(self->EndOfFight.Screens.EndGame_UnlockSeries, false);
        });
    else
        SetShown(Screens.EndGame_UnlockSeries, false);
    co_await match_.Wait075sec;
    SetShown(Screens.EndGame_MenuNext, true);
}

void EndOfFightScreen::OnClick_Button_EndGame_Next() {
    match::PlaySound(&AudioManager::Click_Select);
    // Set before the disconnect, as this flag is all that tells this exit from the main menu's.
    match_.Round.isGoingToNextMission = true;
    match_.DisconnectPhoton();
}

void EndOfFightScreen::OnClick_Button_EndGame_MainMenu() {
    match::PlaySound(&AudioManager::Click_Select);
    match_.DisconnectPhoton();
}

void EndOfFightScreen::ResetForFight() {
    SetShown(Screens.Popup_Rematch, false);
    SetShown(Screens.VictoryCameraOrigin, false);
    // Only the master client raises the event, so that a fight is reset by one event and not by
    // one from each player.
    if (match_.IsMasterClient()) match::Raise(match_.Client(), match::RaiseEvent_PlayerReset);
}

}  // namespace game
