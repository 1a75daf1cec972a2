// Missions and series: the desert and forest lists of the fight-mode menu, their
// records in the save file, the rules that open missions and the forest series, the
// start of a mission fight, a won mission's record, and the forest series' unlock
// animation at the end of the desert series.
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/managers/AnalyticsManager.h"
#include "game/managers/MultiplayerManager.h"
#include "game/managers/PlayerDataManager.h"
#include "game/match/MatchAudio.h"
#include "game/ui/Button_Mission.h"
#include "game/menus/CustomButtonBexel.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;
using missions::MissionMap;

// The list is placed so that the selected button's x plus the panel's x is this.
constexpr float kScrollCentreX = 600;
// Tint of the forest button's image while that series is closed; SetIsUnlockedSeriesButton puts
// white in its place once it opens.
constexpr engine::Color kSeriesLockedColor{0.5f, 0.5f, 0.5f, 1};

// One series' share of the manager, so that the methods below need no branch per series. The
// members are references: writing through them changes the manager's own lists, records and
// selection. Build it afresh in each call and don't keep it, since it must not outlive the
// manager.
struct SeriesParts {
    std::vector<engine::Ref<Button_Mission>>& buttons;
    MissionMap& unlocked;
    MissionMap& completed;
    engine::Ref<Button_Mission>& selected;
    const char* unlockedKey;
    const char* completedKey;
};

// Null for a value that names no series.
std::optional<SeriesParts> PartsOf(MultiplayerManager& mm, Series series) {
    MatchProgress& p = mm.Progress;
    switch (series) {
        case Series::Desert_Series:
            return SeriesParts{mm.Screens.Buttons_Missions_List_Desert, p.Dictionary_Missions_Unlocked_Desert,
                               p.Dictionary_Missions_Completed_Desert, p.LastButtonMissionSelected_Desert,
                               MatchProgress::Key_Dictionary_Missions_Unlocked_Desert,
                               MatchProgress::Key_Dictionary_Missions_Completed_Desert};
        case Series::Forest_Series:
            return SeriesParts{mm.Screens.Buttons_Missions_List_Forest, p.Dictionary_Missions_Unlocked_Forest,
                               p.Dictionary_Missions_Completed_Forest, p.LastButtonMissionSelected_Forest,
                               MatchProgress::Key_Dictionary_Missions_Unlocked_Forest,
                               MatchProgress::Key_Dictionary_Missions_Completed_Forest};
    }
    // Reached when the number cast to Series is neither of the two above, so each caller tests the
    // result before using it.
    return std::nullopt;
}

// Without a player data manager the answer is false, so the forest series is shown as locked.
bool ForestIsUnlocked() {
    PlayerDataManager* data = PlayerDataManager::instance.Get();
    return data && data->Get_ForestSeriesIsUnlocked();
}

}  // namespace

// ---- building and refreshing a series --------------------------------------------------------

void MultiplayerManager::InitializeMissions(Series MissionsSeries) {
    std::optional<SeriesParts> parts = PartsOf(*this, MissionsSeries);
    if (!parts) return;
    std::vector<std::int32_t> numbers;
    for (const engine::Ref<Button_Mission>& button : parts->buttons) {
        if (!button) continue;
        button->SetIsSelected(false);
        numbers.push_back(button->MissionNumber);
    }
    // The order matters: Build prepares both maps from the numbers of the buttons present, then
    // the saved records are merged into them, and the buttons are drawn last because
    // UpdateButtonsMissions reads the merged result.
    missions::Build(numbers, parts->unlocked, parts->completed);
    LoadPlayerDataMissions(parts->unlockedKey, parts->unlocked);
    LoadPlayerDataMissions(parts->completedKey, parts->completed);
    UpdateButtonsMissions(MissionsSeries);
}

void MultiplayerManager::LoadPlayerDataMissions(const char* Key_DictionaryToLoad, MissionMap& DictionaryToLoadInto) {
    // With no record under this key, as on a first start, the map keeps what Build put there.
    if (!engine::SaveFile::HasKey(Key_DictionaryToLoad)) return;
    missions::Merge(DictionaryToLoadInto, engine::SaveFile::Load<MissionMap>(Key_DictionaryToLoad));
}

