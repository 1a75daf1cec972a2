/*
 * Keeps the unlocked and completed records of two mission series in step with their buttons and
 * the save file. The series functions reach their data through PartsOf, so one body of code serves
 * both series. InitializeMissions comes first: it builds the records, merges the saved ones and
 * refreshes the buttons, which also picks the selected mission. Choosing a button sets the mission
 * index that the fight start relies on, and a won mission changes the records and saves them. The
 * forest series opens from the desert records.
 */
#include "game/match/MatchMissions.h"

#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/shell/AnalyticsManager.h"
#include "game/match/MultiplayerManager.h"
#include "game/managers/PlayerDataManager.h"
#include "game/match/MatchAudio.h"
#include "game/match/MatchUi.h"
#include "game/ui/CustomButtonBexel.h"
#include "game/ui/Button_Mission.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;
using missions::MissionMap;

// The list is placed so that the selected button's x plus the panel's x is this.
constexpr float kScrollCentreX = 600;
constexpr engine::Color kSeriesLockedColor{0.5f, 0.5f, 0.5f, 1};

// One series' share of MatchMissions. The members are references, so writing through them changes
// the owner's records and selection, and the struct must not outlive that object.
struct SeriesParts {
    std::vector<engine::Ref<Button_Mission>>& buttons;
    MissionMap& unlocked;
    MissionMap& completed;
    engine::Ref<Button_Mission>& selected;
    const char* unlockedKey;
    const char* completedKey;
};

// Null for a value that names no series.
std::optional<SeriesParts> PartsOf(MatchMissions& m, Series series) {
    switch (series) {
        case Series::Desert_Series:
            return SeriesParts{m.Screens.Buttons_Missions_List_Desert,
                               m.Dictionary_Missions_Unlocked_Desert,
                               m.Dictionary_Missions_Completed_Desert,
                               m.LastButtonMissionSelected_Desert,
                               MatchMissions::Key_Dictionary_Missions_Unlocked_Desert,
                               MatchMissions::Key_Dictionary_Missions_Completed_Desert};
        case Series::Forest_Series:
            return SeriesParts{m.Screens.Buttons_Missions_List_Forest,
                               m.Dictionary_Missions_Unlocked_Forest,
                               m.Dictionary_Missions_Completed_Forest,
                               m.LastButtonMissionSelected_Forest,
                               MatchMissions::Key_Dictionary_Missions_Unlocked_Forest,
                               MatchMissions::Key_Dictionary_Missions_Completed_Forest};
    }
    // Reached when the value matches neither case; callers then return without doing anything.
    return std::nullopt;
}

bool ForestIsUnlocked() {
    PlayerDataManager* data = PlayerDataManager::instance.Get();
    // Without a data manager the forest series counts as locked.
    return data && data->Get_ForestSeriesIsUnlocked();
}

}  // namespace

// ---- building and refreshing a series --------------------------------------------------------

void MatchMissions::InitializeMissions(Series MissionsSeries) {
    std::optional<SeriesParts> parts = PartsOf(*this, MissionsSeries);
    if (!parts) return;
    std::vector<std::int32_t> numbers;
    for (const engine::Ref<Button_Mission>& button : parts->buttons) {
        if (!button) continue;
        button->SetIsSelected(false);
        // The numbers on the buttons decide which missions the records are built for, so adding a
        // button to the list is enough to give its mission a record.
        numbers.push_back(button->MissionNumber);
    }
    missions::Build(numbers, parts->unlocked, parts->completed);
    // The saved values go in after the build and before the buttons are refreshed. In another
    // order the buttons would show the built defaults, or the build would work on records already
    // loaded.
    LoadPlayerDataMissions(parts->unlockedKey, parts->unlocked);
    LoadPlayerDataMissions(parts->completedKey, parts->completed);
    UpdateButtonsMissions(MissionsSeries);
}

void MatchMissions::LoadPlayerDataMissions(const char* Key_DictionaryToLoad, MissionMap& DictionaryToLoadInto) {
    // With nothing saved under the key, as on a first start, the freshly built record stays as it
    // is.
    if (!engine::SaveFile::HasKey(Key_DictionaryToLoad)) return;
    missions::Merge(DictionaryToLoadInto, engine::SaveFile::Load<MissionMap>(Key_DictionaryToLoad));
}

