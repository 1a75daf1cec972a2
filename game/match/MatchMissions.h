#pragma once
// Missions and series: the records of both series in the save file (the rules:
// MissionRules.h), the mission buttons with the play button, the forest series button
// that opens with the forest series, the start of a mission fight and a won mission's
// record.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/match/MissionRules.h"

namespace engine {
class Image;
}  // namespace engine

namespace game {

class Button_Mission;
class CustomButtonBexel;
class MultiplayerManager;

struct MissionScreens {
    std::vector<engine::Ref<Button_Mission>> Buttons_Missions_List_Desert;  // in list order
    std::vector<engine::Ref<Button_Mission>> Buttons_Missions_List_Forest;
    engine::Ref<CustomButtonBexel> Play_Button_Mission;
    engine::Ref<engine::GameObject> PanelScrollMissions;  // the scrolled panel of both lists
    engine::Ref<engine::GameObject> Lock_Series_Forest;
    engine::Ref<engine::GameObject> Button_Series_Forest;
    engine::Ref<engine::Image> Image_Button_Series_Forest;
    engine::Rect PanelScrollMissions_Rect;  // looked up when the match wakes
};

class MatchMissions {
public:
    static constexpr const char* Key_Dictionary_Missions_Unlocked_Desert = "Dictionary_Missions_Unlocked_Desert";
    static constexpr const char* Key_Dictionary_Missions_Completed_Desert = "Dictionary_Missions_Completed_Desert";
    static constexpr const char* Key_Dictionary_Missions_Unlocked_Forest = "Dictionary_Missions_Unlocked_Forest";
    static constexpr const char* Key_Dictionary_Missions_Completed_Forest = "Dictionary_Missions_Completed_Forest";

    explicit MatchMissions(MultiplayerManager& match) : match_(match) {}

    MissionScreens Screens;
    missions::MissionMap Dictionary_Missions_Unlocked_Desert;
    missions::MissionMap Dictionary_Missions_Completed_Desert;
    missions::MissionMap Dictionary_Missions_Unlocked_Forest;
    missions::MissionMap Dictionary_Missions_Completed_Forest;
    engine::Ref<Button_Mission> LastButtonMissionSelected_Desert;
    engine::Ref<Button_Mission> LastButtonMissionSelected_Forest;

    // Builds one series' records from its buttons and the save file, then its buttons.
    void InitializeMissions(Series MissionsSeries);
    static void LoadPlayerDataMissions(const char* Key_DictionaryToLoad, missions::MissionMap& DictionaryToLoadInto);
    void UpdateButtonsMissions(Series MissionsSeries);
    // Both series, desert first (the way back to the menu).
    void UpdateButtonsMissions();
    void FixUnlockForestSeries_Version1_51();
    void SetIsUnlockedSeriesButton(Series SeriesToUnlock, bool isUnlocked);
    void OnClick_Button_Mission(std::int32_t MissionIndex);
    void CenterScrollingOnSelectedButton(Button_Mission& LastButtonMissionSelected);
    // The current series' list as it opens: its selected mission chosen and in view.
    void ShowSelectedMission();
    void OnClick_Button_Play_Mission();
    void SetMissionCompleted(std::int32_t IndexMission);
    void Save_Data_Missions();

private:
    MultiplayerManager& match_;
};

}  // namespace game