// Carries the records over to the buttons in one pass and picks the selected mission again on the
// way, replacing an earlier click's choice. With missions 0, 1 and 2 open and 3 locked, the
// selection ends on 2. If none is open, the former selection stays.
void MultiplayerManager::UpdateButtonsMissions(Series MissionsSeries) {
    std::optional<SeriesParts> parts = PartsOf(*this, MissionsSeries);
    if (!parts) return;
    for (const engine::Ref<Button_Mission>& ref : parts->buttons) {
        Button_Mission* button = ref.Get();
        if (!button) continue;
        const std::int32_t n = button->MissionNumber;
        // A button whose number has no entry keeps the lock state it already shows.
        if (auto it = parts->unlocked.find(n); it != parts->unlocked.end()) {
            button->SetIsLocked(!it->second);
            // After the loop: the last open mission of the list.
            if (it->second) parts->selected = ref;
        }
        if (missions::IsSet(parts->completed, n)) {
            button->SetIsCompleted();
            // A win in the last desert mission opens the forest series here, during a refresh, and
            // not in SetMissionCompleted. The test of ForestIsUnlocked keeps later refreshes from
            // setting the flag again.
            if (MissionsSeries == Series::Desert_Series && n == missions::LastMissionOfSeries && !ForestIsUnlocked())
                if (PlayerDataManager* data = PlayerDataManager::instance.Get()) data->SetToTrue_ForestSeriesIsUnlocked();
        }
    }
    // The forest series opens through desert results alone, so a refresh of the forest list ends
    // here.
    if (MissionsSeries != Series::Desert_Series) return;
    // Must come before the next line, because it may set the very flag that decides how the series
    // button is drawn.
    FixUnlockForestSeries_Version1_51();
    SetIsUnlockedSeriesButton(Series::Forest_Series, ForestIsUnlocked());
}

void MultiplayerManager::UpdateButtonsMissions() {
    UpdateButtonsMissions(Series::Desert_Series);
    UpdateButtonsMissions(Series::Forest_Series);
}

// Takes effect once per player: the applied flag is set at the end whether or not the forest
// series was opened. The saved desert records must therefore be merged beforehand, as
// InitializeMissions does; run on unmerged records, it would use up its one turn without seeing
// the player's earlier wins.
void MultiplayerManager::FixUnlockForestSeries_Version1_51() {
    PlayerDataManager* data = PlayerDataManager::instance.Get();
    if (!data || !missions::ShouldApplyForestFix(engine::Application::Version(),
                                                 data->Get_FixUnlockForestSeries_Version1_51_hasBeenApplied()))
        return;
    if (missions::IsSet(Progress.Dictionary_Missions_Completed_Desert, missions::ForestFixMission))
        data->SetToTrue_ForestSeriesIsUnlocked();
    data->SetToTRUE_FixUnlockForestSeries_Version1_51_hasBeenApplied();
}

// Forest is the one series with a lock to show; a call for another series changes nothing. Lock
// image, tint and clickability change together, each skipped if its object is absent.
void MultiplayerManager::SetIsUnlockedSeriesButton(Series SeriesToUnlock, bool isUnlocked) {
    if (SeriesToUnlock != Series::Forest_Series) return;
    SetShown(Screens.Lock_Series_Forest, !isUnlocked);
    if (Screens.Image_Button_Series_Forest)
        Screens.Image_Button_Series_Forest->SetColor(isUnlocked ? engine::Color::White() : kSeriesLockedColor);
    if (Screens.Button_Series_Forest)
        if (auto* button = Screens.Button_Series_Forest->GetComponent<engine::Button>()) button->SetInteractable(isUnlocked);
}

// ---- choosing and playing --------------------------------------------------------------------

