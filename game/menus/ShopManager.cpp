/*
 * Opening and closing share one path, OpenCloseShopMenu: opening takes the menu lock, rewrites the
 * offer labels and places the panel, while closing hands the screen to the main menu. The page
 * buttons and the opening both go through ScrollPanelTo, which moves the panel and decides which
 * page is active. Amounts are fetched again at each opening, so nothing is kept here between two
 * visits.
 */
#include "game/menus/ShopManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/items/CustomisationItem.h"
#include "game/managers/AudioManager.h"
#include "game/items/CustomisationManager.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/managers/ManagerInstance.h"
#include "game/menus/MenuManager.h"
#include "game/match/MultiplayerManager.h"
#include "game/menus/FreeGoldOffer.h"

namespace game {

namespace {

void Write(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

// "150 - 400" over the priced items (the free None left out), "150" when all cost the same.
std::string PriceRange(const std::vector<CustomisationItem>& items) {
    // Zero means "none found yet", which works because prices of zero or less are skipped below.
    // Prices 0, 400, 150 take low to 400 and then 150, while high stays at 400.
    std::int32_t low = 0, high = 0;
    for (const CustomisationItem& item : items) {
        if (item.Price <= 0) continue;
        low = low == 0 ? item.Price : std::min(low, item.Price);
        high = std::max(high, item.Price);
    }
    // With no priced item the result is empty, and RefreshOffers then blanks the label.
    if (high == 0) return {};
    return low == high ? std::to_string(low) : std::to_string(low) + " - " + std::to_string(high);
}

}  // namespace

void ShopManager::Awake() { ClaimInstance(instance, *this, DuplicateRemoval::WholeObject, false); }

void ShopManager::Start() {
    // Hidden directly, because closing through OpenCloseShopMenu would also call GoToMainMenu.
    if (engine::GameObject* shop = ShopMenu.Get()) shop->SetActive(false);
}

void ShopManager::OpenCloseShopMenu(bool isOpen, bool isOpeningFromCustomisation) {
    if (engine::GameObject* shop = ShopMenu.Get()) shop->SetActive(isOpen);
    if (isOpen) {
        GlobalVariablesManager::SetAMenuIsAlreadyOpen(true);
        RefreshOffers();
        ScrollPanelTo(isOpeningFromCustomisation ? PanelFromCustomisationX : 0.0f);
        // The customisation stays closed under the shop until the shop reopens it.
        if (isOpeningFromCustomisation)
            if (CustomisationManager* customisation = CustomisationManager::instance.Get())
                customisation->HideUnderShop();
        return;
    }
    // The main menu clears the lock and goes back to the customisation when the shop came from there.
    if (MenuManager* menu = MenuManager::instance.Get()) menu->GoToMainMenu();
}

void ShopManager::OnClick_Button_Back() {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play_Click_BackCancel();
    // The second argument has no effect on closing; it is read only when the shop opens.
    OpenCloseShopMenu(false, false);
}

void ShopManager::OnClick_Button_Shop_Gold() {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play_Click_Select();
    ScrollPanelTo(0);
}

void ShopManager::OnClick_Button_Shop_Customisation() {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play_Click_Select();
    ScrollPanelTo(PanelFromCustomisationX);
}

void ShopManager::ScrollPanelTo(float x) {
    engine::RectTransform* panel = PanelScroll.Get();
    if (panel) panel->SetAnchoredPosition({x, 0});
    // The page whose place on the panel is nearest the middle of the shop is in view.
    const float gold = std::fabs(x);
    // At x = 0 the distances are 0 and 1030, so the gold page shows; at -1030 they swap. Halfway,
    // at -515, the tie goes to the gold page, since the two tests below are exact opposites.
    const float customisation = std::fabs(x - PanelFromCustomisationX);
    if (engine::GameObject* page = Page_Gold.Get()) page->SetActive(gold <= customisation);
    if (engine::GameObject* page = Page_Customisation.Get()) page->SetActive(gold > customisation);
}

void ShopManager::RefreshOffers() {
    // Without a match manager the two reward labels keep the text they had; the price labels below
    // do the same without a catalogue.
    if (const MultiplayerManager* match = MultiplayerManager::instance.Get()) {
        Write(Text_Gold_Victory, "+" + std::to_string(match->EndOfFight.RewardFor(false, true).gold));
        Write(Text_Gold_Defeat, "+" + std::to_string(match->EndOfFight.RewardFor(false, false).gold));
    }
    Write(Text_Gold_FreeGold, "+" + std::to_string(FreeGoldOffer::RewardGold));
    if (const CustomisationManager* items = CustomisationManager::instance.Get()) {
        Write(Text_Price_Hats, PriceRange(items->CustomisationItemsList_Hats));
        Write(Text_Price_Necklaces, PriceRange(items->CustomisationItemsList_Necklaces));
    }
}

}  // namespace game
