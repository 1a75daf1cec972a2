#pragma once
// The four challenges: fights played and fights won per challenge (the rules:
// ChallengeRules.h), the gold a goal pays, the entries of the challenges list, the start
// of a challenge fight and the reward popup that the way back to the menu shows once per
// goal reached.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/state/GlobalVariablesManager.h"

namespace game {

class ButtonChallenge;
class MultiplayerManager;

struct ChallengeScreens {
    engine::Ref<engine::GameObject> PanelScrollChallenges;  // its children are the entries
    engine::Ref<engine::GameObject> Popup_ChallengeCompletedReward;
    engine::Vector3 PanelButtonsChallenges_OriginalPosition;  // looked up when the match wakes
};

class MatchChallenges {
public:
    static constexpr const char* Key_Play10Battles = "Dictionary_Challenges_Play10Battles";
    static constexpr const char* Key_Win10Battles = "Dictionary_Challenges_Win10Battles";

    explicit MatchChallenges(MultiplayerManager& match) : match_(match) {}

    ChallengeScreens Screens;
    std::map<Challenges, std::int32_t> Dictionary_Challenges_Play10Battles;
    std::map<Challenges, std::int32_t> Dictionary_Challenges_Win10Battles;
    std::vector<engine::Ref<ButtonChallenge>> ButtonsChallengeList;
    bool isChallengesDataAlreadyLoaded = false;
    // Completed since the last reward popup; the way back shows the popup while any are.
    std::int32_t NumChallengesCompleted = 0;

    void InitializeChallenges();
    void Load_Update_PlayerChallengesData();
    void ConfigureChallenges();
    void PLAY_Challenge(Challenges ChallengeToSet);
    // Counts a fight of that challenge, pays a goal reached, saves both counters at once.
    void IncreaseChallengeProgress(Challenges Challenge, bool hasWon);
    void SaveChallengesProgress();
    void ShowPopup_ChallengeCompletedReward();
    void OnClick_Button_Ok_ChallengeCompletedReward();
    // The list opens at its start, wherever it was scrolled to.
    void ScrollListToStart();

private:
    MultiplayerManager& match_;
};

}  // namespace game
