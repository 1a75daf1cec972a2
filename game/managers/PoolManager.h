#pragma once
// The pool of short-lived effects: a fixed number of copies of each effect template is
// made before the first frame and handed out by tag in strict rotation (the copy handed
// out longest ago goes next, even if it still plays). Also puts the templates that the
// multiplayer client spawns by name ("Player", "PlayerVariantAI", "Projectile") into
// the client's default template source. Lives for the whole process; a duplicate removes
// only its own component.
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Templates.h"

namespace game {

class PoolManager final : public engine::Component {
public:
    struct Pool {
        std::string tag;
        std::string templateName;  // the effect template to copy
        int size = 0;
        engine::Ref<engine::GameObject> parent;  // none: under the pool manager's own object
    };
    struct NetworkSpawnTemplate {
        std::string name;
        engine::Templates::Builder builder;
    };

    static inline engine::Ref<PoolManager> instance;
    // The pool manager of the process, or null while there is none or it is going away
    // (a stage torn down at exit): callers then go on without an effect.
    static PoolManager* Current();

    std::vector<NetworkSpawnTemplate> NetworkSpawnTemplates;
    std::vector<Pool> pools;

    void Awake() override;
    void Start() override;

    // Activates, places and restarts the next copy of the tag's pool; null (with the
    // warning "Pool with tag <tag> doesnt exist.") for an unknown tag, and null for a
    // copy destroyed meanwhile, which then leaves the rotation.
    engine::GameObject* SpawnFromPool(std::string_view tag, engine::Vector3 position, engine::Quaternion rotation,
                                      int PlayerID);
    // Copies still in the tag's rotation (0 for an unknown tag).
    std::size_t PoolSize(std::string_view tag) const;

private:
    std::unordered_map<std::string, std::deque<engine::Ref<engine::GameObject>>> poolDictionary;
};

}  // namespace game
