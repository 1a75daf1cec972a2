/*
 * Turns a scene's JSON layout into plain data and then into engine objects. LoadStageLayout builds
 * the path, LoadStageLayoutFile reads the text and ParseStageLayout checks it; if the file can't
 * be opened or one entry is wrong, the whole file is dropped and FallbackStageLayout supplies the
 * stage. LazyStageLayout puts that work off until the first Get and shares the result between its
 * copies. BuildStage needs only the finished layout, so it does no checking of its own.
 */
#include "content/scenes/StageLayout.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace content {

namespace {

using nlohmann::json;

// Sizes beyond this are a typo, not a stage.
constexpr float kMaxExtent = 10000.0f;

// The limit applies to every number read, so yaws, colours and intensities are held to it as well
// as sizes. Exactly 10000 or -10000 still passes, and *out keeps its old value on failure.
bool ReadFloat(const json& j, float* out) {
    if (!j.is_number()) return false;
    double v = j.get<double>();
    // Checked as a double, before narrowing, so the cast to float below can't go out of range.
    if (!std::isfinite(v) || std::fabs(v) > kMaxExtent) return false;
    *out = static_cast<float>(v);
    return true;
}

// Stops at the first bad component, so *out may be half written on failure; callers must then
// discard the object that holds it.
bool ReadVector3(const json& j, engine::Vector3* out) {
    if (!j.is_array() || j.size() != 3) return false;
    return ReadFloat(j[0], &out->x) && ReadFloat(j[1], &out->y) && ReadFloat(j[2], &out->z);
}

// Three numbers leave alpha at 1: [1, 0.95, 0.85] is read as an opaque colour. Negative components
// are refused, but values above 1 are kept as they are.
bool ReadColor(const json& j, engine::Color* out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i)
        if (!ReadFloat(j[i], &c[i]) || c[i] < 0) return false;
    *out = engine::Color(c[0], c[1], c[2], c[3]);
    return true;
}

// An empty string counts as no name, so it fails like a missing field.
bool ReadName(const json& j, std::string* out) {
    if (!j.is_string()) return false;
    *out = j.get<std::string>();
    return !out->empty();
}

// The field, or null when it is absent: every read below checks the kind itself, so a
// field of the wrong kind is refused like a missing one.
const json* Field(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Fails both when the field is absent and when it can't be read, so the caller gives one reason
// for both cases.
template <class T, class Read>
bool Required(const json& object, const char* key, T* out, Read read) {
    const json* f = Field(object, key);
    return f && read(*f, out);
}

// An absent field succeeds and leaves *out alone, which is how the defaults in the structs
// survive. A field that is present must be valid: an explicit null is refused, not treated as
// absent.
template <class T, class Read>
bool Optional(const json& object, const char* key, T* out, Read read) {
    const json* f = Field(object, key);
    return !f || read(*f, out);
}

// Carries the place for the failure reason through the readers. The string belongs to the caller
// and may be null, in which case the reason is dropped.
struct Reader {
    std::string* why;
    // Returns false in every case so that a reader can record the reason and give up in one
    // statement.
    bool Fail(const std::string& reason) {
        if (why) *why = reason;
        return false;
    }

    bool Box(const json& j, size_t i, StageBox* box) {
        // Names the entry by its zero-based index, so the third box with a bad size reports
        // "boxes[2]: bad size".
        std::string at = "boxes[" + std::to_string(i) + "]";
        if (!j.is_object()) return Fail(at + " is not an object");
        if (!Required(j, "name", &box->name, ReadName)) return Fail(at + ": no name");
        std::string kind;
        // The result is ignored on purpose: a missing or non-string kind leaves the string empty,
        // which ends in the final else with the same message as an unknown kind.
        Required(j, "kind", &kind, ReadName);
        if (kind == "ground")
            box->kind = StageBoxKind::Ground;
        else if (kind == "obstacle")
            box->kind = StageBoxKind::Obstacle;
        else if (kind == "scenery")
            box->kind = StageBoxKind::Scenery;
        else
            return Fail(at + ": kind must be ground, obstacle or scenery");
        if (!Required(j, "position", &box->position, ReadVector3)) return Fail(at + ": bad position");
        if (!Required(j, "size", &box->size, ReadVector3)) return Fail(at + ": bad size");
        // Sizes become the object's scale in BuildStage, so a flat box still needs some thickness;
        // 0 is refused along with negative lengths.
        if (box->size.x <= 0 || box->size.y <= 0 || box->size.z <= 0) return Fail(at + ": size must be positive");
        if (!Optional(j, "yaw", &box->yaw, ReadFloat)) return Fail(at + ": bad yaw");
        if (!Optional(j, "color", &box->color, ReadColor)) return Fail(at + ": bad color");
        return true;
    }

    bool Spawn(const json& j, size_t i, StageSpawnPoint* spawn) {
        std::string at = "spawnPoints[" + std::to_string(i) + "]";
        if (!j.is_object()) return Fail(at + " is not an object");
        if (!Required(j, "name", &spawn->name, ReadName)) return Fail(at + ": no name");
        if (!Required(j, "position", &spawn->position, ReadVector3)) return Fail(at + ": bad position");
        if (!Optional(j, "yaw", &spawn->yaw, ReadFloat)) return Fail(at + ": bad yaw");
        return true;
    }

    bool Light(const json& j, StageLight* light) {
        if (!j.is_object()) return Fail("light is not an object");
        if (!Optional(j, "color", &light->color, ReadColor)) return Fail("light: bad color");
        // The sign test also runs when the field is absent, where the default of 1 passes it.
        if (!Optional(j, "intensity", &light->intensity, ReadFloat) || light->intensity < 0)
            return Fail("light: bad intensity");
        if (!Optional(j, "pitch", &light->pitch, ReadFloat)) return Fail("light: bad pitch");
        if (!Optional(j, "yaw", &light->yaw, ReadFloat)) return Fail("light: bad yaw");
        return true;
    }
};

}  // namespace

