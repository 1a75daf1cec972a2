#pragma once
// Stage geometry as data (content/stages/<scene>.json): boxes of ground, obstacles and
// scenery, the fighters' spawn points and the decor's light. A missing or malformed file
// is logged and a built-in layout that still makes the stage playable is used instead.
//
//   { "boxes": [ { "name": "Ground", "kind": "ground", "position": [0, -0.5, 0],
//                  "size": [60, 1, 60], "yaw": 0, "color": [0.8, 0.7, 0.5] } ],
//     "spawnPoints": [ { "name": "SpawnPositionPlayer1", "position": [0, 1, -12], "yaw": 0 } ],
//     "light": { "color": [1, 0.95, 0.85], "intensity": 1.1, "pitch": 50, "yaw": -30 } }
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace content {

enum class StageBoxKind {
    Ground,    // walkable: collider on the Ground layer and a walkable nav surface
    Obstacle,  // blocks: collider on the Obstacle layer, carved out of the nav mesh
    Scenery,   // drawn only
};

struct StageBox {
    std::string name;
    StageBoxKind kind = StageBoxKind::Scenery;
    engine::Vector3 position;
    engine::Vector3 size = engine::Vector3::One();  // full edge lengths
    float yaw = 0;                                  // degrees about world up
    engine::Color color = engine::Color::White();
};

struct StageSpawnPoint {
    std::string name;
    engine::Vector3 position;
    float yaw = 0;
};

struct StageLight {
    engine::Color color = engine::Color::White();
    float intensity = 1;
    float pitch = 50;  // degrees below the horizon
    float yaw = 0;
};

struct StageLayout {
    std::vector<StageBox> boxes;
    std::vector<StageSpawnPoint> spawnPoints;
    std::optional<StageLight> light;

    const StageSpawnPoint* FindSpawnPoint(std::string_view name) const;
};

// The document's layout, or empty with the reason in why.
std::optional<StageLayout> ParseStageLayout(std::string_view json, std::string* why = nullptr);
// The file's layout; a missing or malformed file is logged and FallbackStageLayout(sceneName)
// is used.
StageLayout LoadStageLayoutFile(const std::string& path, const std::string& sceneName);
// <ContentDir>/stages/<sceneName>.json.
StageLayout LoadStageLayout(const std::string& sceneName);
// A scene's layout read when it is first asked for and kept: a run reads only the
// stages it plays (copies share the one read).
class LazyStageLayout {
public:
    explicit LazyStageLayout(std::string sceneName);
    const StageLayout& Get() const;

private:
    struct Read;
    std::shared_ptr<Read> read_;
};
// A flat ground, and for "BaseScene" the two spawn points over it.
StageLayout FallbackStageLayout(const std::string& sceneName);

// Builds the layout under a new root object named rootName, in the scene being built.
engine::GameObject* BuildStage(const StageLayout& layout, const std::string& rootName);

}  // namespace content