void MatchMissions::UpdateButtonsMissions(Series MissionsSeries) {
    std::optional<SeriesParts> parts = PartsOf(*this, MissionsSeries);
    if (!parts) return;
    for (const engine::Ref<Button_Mission>& ref : parts->buttons) {
        Button_Mission* button = ref.Get();
        if (!button) continue;
        const std::int32_t n = button->MissionNumber;
        // A mission without a record is looked up with find, so no entry is added and its button
        // keeps its present lock state.
        if (auto it = parts->unlocked.find(n); it != parts->unlocked.end()) {
            button->SetIsLocked(!it->second);
            // After the loop: the last open mission of the list.
            if (it->second) parts->selected = ref;
        }
        if (missions::IsSet(parts->completed, n)) {
            button->SetIsCompleted();
            // Completing the last desert mission opens the forest series. The check runs on every
            // refresh, so it also catches a completion that came from the save file; the flag is
            // tested first so that it is set only once. ForestIsUnlocked is also false without a
            // data manager, hence the second lookup.
            if (MissionsSeries == Series::Desert_Series && n == missions::LastMissionOfSeries && !ForestIsUnlocked())
                if (PlayerDataManager* data = PlayerDataManager::instance.Get())
                    data->SetToTrue_ForestSeriesIsUnlocked();
        }
    }
    // The forest button depends on the desert records alone, so a refresh of the forest series
    // ends here.
    if (MissionsSeries != Series::Desert_Series) return;
    // Runs before the button is drawn, because it may unlock the forest series and the next line
    // reads that state.
    FixUnlockForestSeries_Version1_51();
    SetIsUnlockedSeriesButton(Series::Forest_Series, ForestIsUnlocked());
}

void MatchMissions::UpdateButtonsMissions() {
    UpdateButtonsMissions(Series::Desert_Series);
    UpdateButtonsMissions(Series::Forest_Series);
}

void MatchMissions::FixUnlockForestSeries_Version1_51() {
    PlayerDataManager* data = PlayerDataManager::instance.Get();
    if (!data || !missions::ShouldApplyForestFix(engine::Application::Version(),
                                                 data->Get_FixUnlockForestSeries_Version1_51_hasBeenApplied()))
        return;
    // Looks at the desert record in memory, so the saved missions must have been merged by now.
    if (missions::IsSet(Dictionary_Missions_Completed_Desert, missions::ForestFixMission))
        data->SetToTrue_ForestSeriesIsUnlocked();
    // Marked as applied even when the mission was not completed, so the check is made once and not
    // again on later refreshes.
    data->SetToTRUE_FixUnlockForestSeries_Version1_51_hasBeenApplied();
}

void MatchMissions::SetIsUnlockedSeriesButton(Series SeriesToUnlock, bool isUnlocked) {
    // Only the forest series has a lock, an image and a button to switch; a call for the desert
    // series does nothing.
    if (SeriesToUnlock != Series::Forest_Series) return;
    match::SetShown(Screens.Lock_Series_Forest, !isUnlocked);
    if (Screens.Image_Button_Series_Forest)
        Screens.Image_Button_Series_Forest->SetColor(isUnlocked ? engine::Color::White() : kSeriesLockedColor);
    if (Screens.Button_Series_Forest)
        if (auto* button = Screens.Button_Series_Forest->GetComponent<engine::Button>())
            button->SetInteractable(isUnlocked);
}

// ---- choosing and playing --------------------------------------------------------------------

void MatchMissions::ShowSelectedMission() {
    // The selection comes from the last refresh or the last click, whichever was later.
    std::optional<SeriesParts> parts = PartsOf(*this, GVM::CurrentSeries);
    Button_Mission* selected = parts ? parts->selected.Get() : nullptr;
    if (!selected) {
        engine::LogWarning("Match: the series has no open mission button");
        return;
    }
    // Goes through the click handler, so opening the list sets the mission index, the highlight
    // and the play button just as a tap would.
    OnClick_Button_Mission(selected->MissionNumber);
    CenterScrollingOnSelectedButton(*selected);
}

