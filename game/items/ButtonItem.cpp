/*
 * Turns one catalogue entry into a pressable item button and keeps its price, advert count, lock
 * and markers in step with it. ConfigureButtonItem copies the entry, routes presses to the
 * customisation manager, then fills the field of the item's own kind. Name and translation term
 * come last because GetValueName reads that field. Widgets are optional: a reference that is not
 * set is skipped. Ownership is not stored here; SetItemIsBought merely hides what an unowned item
 * shows.
 */
#include "game/items/ButtonItem.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "game/managers/CustomisationManager.h"

namespace game {
namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

}  // namespace

void ButtonItem::ConfigureButtonItem(const CustomisationItem& item) {
    CurrentCustomisationItem = item;
    ItemType = item.ItemType;
    Price = item.Price;
    if (PriceText) PriceText->SetText(std::to_string(Price));
    if (ItemImage) ItemImage->SetSprite(item.ItemImage);
    Num_AD_ToUnlock = item.NumRewardAD_ToUnlock;

    Button = GetComponent<engine::Button>();
    if (engine::Button* button = Button.Get()) {
        // Configuring again must not make one press count twice.
        if (pressListener_ != 0) button->RemoveListener(pressListener_);
        // The manager is looked up at press time, not captured, so a press finds the current
        // instance or does nothing. The handle is kept so that the next configuration can remove
        // this listener.
        pressListener_ = button->AddListener([self = engine::Ref<ButtonItem>(this)] {
            CustomisationManager* manager = CustomisationManager::instance.Get();
            if (self && manager) manager->OnClick_Button_SelectItem(*self);
        });
    } else {
        engine::LogWarning("ButtonItem: '" + gameObject().name() + "' has no button; it cannot be pressed");
    }

    switch (ItemType) {
        case Item_Type::Item_Necklaces:
            ItemNecklace = item.ItemNecklace;
            // None costs nothing, so it appears as owned from the start, without price or lock.
            if (ItemNecklace == Item_Necklace::None) SetItemIsBought();
            break;
        case Item_Type::Item_Hat:
            ItemHat = item.ItemHat;
            if (ItemHat == Item_Hat::None) SetItemIsBought();
            break;
        case Item_Type::Item_Color:
            ItemColor = item.ItemColor;
            ItemColorValue = item.ItemColorValue;
            if (ItemImage) ItemImage->SetColor(ItemColorValue);
            // Colours are never sold for gold: no price, whatever the entry says.
            if (PriceText) PriceText->gameObject().SetActive(false);
            if (ItemColor != Item_Color::None) {
                if (ItemImage) ItemImage->transform().SetLocalScale(engine::Vector3(0.75f, 0.75f, 0.75f));
            } else {
                SetItemIsBought();
            }
            break;
    }
    // Only colours are unlocked by adverts (the manager writes the counts it keeps).
    if (AdvertCountText) {
        AdvertCountText->gameObject().SetActive(ItemType == Item_Type::Item_Color && ItemColor != Item_Color::None);
        // Only Silver and Gold use the entry's count; other colours need one advert. With a count
        // of 3, Gold starts at 0 / 3, while Red shows 0 / 1 whatever its entry says.
        SetAdvertProgress(0, ItemColor == Item_Color::Silver || ItemColor == Item_Color::Gold ? Num_AD_ToUnlock : 1);
    }
    SetIsEnabledSelectedHighlighted(false);
    SetIsEnabledCheckmarkEquipped(false);
    gameObject().SetName(std::string(NamePrefix) + GetValueName());
    if (ItemName) ItemName->SetTerm(NameTerm(ItemType, GetValueName()));
}

void ButtonItem::SetItemIsBought() {
    if (PriceText) PriceText->gameObject().SetActive(false);
    if (AdvertCountText) AdvertCountText->gameObject().SetActive(false);
    Show(LockIcon, false);
}

void ButtonItem::SetAdvertProgress(std::int32_t watched, std::int32_t needed) {
    if (AdvertCountText) AdvertCountText->SetText("\u25B6 " + std::to_string(watched) + " / " + std::to_string(needed));
}

std::string ButtonItem::NameTerm(Item_Type type, const char* valueName) {
    std::string term = "Customisation_";
    switch (type) {
        case Item_Type::Item_Color: term += "COLOR_"; break;
        case Item_Type::Item_Hat: term += "HAT_"; break;
        case Item_Type::Item_Necklaces: term += "NECKLACE_"; break;
    }
    // Upper-cases ASCII letters only and keeps underscores, so Pendant_DogTags as a necklace gives
    // Customisation_NECKLACE_PENDANT_DOGTAGS. The term must match the translation key exactly, so
    // renaming a value changes its key.
    for (const char* c = valueName; *c; ++c) term += static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
    return term;
}

void ButtonItem::SetIsEnabledSelectedHighlighted(bool isEnabled) { Show(SelectedHighlight, isEnabled); }

void ButtonItem::SetIsEnabledCheckmarkEquipped(bool isEnabled) { Show(CheckmarkEquipped, isEnabled); }

const char* ButtonItem::GetValueName() const {
    switch (ItemType) {
        case Item_Type::Item_Color: return ToString(ItemColor);
        case Item_Type::Item_Hat: return ToString(ItemHat);
        case Item_Type::Item_Necklaces: return ToString(ItemNecklace);
    }
    // Reached only when ItemType holds none of the three kinds.
    return "None";
}

}  // namespace game
