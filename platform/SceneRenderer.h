#pragma once
// Draws the 3D scene that the render layer holds: each enabled camera by depth,
// every enabled Renderer's primitive with its material ("_Color",
// "_ColorMultiplier", "_isMetallicMode", "_EmissionColor"), the directional light
// as the sun and point and spot lights as flashes, playing particle systems as
// billboards, and characters posed for their animator's clip with the details of
// their art, as much of it as the graphics quality level asks for (RenderQuality),
// graded when a post-processing volume is on. It only reads the model.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ArtBook.h"
#include "platform/GlMath.h"
#include "platform/GlProgram.h"
#include "platform/Meshes.h"
#include "platform/RenderQuality.h"
#include "platform/RenderTarget.h"

namespace engine {
class Animator;
class Camera;
class Material;
class Transform;
}  // namespace engine

namespace platform {

// What the last Draw made of the scene (tests and tools).
struct SceneFrame {
    int width = 0, height = 0;  // the scene's own picture, before it is laid over the window
    int samples = 1;
    int billboards = 0;  // glowing puffs and light flashes
    int pointLights = 0;
    int fighterShadows = 0;
    float postProcessing = 0;  // the grade's weight, 0: none
};

class SceneRenderer {
public:
    bool Create(CharacterArt art, std::string* error);
    void Draw(int width, int height);
    const SceneFrame& LastFrame() const { return frame_; }
    // The main camera's view and projection of the last Draw (identity without one).
    const Mat4& LastViewProjection() const { return lastViewProjection_; }
    bool HadCamera() const { return hadCamera_; }

private:
    struct Item {
        engine::PrimitiveKind primitive;
        Mat4 model;
        engine::Color color;
        engine::Color emission;
        float metallic;
        float distance = 0;  // to the camera, for sorting transparent items
    };
    struct Billboard {
        engine::Vector3 position;
        float size;
        engine::Color color;
    };
    struct PointLight {
        engine::Vector3 position;
        engine::Color color;
        float range;
    };

    void Collect();
    void PoseAnimator(engine::Animator& animator);
    Mat4 PosedWorld(const engine::Transform& t, const Mat4& model) const;
    Item MakeItem(engine::PrimitiveKind kind, const Mat4& model, const engine::Material* material) const;
    void DrawView(const engine::Camera& camera, int width, int height, bool first);

    CharacterArt art_;
    RenderQuality quality_;
    RenderTarget target_;
    SceneFrame frame_;
    float postWeight_ = 0;
    GlProgram lit_, glow_;
    MeshLibrary meshes_;
    GlQuad glowQuad_;

    std::unordered_map<const engine::Transform*, Mat4> poses_;
    std::vector<Item> opaque_, transparent_;
    std::vector<Billboard> billboards_;
    std::vector<PointLight> points_;
    engine::Vector3 sunDirection_{0.3f, -0.8f, 0.4f};
    engine::Color sunColor_{1, 1, 1, 1};
    bool hasSun_ = false;
    Mat4 lastViewProjection_;
    bool hadCamera_ = false;
};

}  // namespace platform
