#include "content/scenes/StageLayout.h"

#include <cmath>
#include <fstream>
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

bool ReadFloat(const json& j, float* out) {
    if (!j.is_number()) return false;
    double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > kMaxExtent) return false;
    *out = static_cast<float>(v);
    return true;
}

bool ReadVector3(const json& j, engine::Vector3* out) {
    if (!j.is_array() || j.size() != 3) return false;
    return ReadFloat(j[0], &out->x) && ReadFloat(j[1], &out->y) && ReadFloat(j[2], &out->z);
}

bool ReadColor(const json& j, engine::Color* out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i)
        if (!ReadFloat(j[i], &c[i]) || c[i] < 0) return false;
    *out = engine::Color(c[0], c[1], c[2], c[3]);
    return true;
}

bool ReadName(const json& j, std::string* out) {
    if (!j.is_string()) return false;
    *out = j.get<std::string>();
    return !out->empty();
}

struct Reader {
    std::string* why;
    bool Fail(const std::string& reason) {
        if (why) *why = reason;
        return false;
    }

    bool Box(const json& j, size_t i, StageBox* box) {
        std::string at = "boxes[" + std::to_string(i) + "]";
        if (!j.is_object()) return Fail(at + " is not an object");
        if (!j.contains("name") || !ReadName(j["name"], &box->name)) return Fail(at + ": no name");
        std::string kind = j.value("kind", "");
        if (kind == "ground")
            box->kind = StageBoxKind::Ground;
        else if (kind == "obstacle")
            box->kind = StageBoxKind::Obstacle;
        else if (kind == "scenery")
            box->kind = StageBoxKind::Scenery;
        else
            return Fail(at + ": kind must be ground, obstacle or scenery");
        if (!j.contains("position") || !ReadVector3(j["position"], &box->position)) return Fail(at + ": bad position");
        if (!j.contains("size") || !ReadVector3(j["size"], &box->size)) return Fail(at + ": bad size");
        if (box->size.x <= 0 || box->size.y <= 0 || box->size.z <= 0) return Fail(at + ": size must be positive");
        if (j.contains("yaw") && !ReadFloat(j["yaw"], &box->yaw)) return Fail(at + ": bad yaw");
        if (j.contains("color") && !ReadColor(j["color"], &box->color)) return Fail(at + ": bad color");
        return true;
    }

    bool Spawn(const json& j, size_t i, StageSpawnPoint* spawn) {
        std::string at = "spawnPoints[" + std::to_string(i) + "]";
        if (!j.is_object()) return Fail(at + " is not an object");
        if (!j.contains("name") || !ReadName(j["name"], &spawn->name)) return Fail(at + ": no name");
        if (!j.contains("position") || !ReadVector3(j["position"], &spawn->position)) return Fail(at + ": bad position");
        if (j.contains("yaw") && !ReadFloat(j["yaw"], &spawn->yaw)) return Fail(at + ": bad yaw");
        return true;
    }

    bool Light(const json& j, StageLight* light) {
        if (!j.is_object()) return Fail("light is not an object");
        if (j.contains("color") && !ReadColor(j["color"], &light->color)) return Fail("light: bad color");
        if (j.contains("intensity") && (!ReadFloat(j["intensity"], &light->intensity) || light->intensity < 0))
            return Fail("light: bad intensity");
        if (j.contains("pitch") && !ReadFloat(j["pitch"], &light->pitch)) return Fail("light: bad pitch");
        if (j.contains("yaw") && !ReadFloat(j["yaw"], &light->yaw)) return Fail("light: bad yaw");
        return true;
    }
};

}  // namespace

const StageSpawnPoint* StageLayout::FindSpawnPoint(std::string_view name) const {
    for (const auto& s : spawnPoints)
        if (s.name == name) return &s;
    return nullptr;
}

std::optional<StageLayout> ParseStageLayout(std::string_view text, std::string* why) {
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
    if (doc.contains("boxes")) {
        const json& boxes = doc["boxes"];
        if (!boxes.is_array()) {
            r.Fail("boxes is not a list");
            return std::nullopt;
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            StageBox box;
            if (!r.Box(boxes[i], i, &box)) return std::nullopt;
            layout.boxes.push_back(std::move(box));
        }
    }
    if (doc.contains("spawnPoints")) {
        const json& spawns = doc["spawnPoints"];
        if (!spawns.is_array()) {
            r.Fail("spawnPoints is not a list");
            return std::nullopt;
        }
        for (size_t i = 0; i < spawns.size(); ++i) {
            StageSpawnPoint spawn;
            if (!r.Spawn(spawns[i], i, &spawn)) return std::nullopt;
            layout.spawnPoints.push_back(std::move(spawn));
        }
    }
    if (doc.contains("light")) {
        StageLight light;
        if (!r.Light(doc["light"], &light)) return std::nullopt;
        layout.light = light;
    }
    return layout;
}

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
    text << in.rdbuf();
    std::string why;
    if (auto layout = ParseStageLayout(text.str(), &why)) return *layout;
    engine::LogError("Stage \"" + sceneName + "\": " + path + ": " + why + "; using the built-in one");
    return FallbackStageLayout(sceneName);
}

StageLayout LoadStageLayout(const std::string& sceneName) {
    return LoadStageLayoutFile(ContentDir() + "/stages/" + sceneName + ".json", sceneName);
}

engine::GameObject* BuildStage(const StageLayout& layout, const std::string& rootName) {
    engine::GameObject* root = engine::GameObject::Create(rootName);
    static const int groundLayer = engine::LayerMask::NameToLayer("Ground");
    static const int obstacleLayer = engine::LayerMask::NameToLayer("Obstacle");
    for (const StageBox& box : layout.boxes) {
        engine::GameObject* go = root->CreateChild(box.name);
        go->transform().SetPosition(box.position);
        go->transform().SetRotation(engine::Quaternion::Euler(0, box.yaw, 0));
        auto* renderer = go->AddComponent<engine::Renderer>();
        renderer->primitive = engine::PrimitiveKind::Cube;
        renderer->material()->SetColor(box.color);
        go->transform().SetLocalScale(box.size);
        if (box.kind == StageBoxKind::Scenery) continue;
        go->SetLayer(box.kind == StageBoxKind::Ground ? groundLayer : obstacleLayer);
        go->AddComponent<engine::BoxCollider>();  // unit box, scaled by the transform
        go->AddComponent<engine::NavSurface>(engine::NavSurfaceShape::Box, engine::Vector3::One(),
                                             box.kind == StageBoxKind::Obstacle);
    }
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
