/*
 * Holds the gold balance in memory and writes it through to the save file on each change. Start
 * loads it and fills the menu's text; AddGold and SpendGold work out the new balance in 64 bits,
 * then meet in Changed, which refreshes the text and saves.
 */
#include "game/managers/CurrencyManager.h"

#include <limits>

#include "engine/save/SaveFile.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/managers/ManagerInstance.h"
#include "game/interfaces/IMainMenu.h"
#include "game/interfaces/Installed.h"

namespace game {
namespace {

// Clamps instead of wrapping: 2147483647 plus 1 comes in as 2147483648 and goes out as 2147483647,
// not as a negative balance.
std::int32_t Saturate(long long v) {
    constexpr long long lo = std::numeric_limits<std::int32_t>::min();
    constexpr long long hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : v > hi ? hi : v);
}

bool MenuShowsProgress() {
    auto s = GlobalVariablesManager::CurrentGameState;
    return s == GameState::Menu || s == GameState::LobbyMultiplayer;
}

}  // namespace

void CurrencyManager::Awake() { ClaimInstance(instance, *this, DuplicateRemoval::WholeObject, true); }

void CurrencyManager::Start() { LoadPlayerData(); }

void CurrencyManager::AddGold(std::int32_t AmountToAdd) {
    CurrentPlayerGold = Saturate(static_cast<long long>(CurrentPlayerGold) + AmountToAdd);
    Changed();
}

void CurrencyManager::SpendGold(std::int32_t AmountToSpend) {
    CurrentPlayerGold = Saturate(static_cast<long long>(CurrentPlayerGold) - AmountToSpend);
    Changed();
}

void CurrencyManager::Changed() {
    // In other states the text is left as it is; MenuManager::GoToMainMenu brings it up to date on
    // the way back.
    if (MenuShowsProgress()) Update_Gold_Text();
    SaveCurrentPlayerGold();
}

void CurrencyManager::Update_Gold_Text() {
    if (IMainMenu* menu = Installed<IMainMenu>::Get()) menu->SetCurrentPlayerGold(CurrentPlayerGold);
}

void CurrencyManager::SaveCurrentPlayerGold() { engine::SaveFile::Save(Key_CurrentPlayerGold, CurrentPlayerGold); }

void CurrencyManager::LoadPlayerData() {
    CurrentPlayerGold = engine::SaveFile::Load<std::int32_t>(Key_CurrentPlayerGold, 0);
    Update_Gold_Text();
}

}  // namespace game
