/*
 * Applies the rules of a mission series to maps the caller owns and keeps nothing between calls.
 * Build resets the entries it is given, so Merge has to lay the saved values over them afterwards.
 */
#include "game/match/MissionRules.h"

namespace game::missions {

void Build(const std::vector<std::int32_t>& numbers, MissionMap& unlocked, MissionMap& completed) {
    for (std::int32_t n : numbers) {
        unlocked[n] = false;
        completed[n] = false;
        if (n == 1) unlocked[n] = true;
    }
}

void Merge(MissionMap& target, const MissionMap& saved) {
    for (const auto& [n, value] : saved)
        if (auto it = target.find(n); it != target.end()) it->second = value;
}

bool IsSet(const MissionMap& map, std::int32_t mission) {
    auto it = map.find(mission);
    return it != map.end() && it->second;
}

bool CanPlay(const MissionMap& completed, std::int32_t mission) {
    // Reads the completed map alone: mission 3 needs entry 2 to be true, whatever the unlocked map
    // says.
    return mission == 1 || IsSet(completed, mission - 1);
}

void MarkWon(MissionMap& unlocked, MissionMap& completed, std::int32_t mission) {
    completed[mission] = true;
    unlocked[mission + 1] = true;
}

bool ShouldApplyForestFix(const std::string& version, bool alreadyApplied) {
    return version == ForestFixVersion && !alreadyApplied;
}

}  // namespace game::missions
