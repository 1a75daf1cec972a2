/*
 * Turns finished challenge fights into saved counters, gold and queued reward popups, and starts
 * new challenge fights through the match. InitializeChallenges has to run before the load, because
 * the load ends by drawing progress into the entries gathered there. After a fight,
 * IncreaseChallengeProgress raises the counters, redraws the matching entry, pays and saves.
 * NumChallengesCompleted links that step to the popup, whose OK button counts it down.
 */
#include "game/match/MatchChallenges.h"

#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/AnalyticsManager.h"
#include "game/managers/CurrencyManager.h"
#include "game/match/MultiplayerManager.h"
#include "game/match/ChallengeRules.h"
#include "game/match/MatchAudio.h"
#include "game/match/MatchUi.h"
#include "game/ui/ButtonChallenge.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

constexpr float kNextPopupAfterSeconds = 0.5f;

}  // namespace

void MatchChallenges::InitializeChallenges() {
    // Emptied first, so that a second call does not list the same entries twice.
    ButtonsChallengeList.clear();
    if (!Screens.PanelScrollChallenges) return;
    for (engine::Transform* child : Screens.PanelScrollChallenges->transform().children()) {
        auto* entry = child->gameObject().GetComponent<ButtonChallenge>();
        if (!entry) continue;
        ButtonsChallengeList.emplace_back(entry);
        // Entries start from cleared progress here; the real figures arrive with
        // ConfigureChallenges.
        entry->ResetProgress();
    }
}

// Reads the save file on the first call only. Later calls just redraw the entries from the
// counters in memory, which by then may be newer than what the load returned.
void MatchChallenges::Load_Update_PlayerChallengesData() {
    if (!isChallengesDataAlreadyLoaded) {
        // Both records must exist. If either is missing, both counters start from zero, so played
        // and won come from the same source.
        if (engine::SaveFile::HasKey(Key_Play10Battles) && engine::SaveFile::HasKey(Key_Win10Battles)) {
            Dictionary_Challenges_Play10Battles = engine::SaveFile::Load<challenges::Counters>(Key_Play10Battles);
            Dictionary_Challenges_Win10Battles = engine::SaveFile::Load<challenges::Counters>(Key_Win10Battles);
        } else {
            challenges::FillZero(Dictionary_Challenges_Play10Battles);
            challenges::FillZero(Dictionary_Challenges_Win10Battles);
        }
        isChallengesDataAlreadyLoaded = true;
    }
    ConfigureChallenges();
}

void MatchChallenges::ConfigureChallenges() {
    for (const engine::Ref<ButtonChallenge>& ref : ButtonsChallengeList) {
        ButtonChallenge* entry = ref.Get();
        if (!entry) continue;
        // The map's index operator inserts a zero for a challenge without a counter, so such an
        // entry shows no progress instead of failing.
        entry->SetProgress_Play10_FillAmount(Dictionary_Challenges_Play10Battles[entry->Challenge]);
        entry->SetProgress_Win10_FillAmount(Dictionary_Challenges_Win10Battles[entry->Challenge]);
    }
}

void MatchChallenges::PLAY_Challenge(Challenges ChallengeToSet) {
    match::PlaySound(&AudioManager::Click_Select);
    GVM::SetCurrentChallenge(ChallengeToSet);
    // Midday and sunset of one place share a decor, so Challenge_DesertSunset selects
    // Decor_Desert. A value outside the four leaves the current decor as it was.
    switch (ChallengeToSet) {
        case Challenges::Challenge_DesertMidday:
        case Challenges::Challenge_DesertSunset: GVM::SetCurrentDecor(Decor::Decor_Desert); break;
        case Challenges::Challenge_ForestMidday:
        case Challenges::Challenge_ForestSunset: GVM::SetCurrentDecor(Decor::Decor_Forest); break;
        default: break;
    }
    // Challenge, decor and mission index are all set before the fight starts. Index 0 replaces the
    // number that an earlier mission choice left behind.
    GVM::SetCurrentMissionIndex(0);
    match_.StartFightAgainstComputer();
}

