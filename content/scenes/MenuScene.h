#pragma once
// A stand-in "Menu" scene (a Main Camera and nothing else) for the match flow's way back,
// until the main menu's own scene is registered. Registers nothing when a "Menu" scene
// exists already.
namespace content {

void RegisterMenuScene();

}  // namespace content
