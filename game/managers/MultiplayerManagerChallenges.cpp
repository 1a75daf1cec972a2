// The four challenges: fights played and won per challenge, the gold paid when either
// reaches ten, the entries of the challenges list and the reward popup that the way
// back to the menu shows once per goal reached.
#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "game/managers/AnalyticsManager.h"
#include "game/managers/CurrencyManager.h"
#include "game/managers/MultiplayerManager.h"
#include "game/match/ChallengeRules.h"
#include "game/match/MatchAudio.h"
#include "game/ui/ButtonChallenge.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

constexpr float kNextPopupAfterSeconds = 0.5f;

}  // namespace

// The list is cleared before the panel check, so without a panel it stays empty and the loops over
// it elsewhere do nothing. Children without a ButtonChallenge are passed over. Each entry found is
// only reset here; its bars get their values from ConfigureChallenges, which therefore has to run
// after this.
void MultiplayerManager::InitializeChallenges() {
    Progress.ButtonsChallengeList.clear();
    if (!Screens.PanelScrollChallenges) return;
    for (engine::Transform* child : Screens.PanelScrollChallenges->transform().children()) {
        auto* entry = child->gameObject().GetComponent<ButtonChallenge>();
        if (!entry) continue;
        Progress.ButtonsChallengeList.emplace_back(entry);
        entry->ResetProgress();
    }
}

// The save file is read once; later calls only redraw the bars from memory. Both keys must exist:
// if either is missing, both counters start at zero, so played and won never come from different
// saves.
void MultiplayerManager::Load_Update_PlayerChallengesData() {
    MatchProgress& p = Progress;
    if (!p.isChallengesDataAlreadyLoaded) {
        if (engine::SaveFile::HasKey(MatchProgress::Key_Play10Battles) && engine::SaveFile::HasKey(MatchProgress::Key_Win10Battles)) {
            p.Dictionary_Challenges_Play10Battles = engine::SaveFile::Load<challenges::Counters>(MatchProgress::Key_Play10Battles);
            p.Dictionary_Challenges_Win10Battles = engine::SaveFile::Load<challenges::Counters>(MatchProgress::Key_Win10Battles);
        } else {
            challenges::FillZero(p.Dictionary_Challenges_Play10Battles);
            challenges::FillZero(p.Dictionary_Challenges_Win10Battles);
        }
        // Set after a zero fill as well, so a player without a save is not sent through the load
        // again, which would wipe counts made since.
        p.isChallengesDataAlreadyLoaded = true;
    }
    ConfigureChallenges();
}

// Redraws both bars of every listed entry from the counters in memory, so those must have been
// loaded or zeroed first. An entry whose object has been destroyed is skipped.
void MultiplayerManager::ConfigureChallenges() {
    for (const engine::Ref<ButtonChallenge>& ref : Progress.ButtonsChallengeList) {
        ButtonChallenge* entry = ref.Get();
        if (!entry) continue;
        entry->SetProgress_Play10_FillAmount(Progress.Dictionary_Challenges_Play10Battles[entry->Challenge]);
        entry->SetProgress_Win10_FillAmount(Progress.Dictionary_Challenges_Win10Battles[entry->Challenge]);
    }
}

// The globals are set before the fight starts because its end reads them: LocalPlayerWin and
// LocalPlayerLose count the fight for CurrentChallenge.
void MultiplayerManager::PLAY_Challenge(Challenges ChallengeToSet) {
    match::PlaySound(&AudioManager::Click_Select);
    GVM::CurrentChallenge = ChallengeToSet;
    switch (ChallengeToSet) {
        case Challenges::Challenge_DesertMidday:
        case Challenges::Challenge_DesertSunset: GVM::CurrentDecor = Decor::Decor_Desert; break;
        case Challenges::Challenge_ForestMidday:
        case Challenges::Challenge_ForestSunset: GVM::CurrentDecor = Decor::Decor_Forest; break;
        // Any other value leaves the decor as it was chosen before.
        default: break;
    }
    // Index 0 stands for no mission: a won challenge then marks no mission as completed, and the
    // flow after the reward goes back to the menu.
    GVM::CurrentMissionIndex = 0;
    StartCoroutine(Play_VS_AI());
}

