#pragma once
// The player's gold balance, kept in the save file.
#include <cstdint>

#include "engine/core/Component.h"

namespace game {

class CurrencyManager : public engine::Component {
public:
    static inline engine::Ref<CurrencyManager> instance;
    static constexpr const char* Key_CurrentPlayerGold = "CurrentPlayerGold";

    void Awake() override;
    void Start() override;

    std::int32_t GetCurrentPlayerGold() const { return CurrentPlayerGold; }
    // Any sign, no cap but the 32-bit limits (the sum saturates there).
    void AddGold(std::int32_t AmountToAdd);
    // No balance test here: the caller tests first. A negative balance is kept.
    void SpendGold(std::int32_t AmountToSpend);
    // Main menu's gold text, when there is a main menu.
    void Update_Gold_Text();
    void SaveCurrentPlayerGold();
    void LoadPlayerData();

private:
    void Changed();
    std::int32_t CurrentPlayerGold = 0;
};

}  // namespace game
