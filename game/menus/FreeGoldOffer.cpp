/*
 * Offers gold for a watched advert, from the test on the number of fights played to the payment.
 * Showing the main menu starts a polling routine, which reveals the button once an advert is
 * ready; the click shows the advert, and its callback pays and opens the popup that OK closes. Two
 * records hold off a repeat: a flag for the current visit, cleared through
 * Reset_HasReceivedFreeCoins, and the saved count of the last payment. From the advert's start
 * until OK, the global menu lock keeps the main menu's other screens shut.
 */
#include "game/menus/FreeGoldOffer.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "game/managers/AnalyticsManager.h"
#include "game/managers/AudioManager.h"
#include "game/managers/CurrencyManager.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/managers/PlayerDataManager.h"
#include "services/Advertising.h"

namespace game {

namespace {

// Matched exactly, not as thresholds: at 11 fights there is no offer, and the next one comes at
// 20.
constexpr std::int32_t kOfferCounts[] = {3, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* o = go.Get()) o->SetActive(shown);
}

AnalyticsManager* Analytics() { return AnalyticsManager::instance.Get(); }

}  // namespace

void FreeGoldOffer::Awake() {
    instance = engine::Ref<FreeGoldOffer>(this);
    // The default 0 is not in the schedule, so without a saved payment no scheduled count is taken
    // for a paid one.
    FreeCoinsReceivedAtGamesPlayed = engine::SaveFile::Load<std::int32_t>(Key_FreeCoinsReceivedAtGamesPlayed, 0);
}

bool FreeGoldOffer::IsOfferedAtGamesPlayed(std::int32_t gamesPlayed) {
    return std::find(std::begin(kOfferCounts), std::end(kOfferCounts), gamesPlayed) != std::end(kOfferCounts);
}

void FreeGoldOffer::OnMainMenuShown() {
    SetShown(Button_FreeCoinsRewardVideo, false);
    SetShown(Popup_ReceiveFreeGoldReward, false);
    if (!hasReceivedFreeCoins) CheckAndGiveFreeCoinsEvery10Games();
}

void FreeGoldOffer::CheckAndGiveFreeCoinsEvery10Games() {
    const PlayerDataManager* data = PlayerDataManager::instance.Get();
    if (!data) return;
    const std::int32_t played = data->Get_TotalNumberGamesPlayed();
    // With 10 fights played and 3 last paid, the check starts. Once paid, the stored count is 10
    // as well, and the offer stays away until 20.
    if (IsOfferedAtGamesPlayed(played) && played != FreeCoinsReceivedAtGamesPlayed)
        RestartCoroutine_CheckFreeGoldRewardVideo();
}

void FreeGoldOffer::RestartCoroutine_CheckFreeGoldRewardVideo() {
    // One check at a time: two running together would each show the button and send the appearance
    // event.
    StopAvailabilityCheck();
    CurrentCoroutine_CheckFreeGoldRewardVideo = StartCoroutine(CheckFreeGoldRewardVideo());
}

void FreeGoldOffer::StopAvailabilityCheck() { StopCoroutine(CurrentCoroutine_CheckFreeGoldRewardVideo); }

engine::Routine FreeGoldOffer::CheckFreeGoldRewardVideo() {
    // This wait has no limit and is not counted in MaxAvailabilityChecks, which starts once the
    // advert service is up.
    co_await engine::WaitUntil([] { return services::Advertising::IsInitialized(); });
    for (std::int32_t check = 0; check < MaxAvailabilityChecks; ++check) {
        // Another screen took over from the main menu: its return starts a new check.
        if (MainMenu && !MainMenu->activeInHierarchy()) co_return;
        if (services::Advertising::IsRewardedReady()) {
            SetShown(Button_FreeCoinsRewardVideo, true);
            if (AnalyticsManager* analytics = Analytics()) analytics->SendEvent_Apparition_FreeCoins();
            co_return;
        }
        co_await engine::WaitForSeconds(Wait2sec);
    }
    engine::Log("FreeGoldOffer: no rewarded advert came; the offer waits for the next visit");
}

void FreeGoldOffer::OnClick_Button_FreeGoldRewardVideo() {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play_Click_Select();
    if (AnalyticsManager* analytics = Analytics()) analytics->SendEvent_ClickOn_FreeCoins();
    // Asked again because the click can come long after the check that showed the button. The test
    // stands before the lock is taken: on this return no callback would follow to release it.
    if (!services::Advertising::IsRewardedReady()) return;
    // The advert stands for a screen of the main menu: no other opens under its popup.
    GlobalVariablesManager::AMenuIsAlreadyOpen = true;
    // The advert outlasts this call, so the callback holds a reference and looks the offer up
    // again instead of using a bare this.
    engine::Ref<FreeGoldOffer> self(this);
    services::Advertising::ShowRewarded([self](bool completed) {
        if (FreeGoldOffer* offer = self.Get()) offer->onRewardVideoCompleteMethod(completed);
    });
}

void FreeGoldOffer::onRewardVideoCompleteMethod(bool completed) {
    // An advert broken off pays and saves nothing. The button stays up, so the player can try
    // again.
    if (!completed) {
        GlobalVariablesManager::AMenuIsAlreadyOpen = false;
        return;
    }
    SetShown(Button_FreeCoinsRewardVideo, false);
    GlobalVariablesManager::AMenuIsAlreadyOpen = true;
    SetShown(Popup_ReceiveFreeGoldReward, true);
    // The gold and the count it was paid for reach the disk together: a kill between them
    // must neither lose the gold nor pay it twice.
    engine::SaveFile::Batch batch;
    // The count is read at payment time and written in the same batch as the gold; it is what
    // CheckAndGiveFreeCoinsEvery10Games compares on the next visit.
    if (const PlayerDataManager* data = PlayerDataManager::instance.Get()) {
        FreeCoinsReceivedAtGamesPlayed = data->Get_TotalNumberGamesPlayed();
        engine::SaveFile::Save(Key_FreeCoinsReceivedAtGamesPlayed, FreeCoinsReceivedAtGamesPlayed);
    }
    if (CurrencyManager* currency = CurrencyManager::instance.Get()) currency->AddGold(RewardGold);
    if (!batch.Commit()) engine::LogError("FreeGoldOffer: the free gold could not be saved");
}

void FreeGoldOffer::OnClick_Button_OK_ReceiveFreeGoldReward() {
    SetShown(Popup_ReceiveFreeGoldReward, false);
    GlobalVariablesManager::AMenuIsAlreadyOpen = false;
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play_Click_Confirm();
    // Set at OK, not at payment; until it is cleared, OnMainMenuShown skips the schedule test.
    hasReceivedFreeCoins = true;
}

// Clears the visit flag alone. The paid count stays, so a return at the same number of fights
// still offers nothing.
void FreeGoldOffer::Reset_HasReceivedFreeCoins() {
    if (FreeGoldOffer* offer = instance.Get()) offer->hasReceivedFreeCoins = false;
}

}  // namespace game