void MultiplayerManager::IncreaseChallengeProgress(Challenges Challenge, bool hasWon) {
    if (Challenge == Challenges::Challenge_None) return;
    // Only the developer panel can count before the menu has loaded the counters.
    if (!Progress.isChallengesDataAlreadyLoaded) Load_Update_PlayerChallengesData();
    MatchProgress& p = Progress;
    const challenges::Counted counted =
        challenges::Count(p.Dictionary_Challenges_Play10Battles, p.Dictionary_Challenges_Win10Battles, Challenge, hasWon);
    // The goal's gold and the counters reach the disk in one write.
    engine::SaveFile::Batch batch;
    // Only the entries of this challenge are redrawn, and only the bar whose counter rose.
    for (const engine::Ref<ButtonChallenge>& ref : p.ButtonsChallengeList) {
        ButtonChallenge* entry = ref.Get();
        if (!entry || entry->Challenge != Challenge) continue;
        if (counted.playedRaised) entry->SetProgress_Play10_FillAmount(p.Dictionary_Challenges_Play10Battles[Challenge]);
        if (counted.wonRaised) entry->SetProgress_Win10_FillAmount(p.Dictionary_Challenges_Win10Battles[Challenge]);
    }
    // One pass per goal: if one fight reaches two, goalsReached is 2, GoalGold is added twice and
    // NumChallengesCompleted rises by 2, which later gives two popups.
    for (std::int32_t goal = 0; goal < counted.goalsReached; ++goal) {
        ++p.NumChallengesCompleted;
        if (CurrencyManager* currency = CurrencyManager::instance.Get())
            currency->AddGold(challenges::GoalGold);
        else
            engine::LogError("Match: no currency manager; the challenge's gold is not paid");
    }
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->SendEvent_ChallengeGameFinished(Challenge);
    // Has to stay ahead of the Commit below, so that the counters join the gold in the same batch.
    SaveChallengesProgress();
    if (!batch.Commit()) engine::LogError("Match: the challenge progress could not be saved");
}

void MultiplayerManager::SaveChallengesProgress() {
    // Played and won together: a kill between them must not leave one counted.
    engine::SaveFile::Batch batch;
    engine::SaveFile::Save(MatchProgress::Key_Play10Battles, Progress.Dictionary_Challenges_Play10Battles);
    engine::SaveFile::Save(MatchProgress::Key_Win10Battles, Progress.Dictionary_Challenges_Win10Battles);
    if (!batch.Commit()) engine::LogError("Match: the challenge counters could not be saved");
}

// Also started by its name as a string in the OK handler below, so a rename must change both.
void MultiplayerManager::ShowPopup_ChallengeCompletedReward() {
    match::PlaySound(&AudioManager::PopupShow);
    SetShown(Screens.Popup_ChallengeCompletedReward, true);
}

void MultiplayerManager::OnClick_Button_Ok_ChallengeCompletedReward() {
    match::PlaySound(&AudioManager::Click_Confirm);
    SetShown(Screens.Popup_ChallengeCompletedReward, false);
    // Taken before the decrement, so it still includes the popup being closed. With two goals, the
    // first press sees 2, leaves 1 and shows the popup again after half a second; the second press
    // sees 1, leaves 0 and goes on to the rating check. At 0 the count is not lowered further.
    const std::int32_t before = Progress.NumChallengesCompleted;
    if (before > 0) --Progress.NumChallengesCompleted;
    if (before == 2) {
        Invoke("ShowPopup_ChallengeCompletedReward", kNextPopupAfterSeconds);
        return;
    }
    StartCoroutine(CheckIfShow_Popup_RateTheGame());
}

}  // namespace game
