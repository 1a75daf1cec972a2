#pragma once
// One entry of the item catalogue: a colour, a hat or a necklace, with what its
// button shows and what it costs. Authored in content/items/Catalogue.json.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "game/state/GlobalVariablesManager.h"

namespace game {

struct CustomisationItem {
    Item_Type ItemType = Item_Type::Item_Color;
    Item_Color ItemColor = Item_Color::None;           // colour entries
    engine::Color ItemColorValue{0, 0, 0, 0};          // written to the dinosaur material; tints the button
    float ColorMultiplier = 1;                         // brightness factor for the material
    float isMetallicMode = 0;                          // metallic factor for the material
    std::int32_t NumRewardAD_ToUnlock = 1;             // adverts to unlock; only Silver and Gold read it
    Item_Hat ItemHat = Item_Hat::None;                 // hat entries
    Item_Necklace ItemNecklace = Item_Necklace::None;  // necklace entries
    std::string ItemImage;                             // sprite name of the button's picture
    std::int32_t Price = 0;                            // gold; hats and necklaces only

    bool operator==(const CustomisationItem&) const = default;
};

}  // namespace game
