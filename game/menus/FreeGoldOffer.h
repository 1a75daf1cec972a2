#pragma once
// The main menu's free-gold offer: at 3, 10, 20, ... 100 fights played a button
// appears once a rewarded advert is ready, and an advert watched to the end pays 500
// gold. Lives with the menu scene; one offer per menu visit, and one payment per count
// of the schedule, kept in the save file so that a restart does not pay it again.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class FreeGoldOffer : public engine::Component {
public:
    static inline engine::Ref<FreeGoldOffer> instance;

    static constexpr std::int32_t RewardGold = 500;
    static constexpr const char* Key_FreeCoinsReceivedAtGamesPlayed = "FreeCoinsReceivedAtGamesPlayed";

    engine::Ref<engine::GameObject> Button_FreeCoinsRewardVideo;
    engine::Ref<engine::GameObject> Popup_ReceiveFreeGoldReward;
    // The main menu page: the availability check ends when it is no longer shown.
    engine::Ref<engine::GameObject> MainMenu;
    float Wait2sec = 2;  // game seconds between availability checks
    // Checks before the availability check gives up (10 minutes at 2 s).
    std::int32_t MaxAvailabilityChecks = 300;
    engine::RoutineHandle CurrentCoroutine_CheckFreeGoldRewardVideo;
    bool hasReceivedFreeCoins = false;
    // The count of the schedule whose gold was last paid; 0 for none (the default).
    std::int32_t FreeCoinsReceivedAtGamesPlayed = 0;

    // Loads the paid count.
    void Awake() override;

    // Each time the main menu shows: button and popup hidden, then the schedule test
    // unless the gold was received during this visit.
    void OnMainMenuShown();
    static bool IsOfferedAtGamesPlayed(std::int32_t gamesPlayed);
    void CheckAndGiveFreeCoinsEvery10Games();
    void RestartCoroutine_CheckFreeGoldRewardVideo();
    void StopAvailabilityCheck();
    void OnClick_Button_FreeGoldRewardVideo();
    void onRewardVideoCompleteMethod(bool completed);
    void OnClick_Button_OK_ReceiveFreeGoldReward();
    // The end of every fight; nothing to do while no menu scene is loaded.
    static void Reset_HasReceivedFreeCoins();

private:
    engine::Routine CheckFreeGoldRewardVideo();
};

}  // namespace game