void MatchMissions::OnClick_Button_Mission(std::int32_t MissionIndex) {
    GVM::SetCurrentMissionIndex(MissionIndex);
    const engine::Ref<engine::Canvas>& canvas = match_.Screens.CanvasComponent_MultiplayerMenu;
    // ShowSelectedMission also comes through here, so the click is heard only while the menu
    // canvas is enabled.
    if (canvas && canvas->enabled()) match::PlaySound(&AudioManager::Click_Select);
    std::optional<SeriesParts> parts = PartsOf(*this, GVM::CurrentSeries);
    if (!parts) return;
    for (const engine::Ref<Button_Mission>& ref : parts->buttons) {
        Button_Mission* button = ref.Get();
        if (!button) continue;
        // Every button is visited, not just the chosen one, because the others have to lose their
        // highlight.
        const bool chosen = button->MissionNumber == MissionIndex;
        button->SetIsSelected(chosen);
        // Remembered per series, so switching between the lists does not lose the choice in the
        // other one.
        if (chosen) parts->selected = ref;
    }
    // Whether the mission can be played is judged from the completed record, not from the lock
    // shown on the button.
    if (CustomButtonBexel* play = Screens.Play_Button_Mission.Get())
        play->EnableButton(missions::CanPlay(parts->completed, MissionIndex));
}

void MatchMissions::CenterScrollingOnSelectedButton(Button_Mission& LastButtonMissionSelected) {
    auto* panel =
        Screens.PanelScrollMissions ? Screens.PanelScrollMissions->GetComponent<engine::RectTransform>() : nullptr;
    auto* button = LastButtonMissionSelected.gameObject().GetComponent<engine::RectTransform>();
    if (!panel || !button) return;
    // Moves the panel against the button's position. A button at x 1000 puts the panel at -400 and
    // one at x 200 puts it at 400; both sums are 600. The result is not clamped to the ends of the
    // list.
    panel->SetAnchoredPosition({kScrollCentreX - button->anchoredPosition().x, 0});
}

void MatchMissions::OnClick_Button_Play_Mission() {
    // The decor follows the series and is set before the fight starts.
    if (GVM::CurrentSeries == Series::Forest_Series) GVM::SetCurrentDecor(Decor::Decor_Forest);
    if (GVM::CurrentSeries == Series::Desert_Series) GVM::SetCurrentDecor(Decor::Decor_Desert);
    // Clears a challenge left from an earlier fight, so that this one is not counted towards it.
    GVM::SetCurrentChallenge(Challenges::Challenge_None);
    // Going on to the next mission also uses this function, without a tap that would need a sound.
    if (!match_.Round.isGoingToNextMission) match::PlaySound(&AudioManager::Click_Select);
    match_.StartFightAgainstComputer();
}

// ---- a won mission -------------------------------------------------------------------------

void MatchMissions::SetMissionCompleted(std::int32_t IndexMission) {
    // The mission number alone does not tell the series, so CurrentSeries must still be the one
    // the fight was started from.
    std::optional<SeriesParts> parts = PartsOf(*this, GVM::CurrentSeries);
    if (!parts) return;
    // Changes only the records in memory; the buttons show the result at the next
    // UpdateButtonsMissions.
    missions::MarkWon(parts->unlocked, parts->completed, IndexMission);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get())
        analytics->SendEvent_MissionCompleted(IndexMission, ToString(GVM::CurrentSeries));
    Save_Data_Missions();
}

void MatchMissions::Save_Data_Missions() {
    // The four records reach the disk together.
    engine::SaveFile::Batch batch;
    // Both series are written although a win changes only one, so callers need not say which
    // record changed.
    engine::SaveFile::Save(Key_Dictionary_Missions_Completed_Desert, Dictionary_Missions_Completed_Desert);
    engine::SaveFile::Save(Key_Dictionary_Missions_Unlocked_Desert, Dictionary_Missions_Unlocked_Desert);
    engine::SaveFile::Save(Key_Dictionary_Missions_Completed_Forest, Dictionary_Missions_Completed_Forest);
    engine::SaveFile::Save(Key_Dictionary_Missions_Unlocked_Forest, Dictionary_Missions_Unlocked_Forest);
    if (!batch.Commit()) engine::LogError("Match: the mission records could not be saved");
}

}  // namespace game
