/*
 * Turns two constant tables of hats and necklaces into spawnable templates, and prepares the
 * customisation manager that refers to them. Each table entry becomes a template that builds its
 * primitives, plus an asset key pointing to that template. The manager's own template, when built,
 * loads the catalogue, takes the two shared body materials and stores the same asset keys as its
 * model references. A model is thus found by its item value's name, which has to be spelled alike
 * in the table and in the enum's text form.
 */
#include "content/templates/ItemTemplates.h"

#include <vector>

#include "content/Content.h"
#include "content/templates/CustomisationMenuTemplates.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/render/Renderer.h"
#include "game/items/CustomisationCatalogue.h"
#include "game/items/CustomisationManager.h"

namespace content {

using namespace engine;

namespace {

// One primitive of a model, placed relative to the model's root.
struct Part {
    const char* name;
    PrimitiveKind primitive;
    // Relative to the model's root, which is itself moved by the spec's offset. The party hat's
    // pompom at y 0.68 under an offset of 0.1 ends up 0.78 above the attach point.
    Vector3 position;
    Vector3 scale;
    Color color;
};

// A model sits at offset from its attach point (the top of the head, or the neck).
struct ModelSpec {
    const char* value;  // the item value's name: template "ItemModel_<value>", asset "Items/<value>"
    Vector3 offset;
    std::vector<Part> parts;
};

constexpr Color kLeather{0.45f, 0.28f, 0.14f, 1};
constexpr Color kCapRed{0.80f, 0.12f, 0.10f, 1};
constexpr Color kGold{1.00f, 0.78f, 0.22f, 1};
constexpr Color kSteel{0.75f, 0.77f, 0.80f, 1};
constexpr Color kCord{0.10f, 0.10f, 0.10f, 1};

const std::vector<ModelSpec>& HatModels() {
    // Static because the registered builders keep references to these entries. A local vector
    // would leave them dangling once registration returned.
    static const std::vector<ModelSpec> specs = {
        {"Cowboy_Hat",
         {0, 0.05f, 0},
         {{"Brim", PrimitiveKind::Cylinder, {0, 0, 0}, {0.9f, 0.04f, 0.9f}, kLeather},
          {"Crown", PrimitiveKind::Cylinder, {0, 0.17f, 0}, {0.5f, 0.3f, 0.5f}, kLeather}}},
        {"Cap_Hat",
         {0, 0.05f, 0},
         {{"Crown", PrimitiveKind::Sphere, {0, 0, 0}, {0.55f, 0.3f, 0.55f}, kCapRed},
          {"Visor", PrimitiveKind::Cube, {0, -0.05f, 0.35f}, {0.4f, 0.03f, 0.3f}, kCapRed}}},
        {"Propeller_Hat",
         {0, 0.05f, 0},
         {{"Crown", PrimitiveKind::Sphere, {0, 0, 0}, {0.5f, 0.3f, 0.5f}, {0.2f, 0.5f, 0.9f, 1}},
          {"Stem", PrimitiveKind::Cylinder, {0, 0.2f, 0}, {0.04f, 0.1f, 0.04f}, kSteel},
          {"Blades", PrimitiveKind::Cube, {0, 0.3f, 0}, {0.8f, 0.02f, 0.1f}, {0.95f, 0.85f, 0.2f, 1}}}},
        {"Party_Hat",
         {0, 0.1f, 0},
         {{"Cone", PrimitiveKind::Cylinder, {0, 0.2f, 0}, {0.3f, 0.45f, 0.3f}, {0.9f, 0.3f, 0.7f, 1}},
          {"Pompom", PrimitiveKind::Sphere, {0, 0.68f, 0}, {0.12f, 0.12f, 0.12f}, Color::White()}}},
    };
    return specs;
}

const std::vector<ModelSpec>& NecklaceModels() {
    // Static for the same reason as the hats. Each value must match the text of its necklace enum
    // value, or the manager's key will name an asset that was not registered here.
    static const std::vector<ModelSpec> specs = {
        {"CubanChain_Gold",
         {0, -0.05f, 0.05f},
         {{"Chain", PrimitiveKind::Cylinder, {0, 0, 0}, {0.7f, 0.05f, 0.7f}, kGold}}},
        {"Pendant_DollarSign",
         {0, -0.05f, 0.05f},
         {{"Cord", PrimitiveKind::Cylinder, {0, 0, 0}, {0.6f, 0.02f, 0.6f}, kCord},
          {"Pendant", PrimitiveKind::Cube, {0, -0.2f, 0.3f}, {0.15f, 0.2f, 0.03f}, kGold}}},
        {"Pendant_DogTags",
         {0, -0.05f, 0.05f},
         {{"Cord", PrimitiveKind::Cylinder, {0, 0, 0}, {0.6f, 0.02f, 0.6f}, kSteel},
          {"Tag1", PrimitiveKind::Cube, {-0.04f, -0.2f, 0.3f}, {0.1f, 0.16f, 0.01f}, kSteel},
          {"Tag2", PrimitiveKind::Cube, {0.04f, -0.22f, 0.31f}, {0.1f, 0.16f, 0.01f}, kSteel}}},
    };
    return specs;
}

std::string TemplateName(const char* value) { return std::string("ItemModel_") + value; }
std::string AssetKey(const char* value) { return std::string("Items/") + value; }

void RegisterModel(const ModelSpec& spec) {
    // The spec is captured by reference, so callers must pass one that outlives the registration,
    // as the static tables do.
    Templates::Register(TemplateName(spec.value), [&spec](GameObject& root) {
        root.transform().SetLocalPosition(spec.offset);
        for (const Part& p : spec.parts) {
            GameObject* part = root.CreateChild(p.name);
            part->transform().SetLocalPosition(p.position);
            part->transform().SetLocalScale(p.scale);
            auto* renderer = part->AddComponent<Renderer>();
            renderer->primitive = p.primitive;
            // Created anew for each part of each built model, so recolouring one copy leaves the
            // others alone. The name joins value and part, as in "Cap_Hat_Visor".
            auto material = Material::Create(std::string(spec.value) + "_" + p.name);
            material->SetColor(p.color);
            renderer->SetSharedMaterial(std::move(material));
        }
    });
    // Links the two names: "Items/Cap_Hat" leads to the template "ItemModel_Cap_Hat".
    Assets::RegisterTemplate(AssetKey(spec.value), TemplateName(spec.value));
}

// Resets the three properties in place, so everything already holding the material sees the base
// look again.
void RestoreBaseLook(Material& material) {
    material.SetColor(game::CustomisationManager::Grolk_Mat_ColorID, Color::White());
    material.SetFloat(game::CustomisationManager::Grolk_Mat_ColorMultiplierID, 1);
    material.SetFloat(game::CustomisationManager::Grolk_Mat_isMetallicModeID, 0);
}

struct GrolkMaterials {
    MaterialPtr local = Material::Create("Grolk_LocalPlayer_Mat");
    MaterialPtr other = Material::Create("Grolk_OtherPlayer_Mat");
    GrolkMaterials() {
        RestoreBaseLook(*local);
        RestoreBaseLook(*other);
        // The hook keeps this object's address, so the object must neither move nor die before the
        // hook's last run. The static in GrolkMaterial ensures that it stays put.
        Runtime::AddResetHook([this] {
            RestoreBaseLook(*local);
            RestoreBaseLook(*other);
        });
    }
};

void BuildCustomisationManager(GameObject& root) {
    auto* manager = root.AddComponent<game::CustomisationManager>();
    // Runs before the menu is built, so the menu builder receives a manager whose lists, materials
    // and model references are filled.
    ConfigureCustomisationManager(*manager);
    BuildCustomisationMenu(root, *manager);
}

}  // namespace

MaterialPtr GrolkMaterial(bool isOtherPlayer) {
    // Built on the first call, which also adds the reset hook once. Later calls share the same
    // pair.
    static GrolkMaterials materials;
    return isOtherPlayer ? materials.other : materials.local;
}

std::string ItemCatalogueFile() { return ContentDir() + "/items/Catalogue.json"; }

std::string ItemAssetKey(game::Item_Hat hat) {
    return hat == game::Item_Hat::None ? std::string() : AssetKey(game::ToString(hat));
}

std::string ItemAssetKey(game::Item_Necklace necklace) {
    return necklace == game::Item_Necklace::None ? std::string() : AssetKey(game::ToString(necklace));
}

void ConfigureCustomisationManager(game::CustomisationManager& manager) {
    using game::Item_Hat;
    using game::Item_Necklace;
    // Read from disk at each call, so every manager built gets its own lists, which are then moved
    // out of this temporary.
    game::CustomisationCatalogue catalogue = game::CustomisationCatalogue::LoadFile(ItemCatalogueFile());
    manager.CustomisationItemsList_Colors = std::move(catalogue.Colors);
    manager.CustomisationItemsList_Hats = std::move(catalogue.Hats);
    manager.CustomisationItemsList_Necklaces = std::move(catalogue.Necklaces);
    manager.Grolk_LocalPlayer_Mat = GrolkMaterial(false);
    manager.Grolk_OtherPlayer_Mat = GrolkMaterial(true);
    // Starts at 1, leaving value 0 without a reference. The returned pointer is written through
    // directly, so a new enum value needs its own slot in ModelReference as well as a table entry.
    for (int v = 1; v < game::Item_HatCount; ++v)
        *manager.ModelReference(static_cast<Item_Hat>(v)) = ItemAssetKey(static_cast<Item_Hat>(v));
    for (int v = 1; v < game::Item_NecklaceCount; ++v)
        *manager.ModelReference(static_cast<Item_Necklace>(v)) = ItemAssetKey(static_cast<Item_Necklace>(v));
}

void RegisterItemTemplates() {
    for (const ModelSpec& spec : HatModels()) RegisterModel(spec);
    for (const ModelSpec& spec : NecklaceModels()) RegisterModel(spec);
    RegisterCustomisationMenuTemplates();
    Templates::Register("CustomisationManager", BuildCustomisationManager);
}

}  // namespace content
