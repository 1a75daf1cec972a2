#pragma once
// The end-of-fight screen and its reward: the result banner with its punch and sound,
// the victory camera, the fight's counters and progress, then the reward choice, paid at
// once or tripled after a rewarded advert, exactly once whichever buttons and advert
// callbacks come (RewardFlow). A won mission then offers the next one (the forest series
// opening first at the end of the desert series); every other fight goes back to the menu.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/match/RewardFlow.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

class MultiplayerManager;

struct EndOfFightScreens {
    engine::Ref<engine::GameObject> VictoryCameraOrigin;
    engine::Ref<engine::GameObject> EndGame_Screen;
    engine::Ref<engine::GameObject> EndGame_MenuRewards;
    engine::Ref<engine::GameObject> EndGame_Victory;
    engine::Ref<engine::GameObject> EndGame_Defeat;
    engine::Ref<engine::GameObject> EndGame_Draw;
    engine::Ref<engine::GameObject> TimesUp;
    engine::Ref<engine::GameObject> RewardUI;
    engine::Ref<engine::GameObject> Button_Reward_NormalGold;
    engine::Ref<engine::GameObject> Button_Reward_MultipliedGold;
    engine::Ref<engine::Text> Reward_Exp_Text;  // the experience both choices pay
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
    engine::Ref<engine::GameObject> Popup_RateTheGame;  // no flow of this game shows these two
    engine::Ref<engine::GameObject> Popup_Rematch;
};

class EndOfFightScreen {
public:
    using Reward = RewardFlow::Reward;

    explicit EndOfFightScreen(MultiplayerManager& match) : match_(match) {}

    EndOfFightScreens Screens;
    engine::Tween Tween_Victory;  // result banners' punches, made paused on the first frame
    engine::Tween Tween_Defeat;
    engine::Tween Tween_Draw;
    // The reward of the ended fight: amounts and the player's choice.
    const RewardFlow& FightReward() const { return reward_; }

    // ---- the end, as the match runs it ------------------------------------------------------
    void MakeResultPunches();
    void KillResultPunches();
    // A new end of fight: nothing open, nothing paid.
    void ClearReward() { reward_.Clear(); }
    void ShowTimesUp(bool shown);
    // The end screen, its reward panel and the victory camera.
    void ShowEndScreen();
    // The way back takes the end screen and then the victory camera away.
    void HideEndScreen();
    void HideVictoryCamera();
    void LocalPlayerWin();
    void LocalPlayerLose();  // also a draw

    // ---- the reward -------------------------------------------------------------------------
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

    // ---- after the reward -------------------------------------------------------------------
    // The next-mission panel, the series unlock, or the way back.
    void Event_AfterClickedOnReward();
    engine::Routine UnlockSeriesAnimation();
    void OnClick_Button_EndGame_Next();
    void OnClick_Button_EndGame_MainMenu();
    void ResetForFight();  // no rematch calls it

private:
    void ShowRewardChoice(bool multipliedShown);

    MultiplayerManager& match_;
    RewardFlow reward_;
};

}  // namespace game
