#pragma once
// The rules of the missions of one series: mission 1 is always open, mission n opens
// when n - 1 is won, and mission 24 ends the series (the desert's opens the forest
// series). Records are maps from mission number to a flag, one entry per button.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game::missions {

using MissionMap = std::map<std::int32_t, bool>;

constexpr std::int32_t LastMissionOfSeries = 24;
// The one-time forest fix: the version it ran under and the mission it looks at.
constexpr const char* ForestFixVersion = "1.6";
constexpr std::int32_t ForestFixMission = 12;

// Fresh records for the buttons' numbers: all locked and not won, mission 1 open.
void Build(const std::vector<std::int32_t>& numbers, MissionMap& unlocked, MissionMap& completed);
// Saved values for the numbers that have a button; other saved numbers are dropped.
void Merge(MissionMap& target, const MissionMap& saved);
bool IsSet(const MissionMap& map, std::int32_t mission);  // a missing entry is false
// Mission 1 always; mission n once n - 1 is won.
bool CanPlay(const MissionMap& completed, std::int32_t mission);
// Won: completed n, and n + 1 open (added when absent, 25 included).
void MarkWon(MissionMap& unlocked, MissionMap& completed, std::int32_t mission);
// Exactly the fix's version, once.
bool ShouldApplyForestFix(const std::string& version, bool alreadyApplied);

}  // namespace game::missions
