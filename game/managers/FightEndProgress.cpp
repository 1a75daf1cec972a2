/*
 * Gathers a fight's counters, experience and gold into one disk write: the batch is opened before
 * the managers are called, so saves such as the one inside AddGold wait for Commit.
 */
#include "game/managers/FightEndProgress.h"

#include "engine/save/SaveFile.h"
#include "game/managers/CurrencyManager.h"
#include "game/managers/PlayerDataManager.h"

namespace game {

bool SaveFightEnd(const FightEndChanges& changes) {
    engine::SaveFile::Batch batch;
    if (PlayerDataManager* data = PlayerDataManager::instance.Get()) {
        if (changes.played) data->Add_TotalNumberGamesPlayed();
        if (changes.won) data->Add_TotalNumberGamesWon();
        if (changes.exp) data->AddExp(*changes.exp);
    }
    if (CurrencyManager* currency = CurrencyManager::instance.Get()) currency->AddGold(changes.gold);
    return batch.Commit();
}

}  // namespace game
