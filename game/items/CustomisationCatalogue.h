#pragma once
// The three catalogue lists as authored data, read from a JSON file:
//
//   {"Colors":    [{"ItemColor": "Gold", "ItemColorValue": [1, 0.8, 0.2, 1],
//                   "ColorMultiplier": 1.2, "isMetallicMode": 1,
//                   "NumRewardAD_ToUnlock": 3, "ItemImage": "Item_Color"}, ...],
//    "Hats":      [{"ItemHat": "Cowboy_Hat", "Price": 300, "ItemImage": "..."}, ...],
//    "Necklaces": [{"ItemNecklace": "Pendant_DogTags", "Price": 150}, ...]}
//
// List order is button order. A bad entry (unknown value name, wrong type, a
// number that is not finite) is logged and left out; a value out of its range
// (negative price, fewer than one advert, metallic outside 0..1) is logged and
// clamped. A missing or unreadable file gives empty lists and an error line.
#include <string>
#include <string_view>
#include <vector>

#include "game/items/CustomisationItem.h"

namespace game {

struct CustomisationCatalogue {
    std::vector<CustomisationItem> Colors;
    std::vector<CustomisationItem> Hats;
    std::vector<CustomisationItem> Necklaces;

    // sourceName only labels the log lines.
    static CustomisationCatalogue FromJsonText(std::string_view text, std::string_view sourceName = "catalogue");
    static CustomisationCatalogue LoadFile(const std::string& path);
};

}  // namespace game
