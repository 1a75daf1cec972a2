#pragma once
// The "Menu" scene: the menu dinosaur with its attach points, the menu and
// customisation camera rigs, the main menu (name, level, experience and gold; the
// buttons Button_FIGHT, Button_Customize, Button_Shop, Button_Options and
// Profile_Avatar; the profile screen with InputField_PlayerName, Profile_Confirm and
// Profile_Cancel; the free-gold offer; the shop with Button_Back_Shop and its page
// buttons Button_Shop_Gold and Button_Shop_Customisation), the advertising client's
// manager and the persistent managers (copies remove themselves). Registers nothing
// when a "Menu" scene exists already.
namespace content {

void RegisterMenuScene();

// The advertising client's application id of the stand-in service.
inline constexpr const char* kAdvertisingAppId = "sauria";
// The advertising client's manager and the app shell's persistent managers, for the
// scenes a run can start in.
void InstantiateStartUpManagers();

}  // namespace content
