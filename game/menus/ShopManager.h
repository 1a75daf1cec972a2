#pragma once
// The main menu's shop screen: opened from the main menu or the customisation menu,
// its scrolled panel placed on the first page or on the offers for the customisation,
// the menu lock held while it is up. Lives with the menu scene.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class RectTransform;
}

namespace game {

class ShopManager : public engine::Component {
public:
    static inline engine::Ref<ShopManager> instance;
    // Where the panel stands when the shop is opened from the customisation menu.
    static constexpr float PanelFromCustomisationX = -1030;

    engine::Ref<engine::GameObject> ShopMenu;
    engine::Ref<engine::RectTransform> PanelScroll;

    void Awake() override;
    void Start() override;

    // Opened from the customisation, the shop takes the screen from it until closing
    // the shop reopens it (the shop is drawn below the customisation's canvas).
    void OpenCloseShopMenu(bool isOpen, bool isOpeningFromCustomisation);
    void OnClick_Button_Back();
};

}  // namespace game
