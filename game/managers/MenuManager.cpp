#include "game/managers/MenuManager.h"

#include <cstdio>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/managers/ManagerInstance.h"

namespace game {

void MenuManager::Awake() { ClaimInstance(instance, *this, DuplicateRemoval::ComponentOnly, false); }

void MenuManager::SetCurrentPlayerGold(std::int32_t TotalGold) {
    if (!CurrentPlayerGold) return;
    // Five digits after the sign: -5 shows as -00005 (printf's width would count the sign).
    const long long value = TotalGold;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%05lld", value < 0 ? "-" : "", value < 0 ? -value : value);
    CurrentPlayerGold->SetText(buf);
}

void MenuManager::SetCurrentPlayerLevel(std::int32_t LevelToSet) {
    if (!CurrentPlayerLevel) return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(LevelToSet));
    CurrentPlayerLevel->SetText(buf);
}

void MenuManager::SetCurrentPlayerExp(float AmountExpToSet) {
    if (CurrentPlayerExpBar) CurrentPlayerExpBar->SetFillAmount(AmountExpToSet);
}

}  // namespace game