// The first match wins, since parsing doesn't refuse duplicate names. The pointer goes into
// spawnPoints, so it is valid only while this layout lives and that list isn't changed.
const StageSpawnPoint* StageLayout::FindSpawnPoint(std::string_view name) const {
    for (const auto& s : spawnPoints)
        if (s.name == name) return &s;
    return nullptr;
}

// Each of the three sections may be absent, so "{}" is a valid, empty layout. Unknown keys are
// ignored, and why is written only on failure.
std::optional<StageLayout> ParseStageLayout(std::string_view text, std::string* why) {
    // The false turns exceptions off: malformed text comes back as a discarded value, which is
    // tested below.
    json doc = json::parse(text, nullptr, false);
    Reader r{why};
    if (doc.is_discarded()) {
        r.Fail("not valid JSON");
        return std::nullopt;
    }
    if (!doc.is_object()) {
        r.Fail("the document is not an object");
        return std::nullopt;
    }
    StageLayout layout;
    if (const json* boxes = Field(doc, "boxes")) {
        if (!boxes->is_array()) {
            r.Fail("boxes is not a list");
            return std::nullopt;
        }
        for (size_t i = 0; i < boxes->size(); ++i) {
            StageBox box;
            if (!r.Box((*boxes)[i], i, &box)) return std::nullopt;
            layout.boxes.push_back(std::move(box));
        }
    }
    if (const json* spawns = Field(doc, "spawnPoints")) {
        if (!spawns->is_array()) {
            r.Fail("spawnPoints is not a list");
            return std::nullopt;
        }
        for (size_t i = 0; i < spawns->size(); ++i) {
            StageSpawnPoint spawn;
            if (!r.Spawn((*spawns)[i], i, &spawn)) return std::nullopt;
            layout.spawnPoints.push_back(std::move(spawn));
        }
    }
    if (const json* light = Field(doc, "light")) {
        // The light is stored only when the section exists; otherwise layout.light stays empty and
        // BuildStage creates no light.
        StageLight read;
        if (!r.Light(*light, &read)) return std::nullopt;
        layout.light = read;
    }
    return layout;
}

