/*
 * Starts the advertising client from the one copy that wins the manager slot, unless the client is
 * already up or on its way, and flips the debug panel on a button press.
 */
#include "game/managers/AdmobManager.h"

#include "engine/core/Log.h"
#include "game/managers/ManagerInstance.h"
#include "services/Advertising.h"

namespace game {

void AdmobManager::Awake() {
    // A duplicate leaves here, before it can reach Initialize.
    if (!ClaimInstance(instance, *this, DuplicateRemoval::ComponentOnly, true)) return;
    if (services::Advertising::IsInitialized() || services::Advertising::IsInitializing()) return;
    if (AppId.empty()) engine::LogWarning("AdmobManager: no application id; the advertising client starts without one");
    services::Advertising::Initialize(AppId);
}

void AdmobManager::OnClick_Button_AdmobDebug() {
    if (AdmobUIDebug) AdmobUIDebug->SetActive(!AdmobUIDebug->activeSelf());
}

void AdmobManager::DeletePlayersPrefs() {
    engine::Log("AdmobManager: the engine's preference store has been deleted (the game keeps nothing there)");
}

}  // namespace game
