#pragma once
// The two fighter templates that the multiplayer client spawns: "Player" for a human's
// fighter and "PlayerVariantAI" for the computer opponent. A dinosaur of primitives on
// a character controller, its animator with the fighter's clips, hit volumes, projectile
// point, item attach points, follow point of the fight camera, sounds, touch controls
// and network view. Tunables come from content/fighter/Fighter.json.
#include <string>

namespace content {

// Registers both templates (a later call re-reads the tunables).
void RegisterFighterTemplates();

// Where the tunables are read from: <content dir>/fighter/Fighter.json.
std::string FighterTunablesPath();

}  // namespace content
