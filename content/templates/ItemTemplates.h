#pragma once
// The customisation's content: the item models (one template and one asset per hat
// and necklace value), the dinosaur's two shared body materials, and the template
// "CustomisationManager" that carries the catalogue of content/items/Catalogue.json and
// the customisation menu (CustomisationMenuTemplates.h).
#include <string>

#include "engine/render/Material.h"
#include "game/state/GlobalVariablesManager.h"

namespace game {
class CustomisationManager;
}

namespace content {

// Item model templates "ItemModel_<value>", their assets "Items/<value>", "ButtonItem"
// and "CustomisationManager".
void RegisterItemTemplates();

// "Grolk_LocalPlayer_Mat" (menu dinosaur and own fighter) or "Grolk_OtherPlayer_Mat"
// (computer opponent and remote copy); the fighter templates draw with the same ones.
// A runtime reset gives them back their base look.
engine::MaterialPtr GrolkMaterial(bool isOtherPlayer);

// What the template gives the manager: the catalogue lists, the two materials and
// the model references.
void ConfigureCustomisationManager(game::CustomisationManager& manager);

// <ContentDir>/items/Catalogue.json.
std::string ItemCatalogueFile();
// The asset key of a value's model ("Items/Cowboy_Hat"); empty for None.
std::string ItemAssetKey(game::Item_Hat hat);
std::string ItemAssetKey(game::Item_Necklace necklace);

}  // namespace content
