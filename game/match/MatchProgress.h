#pragma once
// The missions of both series and the challenges: what the player has unlocked and done,
// under the save keys they are kept at, and what the fight-mode menu has chosen. The
// match manager's missions and challenges fill it (MultiplayerManagerMissions.cpp,
// MultiplayerManagerChallenges.cpp; their rules: MissionRules.h, ChallengeRules.h).
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/managers/GlobalVariablesManager.h"

namespace game {

class Button_Mission;
class ButtonChallenge;

struct MatchProgress {
    static constexpr const char* Key_Dictionary_Missions_Unlocked_Desert = "Dictionary_Missions_Unlocked_Desert";
    static constexpr const char* Key_Dictionary_Missions_Completed_Desert = "Dictionary_Missions_Completed_Desert";
    static constexpr const char* Key_Dictionary_Missions_Unlocked_Forest = "Dictionary_Missions_Unlocked_Forest";
    static constexpr const char* Key_Dictionary_Missions_Completed_Forest = "Dictionary_Missions_Completed_Forest";
    static constexpr const char* Key_Play10Battles = "Dictionary_Challenges_Play10Battles";
    static constexpr const char* Key_Win10Battles = "Dictionary_Challenges_Win10Battles";

    // ---- missions ---------------------------------------------------------------------------
    std::map<std::int32_t, bool> Dictionary_Missions_Unlocked_Desert;
    std::map<std::int32_t, bool> Dictionary_Missions_Completed_Desert;
    std::map<std::int32_t, bool> Dictionary_Missions_Unlocked_Forest;
    std::map<std::int32_t, bool> Dictionary_Missions_Completed_Forest;
    engine::Ref<Button_Mission> LastButtonMissionSelected_Desert;
    engine::Ref<Button_Mission> LastButtonMissionSelected_Forest;

    // ---- challenges -------------------------------------------------------------------------
    std::map<Challenges, std::int32_t> Dictionary_Challenges_Play10Battles;
    std::map<Challenges, std::int32_t> Dictionary_Challenges_Win10Battles;
    std::vector<engine::Ref<ButtonChallenge>> ButtonsChallengeList;
    bool isChallengesDataAlreadyLoaded = false;
    // Completed since the last reward popup; the way back shows the popup while any are.
    std::int32_t NumChallengesCompleted = 0;
};

}  // namespace game
