#include "content/templates/FxTemplates.h"

#include "content/templates/FighterTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/fx/ImpactProjectile.h"
#include "game/fx/LightFlash.h"
#include "game/fx/PooledFX.h"
#include "game/managers/PoolManager.h"

namespace content {

namespace {

using engine::GameObject;

constexpr const char* kImpactProjectileTemplate = "FX Impact Projectile";
// Enough for every projectile that can be in the air at once, with room to spare.
constexpr int kImpactProjectilePoolSize = 6;
constexpr float kImpactShowSeconds = 1.2f;

void BuildImpactProjectile(GameObject& root) {
    GameObject* burst = root.CreateChild("Burst");
    auto* fx = burst->AddComponent<engine::ParticleSystem>();
    fx->loop = false;
    fx->duration = 0.5f;
    auto* renderer = burst->AddComponent<engine::Renderer>();
    renderer->primitive = engine::PrimitiveKind::Quad;
    auto material = engine::Material::Create("FX_ImpactProjectile_Material");
    material->SetColor("_Color", {1, 0.5f, 0.1f, 1});
    material->SetColor("_EmissionColor", {1, 0.6f, 0.2f, 1});
    renderer->SetSharedMaterial(material);

    GameObject* flash = root.CreateChild("Light");
    auto* light = flash->AddComponent<engine::Light>();
    light->color = {1, 0.6f, 0.2f, 1};
    light->intensity = 3;
    light->range = 8;
    auto* lightFlash = flash->AddComponent<game::LightFlash>();

    // The pool hands out to the object's first pooled component only: the impact's, which
    // plays the sound and passes the hand-out on to the burst (its flash and its hide), so
    // that a copy handed out again while it still shows sounds and bursts again.
    auto* sound = root.AddComponent<engine::AudioSource>();
    sound->clip = "ImpactProjectile";
    auto* impact = root.AddComponent<game::ImpactProjectile>();
    impact->ImpactSound = sound;
    auto* pooled = root.AddComponent<game::PooledFX>();
    pooled->Main_ParticleFX_Go = burst;
    pooled->LightFlash = lightFlash;
    pooled->EnableDelayDisable = true;
    pooled->DelayDisable = kImpactShowSeconds;
    // Copies wait hidden (and silent) until the pool hands them out.
    root.SetActive(false);
}

}  // namespace

void RegisterFxTemplates(std::vector<game::PoolManager::NetworkSpawnTemplate> spawnables) {
    engine::Templates::Register(kImpactProjectileTemplate, BuildImpactProjectile);
    // Read once: every scene's boot makes a pool manager, and all but the first go again.
    engine::Templates::Register("PoolManager", [spawnables = std::move(spawnables)](GameObject& root) {
        auto* pool = root.AddComponent<game::PoolManager>();
        pool->NetworkSpawnTemplates = spawnables;
        pool->pools.push_back({kImpactProjectileTemplate, kImpactProjectileTemplate, kImpactProjectilePoolSize, {}});
    });
}

}  // namespace content