void MultiplayerManager::OnClick_Button_ChooseSeries(int IndexSeriesToSet) {
    GVM::CurrentSeries = static_cast<Series>(IndexSeriesToSet);
    SetShown(Screens.Missions_Menu_ChooseSeries, false);
    SetShown(Screens.Series_ScrollMenu, true);
    match::PlaySound(&AudioManager::Click_Select);
    CurrentMenu = Menus::MissionsMenu_ChooseMission;
    const char* title = nullptr;
    switch (GVM::CurrentSeries) {
        case Series::Forest_Series:
            SetShown(Screens.Series_Scroll_Forest, true);
            if (Screens.Image_Fond_ModeSelection) Screens.Image_Fond_ModeSelection->SetSprite(Screens.Fond_Forest);
            title = "GameMode_FOREST_SERIES";
            break;
        case Series::Desert_Series:
            SetShown(Screens.Series_Scroll_Desert, true);
            if (Screens.Image_Fond_ModeSelection) Screens.Image_Fond_ModeSelection->SetSprite(Screens.Fond_Desert);
            title = "GameMode_DESERT_SERIES";
            break;
        default: return;
    }
    ShowTerm(Screens.SeriesNameText, title);
    std::optional<SeriesParts> parts = PartsOf(*this, GVM::CurrentSeries);
    Button_Mission* selected = parts ? parts->selected.Get() : nullptr;
    if (!selected) {
        engine::LogWarning("Match: the series has no open mission button");
        return;
    }
    OnClick_Button_Mission(selected->MissionNumber);
    CenterScrollingOnSelectedButton(*selected);
}

// Serves real clicks and OnClick_Button_ChooseSeries alike. MissionIndex is compared with each
// button's MissionNumber, not with its place in the list, so the order of the buttons doesn't
// matter here.
void MultiplayerManager::OnClick_Button_Mission(std::int32_t MissionIndex) {
    GVM::CurrentMissionIndex = MissionIndex;
    // No click is heard while the menu's canvas is absent or switched off.
    if (Screens.CanvasComponent_MultiplayerMenu && Screens.CanvasComponent_MultiplayerMenu->enabled())
        match::PlaySound(&AudioManager::Click_Select);
    std::optional<SeriesParts> parts = PartsOf(*this, GVM::CurrentSeries);
    if (!parts) return;
    for (const engine::Ref<Button_Mission>& ref : parts->buttons) {
        Button_Mission* button = ref.Get();
        if (!button) continue;
        const bool chosen = button->MissionNumber == MissionIndex;
        button->SetIsSelected(chosen);
        if (chosen) parts->selected = ref;
    }
    // Whether the mission can be played is decided from the completed records, not from the lock
    // drawn on its button.
    if (CustomButtonBexel* play = Screens.Play_Button_Mission.Get())
        play->EnableButton(missions::CanPlay(parts->completed, MissionIndex));
}

void MultiplayerManager::CenterScrollingOnSelectedButton(Button_Mission& LastButtonMissionSelected) {
    auto* panel = Screens.PanelScrollMissions ? Screens.PanelScrollMissions->GetComponent<engine::RectTransform>() : nullptr;
    auto* button = LastButtonMissionSelected.gameObject().GetComponent<engine::RectTransform>();
    if (!panel || !button) return;
    // A button at x 900 gives the panel x -300, and one at x 200 gives 400; either sum is 600. The
    // panel's y is set to 0 each time.
    panel->SetAnchoredPosition({kScrollCentreX - button->anchoredPosition().x, 0});
}

// The decor and the challenge are set before Play_VS_AI starts, as that routine sets neither. It
// leads through the loading screen to the client's offline mode.
void MultiplayerManager::OnClick_Button_Play_Mission() {
    if (GVM::CurrentSeries == Series::Forest_Series) GVM::CurrentDecor = Decor::Decor_Forest;
    if (GVM::CurrentSeries == Series::Desert_Series) GVM::CurrentDecor = Decor::Decor_Desert;
    // Clears a challenge left from an earlier choice, so that this fight counts as a mission.
    GVM::CurrentChallenge = Challenges::Challenge_None;
    // When the flow moves on to the next mission by itself, there was no click to sound.
    if (!Round.isGoingToNextMission) match::PlaySound(&AudioManager::Click_Select);
    StartCoroutine(Play_VS_AI());
}

// ---- a won mission -------------------------------------------------------------------------

void MultiplayerManager::SetMissionCompleted(std::int32_t IndexMission) {
    // CurrentSeries must still be the series that was fought in. UnlockSeriesAnimation switches it
    // to forest, so a desert win has to be recorded before that animation gets so far.
    std::optional<SeriesParts> parts = PartsOf(*this, GVM::CurrentSeries);
    if (!parts) return;
    // Changes the two maps in memory only; the buttons show the result after the next
    // UpdateButtonsMissions.
    missions::MarkWon(parts->unlocked, parts->completed, IndexMission);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get())
        analytics->SendEvent_MissionCompleted(IndexMission, ToString(GVM::CurrentSeries));
    Save_Data_Missions();
}

