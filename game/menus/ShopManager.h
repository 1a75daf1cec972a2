#pragma once
// The main menu's shop screen: opened from the main menu or the customisation menu,
// its scrolled panel placed on the first page or on the offers for the customisation,
// the menu lock held while it is up. Lives with the menu scene.
//
// The panel holds two pages side by side: the gold page at the panel's origin and the
// customisation's page one page to the right. Only the page in view is shown; the two
// page buttons scroll between them. The offers' amounts are read when the shop opens:
// the fight rewards from the match manager, the prices from the catalogue.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class ShopManager : public engine::Component {
public:
    static inline engine::Ref<ShopManager> instance;
    // Where the panel stands when the shop is opened from the customisation menu.
    static constexpr float PanelFromCustomisationX = -1030;

    engine::Ref<engine::GameObject> ShopMenu;
    engine::Ref<engine::RectTransform> PanelScroll;
    engine::Ref<engine::GameObject> Page_Gold;
    engine::Ref<engine::GameObject> Page_Customisation;
    // The offers: gold a won and a lost fight against the computer pay, the free gold,
    // and the price ranges of the hats and the necklaces.
    engine::Ref<engine::Text> Text_Gold_Victory;
    engine::Ref<engine::Text> Text_Gold_Defeat;
    engine::Ref<engine::Text> Text_Gold_FreeGold;
    engine::Ref<engine::Text> Text_Price_Hats;
    engine::Ref<engine::Text> Text_Price_Necklaces;

    void Awake() override;
    void Start() override;

    // Opened from the customisation, the shop takes the screen from it until closing
    // the shop reopens it.
    void OpenCloseShopMenu(bool isOpen, bool isOpeningFromCustomisation);
    void OnClick_Button_Back();
    void OnClick_Button_Shop_Gold();
    void OnClick_Button_Shop_Customisation();

    // Places the panel at that position and shows the page that stands in view.
    void ScrollPanelTo(float x);

private:
    void RefreshOffers();
};

}  // namespace game
