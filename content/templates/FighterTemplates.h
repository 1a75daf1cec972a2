#pragma once
// The templates that the multiplayer client spawns: "Player" for a human's
// fighter and "PlayerVariantAI" for the computer opponent. A dinosaur of primitives on
// a character controller, its animator with the fighter's clips, hit volumes, projectile
// point, item attach points, follow point of the fight camera, sounds, touch controls
// and network view. Tunables come from content/fighter/Fighter.json.
// Also the "Projectile" template, the fire ball that a fighter spits.
#include <string>
#include <vector>

#include "game/managers/PoolManager.h"

namespace engine {
class GameObject;
}

namespace content {

// Registers the three templates (a later call re-reads the tunables) and gives them
// back, for the pool manager.
std::vector<game::PoolManager::NetworkSpawnTemplate> RegisterFighterTemplates();

// Where the tunables are read from: <content dir>/fighter/Fighter.json.
std::string FighterTunablesPath();

// The fighters' dinosaur alone, as the main menu shows it: the "Dinosaur" node of
// primitives under `parent` with its animator (standing idle) and its item attach
// points, drawn with the local or the other side's shared material.
struct DinosaurModel {
    engine::GameObject* root;
    engine::GameObject* hatAttach;
    engine::GameObject* necklaceAttach;
};
DinosaurModel BuildDinosaurModel(engine::GameObject& parent, bool isOtherPlayer);

}  // namespace content