// Writes both series even though a win touches only one, so the saved records always match the
// maps in memory.
void MultiplayerManager::Save_Data_Missions() {
    // The four records reach the disk together.
    engine::SaveFile::Batch batch;
    engine::SaveFile::Save(MatchProgress::Key_Dictionary_Missions_Completed_Desert, Progress.Dictionary_Missions_Completed_Desert);
    engine::SaveFile::Save(MatchProgress::Key_Dictionary_Missions_Unlocked_Desert, Progress.Dictionary_Missions_Unlocked_Desert);
    engine::SaveFile::Save(MatchProgress::Key_Dictionary_Missions_Completed_Forest, Progress.Dictionary_Missions_Completed_Forest);
    engine::SaveFile::Save(MatchProgress::Key_Dictionary_Missions_Unlocked_Forest, Progress.Dictionary_Missions_Unlocked_Forest);
    // After a failed commit the maps still hold the win, and the next call writes them again.
    if (!batch.Commit()) engine::LogError("Match: the mission records could not be saved");
}

engine::Routine MultiplayerManager::UnlockSeriesAnimation() {
    SetShown(Screens.EndGame_MenuRewards, false);
    SetShown(Screens.EndGame_UnlockSeries, true);
    SetShown(Screens.EndGame_Unlock_Forest_Button, true);
    // The fade at the end of this routine leaves the group at alpha 0; without this reset a second
    // showing would be invisible.
    if (auto* group = Screens.EndGame_UnlockSeries ? Screens.EndGame_UnlockSeries->GetComponent<engine::CanvasGroup>() : nullptr)
        group->SetAlpha(1);
    match::PlaySound(&AudioManager::Coins1);
    if (Screens.EndGame_UnlockSeries)
        engine::DOPunchScale(Screens.EndGame_UnlockSeries->transform(), engine::Vector3{0.1f, 0.1f, 0.1f}, 0.3f, 10, 1);
    co_await engine::NextFrame();
    co_await Wait1sec;

    match::PlaySound(&AudioManager::Click_Confirm);
    engine::Image* lock = Screens.EndGame_Unlock_Forest_Lock ? Screens.EndGame_Unlock_Forest_Lock->GetComponent<engine::Image>() : nullptr;
    if (lock) engine::DOFade(lock, 0, 0.5f);
    co_await Wait05sec;

    engine::Image* frame =
        Screens.EndGame_Unlock_Forest_CadreImage ? Screens.EndGame_Unlock_Forest_CadreImage->GetComponent<engine::Image>() : nullptr;
    // The colour change runs on while the routine continues, and may finish after the manager is
    // gone, hence the test of self in the callback. The lock, faded out by then, is hidden at that
    // point.
    if (frame)
        engine::DOColor(frame, engine::Color::White(), 1).OnComplete([self = engine::Ref<MultiplayerManager>(this)] {
            if (self) SetShown(self->Screens.EndGame_Unlock_Forest_Lock, false);
        });
    // The next mission offered is the forest series' first.
    GVM::CurrentSeries = Series::Forest_Series;
    GVM::CurrentMissionIndex = 0;
    co_await Wait2sec;

    // Looked up again instead of reusing the pointer from the start, since the screen may have
    // been destroyed during the waits.
    auto* group = Screens.EndGame_UnlockSeries ? Screens.EndGame_UnlockSeries->GetComponent<engine::CanvasGroup>() : nullptr;
    if (group)
        engine::DOFade(group, 0, 0.4f).OnComplete([self = engine::Ref<MultiplayerManager>(this)] {
            if (self) SetShown(self->Screens.EndGame_UnlockSeries, false);
        });
    else
        SetShown(Screens.EndGame_UnlockSeries, false);
    // Outlasts the 0.4 second fade, so the next menu doesn't appear over the fading screen. By
    // then the series and mission index already point to the forest series.
    co_await Wait075sec;
    SetShown(Screens.EndGame_MenuNext, true);
}

}  // namespace game
