#pragma once
// Templates and scene data of the app shell's screens: the pause menu, the options, the
// store review, the privacy notice (on the analytics manager and on the start screen),
// and the main menu's shop, free-gold offer and menu camera.
namespace engine {
class GameObject;
}

namespace game {
class MenuManager;
}

namespace content {

// "PauseManager", "OptionsManager" and "InAppReviewManager"; the engine's four quality levels.
void RegisterShellMenusTemplates();

// The privacy notice's dialog under a carrier's object (AnalyticsManager, GDPRManager).
template <class Carrier>
void BuildPrivacyNotice(engine::GameObject& root, Carrier& carrier);

// Scene data of the "Menu" scene beside the main menu: the shop (on a canvas of its
// own, above the customisation menu), the free-gold offer (its button with the bottom
// buttons, its popup on the main menu's canvas) and the menu camera rigs.
void BuildMainMenuParts(engine::GameObject& menuRoot, engine::GameObject& canvas, engine::GameObject& mainMenu,
                        engine::GameObject& bottomGroup);

// The start screen's own privacy notice (GDPRManager) and the button that shows it.
void BuildStartScreenPrivacyNotice(engine::GameObject& canvas);

}  // namespace content
