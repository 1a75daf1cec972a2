#pragma once
// The customisation menu's interface, carried by the "CustomisationManager" template:
// the three tabs and their grids of item buttons, Buy (with its gold and advert labels
// and the advert count), the shop, Back, the no-advert popup and the camera touchpad's
// canvas; and the item button template "ButtonItem" that the manager copies once per
// catalogue entry (picture, name, price or advert count, lock, highlight, checkmark).
//
// Object names, for scripts: Button_Tab_Color, Button_Tab_Hats, Button_Tab_Necklaces,
// Button_Buy, Button_OpenShopFromCustomization, Button_Back,
// Button_OK_RewardVideoErrorConnection, TouchPad_Customisation, and the item buttons
// ButtonItem_<value> (ButtonItem_Red, ButtonItem_Cowboy_Hat, ButtonItem_None).
namespace engine {
class GameObject;
}
namespace game {
class CustomisationManager;
}

namespace content {

// "ButtonItem".
void RegisterCustomisationMenuTemplates();

// Builds the menu under the manager's object and gives the manager its references.
void BuildCustomisationMenu(engine::GameObject& root, game::CustomisationManager& manager);

}  // namespace content
