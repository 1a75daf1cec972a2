#pragma once
// The fight's scenes: "BaseScene" (the arena: ground, the spawn points' pads, walls and
// rocks, all of it scanned for path-finding) and the four decor scenes loaded over it
// ("Decor_Desert" is also the menu's backdrop). Layouts: content/stages/<scene>.json.
namespace content {

// Registers the five scenes that are not registered yet; reads their layouts once.
void RegisterStageScenes();

}  // namespace content