void MatchChallenges::IncreaseChallengeProgress(Challenges Challenge, bool hasWon) {
    // An ordinary fight carries Challenge_None and must not touch the counters, the gold or the
    // analytics.
    if (Challenge == Challenges::Challenge_None) return;
    // Only the developer panel can count before the menu has loaded the counters.
    if (!isChallengesDataAlreadyLoaded) Load_Update_PlayerChallengesData();
    const challenges::Counted counted =
        challenges::Count(Dictionary_Challenges_Play10Battles, Dictionary_Challenges_Win10Battles, Challenge, hasWon);
    // The goal's gold and the counters reach the disk in one write.
    engine::SaveFile::Batch batch;
    for (const engine::Ref<ButtonChallenge>& ref : ButtonsChallengeList) {
        ButtonChallenge* entry = ref.Get();
        if (!entry || entry->Challenge != Challenge) continue;
        // Each bar is redrawn only when its own counter went up; a lost fight, for example, has no
        // new win to show.
        if (counted.playedRaised) entry->SetProgress_Play10_FillAmount(Dictionary_Challenges_Play10Battles[Challenge]);
        if (counted.wonRaised) entry->SetProgress_Win10_FillAmount(Dictionary_Challenges_Win10Battles[Challenge]);
    }
    for (std::int32_t goal = 0; goal < counted.goalsReached; ++goal) {
        // Raised once per goal and before the payment, so the popup is still due when no currency
        // manager is there to pay.
        ++NumChallengesCompleted;
        if (CurrencyManager* currency = CurrencyManager::instance.Get())
            currency->AddGold(challenges::GoalGold);
        else
            engine::LogError("Match: no currency manager; the challenge's gold is not paid");
    }
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get())
        analytics->SendEvent_ChallengeGameFinished(Challenge);
    // Has to come before the outer commit, so that the counters are part of the same write as the
    // gold.
    SaveChallengesProgress();
    if (!batch.Commit()) engine::LogError("Match: the challenge progress could not be saved");
}

void MatchChallenges::SaveChallengesProgress() {
    // Played and won together: a kill between them must not leave one counted.
    engine::SaveFile::Batch batch;
    engine::SaveFile::Save(Key_Play10Battles, Dictionary_Challenges_Play10Battles);
    engine::SaveFile::Save(Key_Win10Battles, Dictionary_Challenges_Win10Battles);
    if (!batch.Commit()) engine::LogError("Match: the challenge counters could not be saved");
}

void MatchChallenges::ShowPopup_ChallengeCompletedReward() {
    match::PlaySound(&AudioManager::PopupShow);
    match::SetShown(Screens.Popup_ChallengeCompletedReward, true);
}

void MatchChallenges::OnClick_Button_Ok_ChallengeCompletedReward() {
    match::PlaySound(&AudioManager::Click_Confirm);
    match::SetShown(Screens.Popup_ChallengeCompletedReward, false);
    // The popup just confirmed is taken off the count, which never drops below zero. With 2 due,
    // the count becomes 1 and the popup returns after half a second; the next OK sees 1, leaves 0
    // and goes on to the rating check.
    const std::int32_t before = NumChallengesCompleted;
    if (before > 0) --NumChallengesCompleted;
    if (before == 2) {
        // The method is named by a string on the match, so a rename there has to be repeated here.
        match_.Invoke("ShowPopup_ChallengeCompletedReward", kNextPopupAfterSeconds);
        return;
    }
    match_.StartCoroutine(match_.CheckIfShow_Popup_RateTheGame());
}

void MatchChallenges::ScrollListToStart() {
    if (Screens.PanelScrollChallenges)
        if (auto* rect = Screens.PanelScrollChallenges->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({0, 0});
}

}  // namespace game
