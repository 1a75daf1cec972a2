#pragma once
// Templates of the app shell's persistent managers: sounds and the fade overlay.
namespace content {

// "AudioManager", "FadeManager", "CurrencyManager", "PlayerDataManager" and
// "AnalyticsManager".
void RegisterAppShellTemplates();

// Scene data of the scenes a run can start in: the persistent managers that keep the
// settings, the pause menu, the store review and
// player's progress, choices and analytics (copies remove themselves).
void InstantiatePersistentManagers();

}  // namespace content