// For "BaseScene" the ground is centred at y -0.5 with height 1, so its top lies at y 0, and it
// reaches 30 units each way, well past the spawn points at z -12 and 12. The second is turned by
// 180 degrees, opposite to the first. Any other scene gets just a light with the default values.
StageLayout FallbackStageLayout(const std::string& sceneName) {
    StageLayout layout;
    if (sceneName == "BaseScene") {
        layout.boxes.push_back({"Ground", StageBoxKind::Ground, {0, -0.5f, 0}, {60, 1, 60}, 0, {0.6f, 0.6f, 0.6f, 1}});
        layout.spawnPoints.push_back({"SpawnPositionPlayer1", {0, 1, -12}, 0});
        layout.spawnPoints.push_back({"SpawnPositionPlayer2", {0, 1, 12}, 180});
    } else {
        layout.light = StageLight{};
    }
    return layout;
}

StageLayout LoadStageLayoutFile(const std::string& path, const std::string& sceneName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::LogError("Stage \"" + sceneName + "\": no layout at " + path + "; using the built-in one");
        return FallbackStageLayout(sceneName);
    }
    std::ostringstream text;
    // An empty file gives empty text, which fails to parse and so takes the fallback path below.
    text << in.rdbuf();
    std::string why;
    if (auto layout = ParseStageLayout(text.str(), &why)) return *layout;
    engine::LogError("Stage \"" + sceneName + "\": " + path + ": " + why + "; using the built-in one");
    return FallbackStageLayout(sceneName);
}

StageLayout LoadStageLayout(const std::string& sceneName) {
    return LoadStageLayoutFile(ContentDir() + "/stages/" + sceneName + ".json", sceneName);
}

// The state that copies of a LazyStageLayout share; an empty layout means nothing has been read
// yet.
struct LazyStageLayout::Read {
    std::string sceneName;
    std::optional<StageLayout> layout;
};

LazyStageLayout::LazyStageLayout(std::string sceneName) : read_(std::make_shared<Read>()) {
    read_->sceneName = std::move(sceneName);
}

// Const although it may read the file, because the result is stored behind the shared pointer. A
// fallback is kept like a real layout, so a failed file isn't tried again. The reference stays
// valid as long as one copy is alive.
const StageLayout& LazyStageLayout::Get() const {
    if (!read_->layout) read_->layout = LoadStageLayout(read_->sceneName);
    return *read_->layout;
}

engine::GameObject* BuildStage(const StageLayout& layout, const std::string& rootName) {
    engine::GameObject* root = engine::GameObject::Create(rootName);
    // Layer numbers are looked up on the first call and reused for every later stage.
    static const int groundLayer = engine::LayerMask::NameToLayer("Ground");
    static const int obstacleLayer = engine::LayerMask::NameToLayer("Obstacle");
    for (const StageBox& box : layout.boxes) {
        engine::GameObject* go = root->CreateChild(box.name);
        go->transform().SetPosition(box.position);
        go->transform().SetRotation(engine::Quaternion::Euler(0, box.yaw, 0));
        auto* renderer = go->AddComponent<engine::Renderer>();
        renderer->primitive = engine::PrimitiveKind::Cube;
        renderer->material()->SetColor(box.color);
        // The primitive is a unit cube, so the scale is the box's full edge lengths: a size of 60,
        // 1, 60 draws a slab 60 wide and 1 high.
        go->transform().SetLocalScale(box.size);
        // Scenery stops here, with no layer change, collider or nav surface, so it can't block a
        // fighter or affect path-finding.
        if (box.kind == StageBoxKind::Scenery) continue;
        go->SetLayer(box.kind == StageBoxKind::Ground ? groundLayer : obstacleLayer);
        go->AddComponent<engine::BoxCollider>();  // unit box, scaled by the transform
        // The surface is given unit size for the same reason as the collider. The last argument
        // separates obstacles from walkable ground.
        go->AddComponent<engine::NavSurface>(engine::NavSurfaceShape::Box, engine::Vector3::One(),
                                             box.kind == StageBoxKind::Obstacle);
    }
    // Pitch and yaw set the light's direction; its position is left alone because a directional
    // light doesn't depend on it.
    if (layout.light) {
        engine::GameObject* go = root->CreateChild("Directional Light");
        go->transform().SetRotation(engine::Quaternion::Euler(layout.light->pitch, layout.light->yaw, 0));
        auto* light = go->AddComponent<engine::Light>();
        light->type = engine::LightType::Directional;
        light->color = layout.light->color;
        light->intensity = layout.light->intensity;
    }
    return root;
}

}  // namespace content
