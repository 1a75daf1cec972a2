#pragma once
// The "Menu" scene, for now a stand-in until the main menu is written whole: the menu
// dinosaur with its attach points, the menu and customisation camera rigs, the main
// menu's gold display and its Button_Customize, and the persistent managers (copies
// remove themselves), so that a run can start on it (--scene Menu). Registers nothing
// when a "Menu" scene exists already.
namespace content {

void RegisterMenuScene();

}  // namespace content
