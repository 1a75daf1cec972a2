#pragma once
// The main menu of the "Menu" scene. For now only its progress displays, which
// the gold and experience bookkeeping writes into.
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class MenuManager : public engine::Component {
public:
    static inline engine::Ref<MenuManager> instance;

    engine::Ref<engine::Text> CurrentPlayerGold;
    engine::Ref<engine::Text> CurrentPlayerLevel;
    engine::Ref<engine::Image> CurrentPlayerExpBar;

    void Awake() override;

    // At least five digits, zero-padded: 320 shows as 00320, -5 as -00005.
    void SetCurrentPlayerGold(std::int32_t TotalGold);
    // At least two digits: 7 shows as 07.
    void SetCurrentPlayerLevel(std::int32_t LevelToSet);
    // Fill of the experience bar, 0 to 1.
    void SetCurrentPlayerExp(float AmountExpToSet);
};

}  // namespace game
