/*
 * Turns the live game objects into draw lists once per frame and draws them from each camera. Draw
 * reads the quality level, calls Collect, picks the window or the offscreen target, calls DrawView
 * for each camera and presents the result. Collect poses the matching animators first, because
 * renderers and art parts both look up those poses, and then fills the opaque, transparent,
 * billboard and point light lists. DrawView only sets distances and order in these lists, so one
 * collection serves several cameras. Create has to succeed before Draw.
 */
#include "platform/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Renderer.h"

namespace platform {
namespace {

using engine::Color;
using engine::Vector3;

// Position and normal go on in world space, where the lights and the eye are given. uNormalMat has
// to be set along with uModel, or unevenly scaled shapes are shaded wrongly.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    gl_Position = uViewProj * w;
}
)";

// Normals are flipped towards the eye, because culling is off and back faces get drawn. The w of a
// point light's position is its range: the falloff is squared, so at half the range a quarter of
// the light is left. Fog blends towards the sky colour by distance; at a density of 0.004, 250
// units give 1 - 1/e, about 63 percent.
const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uMetallic;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSky;
uniform vec3 uEye;
uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uFogDensity;
out vec4 frag;
void main() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uEye - vWorld);
    if (dot(n, v) < 0.0) n = -n;
    vec3 l = normalize(-uSunDir);
    float diff = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float shininess = mix(12.0, 80.0, uMetallic);
    float spec = pow(max(dot(n, h), 0.0), shininess) * mix(0.12, 1.2, uMetallic);
    vec3 base = uColor.rgb;
    vec3 lit = base * (uAmbient + uSunColor * diff * mix(1.0, 0.55, uMetallic));
    lit += uSunColor * spec * mix(vec3(1.0), base, uMetallic);
    // Metal mirrors the sky at grazing angles.
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    lit += uMetallic * mix(base * 0.35, uSky, fresnel);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i].xyz - vWorld;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        lit += base * uPointColor[i] * att * att * max(dot(n, d / max(dist, 0.001)), 0.0);
    }
    lit += uEmission;
    float fog = 1.0 - exp(-uFogDensity * length(uEye - vWorld));
    frag = vec4(mix(lit, uSky, clamp(fog, 0.0, 1.0)), uColor.a);
}
)";

// Soft round sprites facing the camera.
const char* kGlowVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uCenter;
uniform vec3 uRight;
uniform vec3 uUp;
uniform float uSize;
out vec2 vCorner;
void main() {
    vCorner = aCorner;
    vec3 p = uCenter + (uRight * aCorner.x + uUp * aCorner.y) * uSize;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Corners run from -0.5 to 0.5, so d is 1 where the circle touches the quad's sides. Halfway out,
// d = 0.5 leaves 0.75 of the alpha.
const char* kGlowFragment = R"(#version 330 core
in vec2 vCorner;
uniform vec4 uColor;
out vec4 frag;
void main() {
    float d = length(vCorner) * 2.0;
    if (d > 1.0) discard;
    frag = vec4(uColor.rgb, uColor.a * (1.0 - d * d));
}
)";

constexpr int kMaxPointLights = 4;  // the lit shader's arrays

// Scrambles the bits so that neighbouring inputs give unrelated values. The low 24 bits fit a
// float exactly, so the result is at least 0 and below 1.
float Hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return static_cast<float>(x & 0xffffff) / 16777216.0f;
}

Mat4 WorldOf(const engine::Transform& t) { return Mat4::TRS(t.position(), t.rotation(), t.lossyScale()); }
// Leaves the scale out, so that RigidInverse can undo the matrix in PoseAnimator and art parts are
// sized by their own scale alone.
Mat4 RigidOf(const engine::Transform& t) { return Mat4::TRS(t.position(), t.rotation(), Vector3::One()); }

struct MaterialIds {
    int color = engine::Material::PropertyToID("_Color");
    int multiplier = engine::Material::PropertyToID("_ColorMultiplier");
    int metallic = engine::Material::PropertyToID("_isMetallicMode");
    int emission = engine::Material::PropertyToID("_EmissionColor");
};
// Built on the first call, so the property names are looked up once and not per object.
const MaterialIds& Ids() {
    static MaterialIds ids;
    return ids;
}

// The body colour that a material gives, as drawn.
Color BodyColor(const engine::Material* m) {
    // No material gives grey; a material without the colour property counts as white. The
    // multiplier leaves alpha alone, so it cannot move an item between the opaque and transparent
    // lists.
    if (!m) return {0.7f, 0.7f, 0.7f, 1};
    Color c = m->HasProperty(Ids().color) ? m->GetColor(Ids().color) : Color::White();
    if (m->HasProperty(Ids().multiplier)) {
        float k = m->GetFloat(Ids().multiplier);
        c = {c.r * k, c.g * k, c.b * k, c.a};
    }
    return c;
}

}  // namespace

// Needs a current GL context. The steps stop at the first failure, whose message is left in error,
// and the meshes are then not uploaded.
bool SceneRenderer::Create(CharacterArt art, std::string* error) {
    art_ = std::move(art);
    if (!lit_.Build(kLitVertex, kLitFragment, error) || !glow_.Build(kGlowVertex, kGlowFragment, error) ||
        !target_.Create(error))
        return false;
    meshes_.Create();
    // Centred on zero, unlike the 0..1 quad of RenderTarget, so a sprite sits around its position
    // and uSize is its full width.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glowQuad_.Create(corners);
    return true;
}

SceneRenderer::Item SceneRenderer::MakeItem(engine::PrimitiveKind kind, const Mat4& model,
                                            const engine::Material* m) const {
    Item item{kind, model, BodyColor(m), Color::Clear(), 0};
    // Metallic is a switch: a value above 0.5 becomes 1, and 0.5 itself becomes 0.
    if (m && m->HasProperty(Ids().metallic)) item.metallic = m->GetFloat(Ids().metallic) > 0.5f ? 1.0f : 0.0f;
    if (m && m->HasProperty(Ids().emission)) item.emission = m->GetColor(Ids().emission);
    return item;
}

// Records in poses_, per node, how the current state's clip moves it in the world; the transforms
// themselves are not changed. A state without a clip adds nothing.
void SceneRenderer::PoseAnimator(engine::Animator& animator) {
    auto clip = art_.poses.find(animator.CurrentStateName());
    if (clip == art_.poses.end()) return;
    float t = animator.NormalizedTime();
    engine::Transform& root = animator.transform();
    for (const PoseKey& key : clip->second) {
        // A key may name the root itself. Nodes the character does not have are skipped.
        engine::Transform* node = root.gameObject().name() == key.node ? &root : root.FindDeep(key.node);
        if (!node) continue;
        float w = CharacterArt::Weight(key.curve, t);
        Mat4 local = Mat4::Translation(key.move * w) * Mat4::Rotation(engine::Quaternion::Euler(key.rotate * w));
        Mat4 frame = RigidOf(*node);
        // Moves the world into the node's frame, applies the key there and moves it back. For a
        // node at (0, 1, 0) and a pure rotation, the point (0, 1, 0) goes to the origin and
        // returns unchanged, so the joint stays in place.
        Mat4 pose = frame * local * frame.RigidInverse();
        auto [it, fresh] = poses_.emplace(node, pose);
        // A second key for the same node is applied after the earlier ones instead of replacing
        // them.
        if (!fresh) it->second = pose * it->second;
    }
}

// Applies the poses of the node and its ancestors to a world matrix. Walking upwards and
// multiplying on the left gives parent * child * model, so the child bends first and the parent
// then carries it along. This works because each pose was computed from the unposed transforms.
Mat4 SceneRenderer::PosedWorld(const engine::Transform& t, const Mat4& model) const {
    if (poses_.empty()) return model;
    Mat4 acc;
    bool any = false;
    for (const engine::Transform* p = &t; p; p = p->parent())
        if (auto it = poses_.find(p); it != poses_.end()) {
            acc = it->second * acc;
            any = true;
        }
    return any ? acc * model : model;
}

void SceneRenderer::Collect() {
    // The lists are refilled from nothing each frame. The poses hold transform pointers as keys,
    // so they must not outlive the frame's objects.
    poses_.clear();
    opaque_.clear();
    transparent_.clear();
    billboards_.clear();
    points_.clear();
    hasSun_ = false;
    postWeight_ = 0;
    // Whatever the quality level asks for, the count stays within the shader's uniform arrays.
    const int maxPointLights = std::min(kMaxPointLights, quality_.pointLights);
    std::vector<engine::GameObject*> objects = engine::GameObject::AllLive();
    std::vector<engine::Animator*> characters;
    // A pass of its own: a renderer may come before the animator above it in the list, and its
    // pose has to exist when the second loop asks for it.
    for (engine::GameObject* go : objects) {
        if (!go->activeInHierarchy()) continue;
        if (auto* a = go->GetComponent<engine::Animator>();
            a && a->enabled() && a->controller() && a->controller()->name() == art_.controller) {
            characters.push_back(a);
            PoseAnimator(*a);
        }
    }
    for (engine::GameObject* go : objects) {
        if (!go->activeInHierarchy()) continue;
        const engine::Transform& t = go->transform();
        // The strongest enabled volume decides; weights are not added up.
        if (auto* volume = go->GetComponent<engine::PostProcessVolume>(); volume && volume->enabled())
            postWeight_ = std::max(postWeight_, std::clamp(volume->weight, 0.0f, 1.0f));
        if (auto* light = go->GetComponent<engine::Light>(); light && light->enabled()) {
            Color c = light->color * light->intensity;
            if (light->type == engine::LightType::Directional) {
                // The first enabled directional light becomes the sun and further ones are
                // ignored.
                if (!hasSun_) {
                    hasSun_ = true;
                    sunDirection_ = t.forward();
                    sunColor_ = c;
                }
            } else if (static_cast<int>(points_.size()) < maxPointLights && light->intensity > 0.01f) {
                // Lights of other types are treated as points, each with a glow sprite; those
                // beyond the limit get neither. The lower bound on the range matters because the
                // shader divides by it.
                points_.push_back({t.position(), c, std::max(light->range, 0.1f)});
                billboards_.push_back(
                    {t.position(),
                     0.6f,
                     {light->color.r, light->color.g, light->color.b, std::min(1.0f, 0.6f * light->intensity)}});
            }
        }
        auto* fx = go->GetComponent<engine::ParticleSystem>();
        for (engine::Renderer* r : go->GetComponents<engine::Renderer>()) {
            if (!r->enabled()) continue;
            const engine::Material* m = r->sharedMaterial().get();
            if (fx) {
                // With a particle system on the object, its renderers only supply colours for
                // puffs and their meshes are not drawn.
                if (!fx->IsAlive()) continue;
                // A cloud of glowing puffs drifting out from the effect, fading as they go.
                Color c = m && m->HasProperty(Ids().emission) ? m->GetColor(Ids().emission) : BodyColor(m);
                float scale = std::max(0.3f, t.lossyScale().x);
                float life = std::max(fx->startLifetime, 0.1f);
                // Once stopped, clock / life is 1, so the puffs hold still at their hashed phases
                // and are drawn at half strength until the effect is no longer alive.
                float clock = fx->isPlaying() ? fx->time() : life;
                // The address serves as seed, so a puff keeps its direction from frame to frame
                // without any stored particle state.
                uint32_t seed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(fx));
                for (int i = 0; i < quality_.particlesPerSystem; ++i) {
                    // Age from 0 to 1, offset per puff so they do not start together. A hash of
                    // 0.7 with clock 1 and life 2 gives 1.2, which wraps to 0.2.
                    float phase = std::fmod(Hash01(seed + i * 3) + clock / life, 1.0f);
                    // The vertical part is not stretched to -1..1 like the others, so puffs do not
                    // drift downwards.
                    Vector3 dir{Hash01(seed + i * 3 + 1) * 2 - 1, Hash01(seed + i * 7 + 2),
                                Hash01(seed + i * 5 + 9) * 2 - 1};
                    float alpha = (1 - phase) * (fx->isPlaying() ? 0.8f : 0.4f);
                    billboards_.push_back({t.position() + dir.Normalized() * (phase * 1.2f * scale),
                                           0.5f * scale * (0.5f + phase),
                                           {c.r, c.g, c.b, c.a * alpha}});
                }
                continue;
            }
            // Meshes use the full world scale, unlike the art parts below, and then follow the
            // poses above them.
            Item item = MakeItem(r->primitive, PosedWorld(t, WorldOf(t)), m);
            (item.color.a < 0.999f ? transparent_ : opaque_).push_back(item);
        }
    }
    for (engine::Animator* a : characters) {
        // This renderer's material supplies the tint for the art parts; without a renderer
        // BodyColor falls back to grey.
        engine::Renderer* body = a->gameObject().GetComponentInChildren<engine::Renderer>();
        Color bodyColor = BodyColor(body ? body->sharedMaterial().get() : nullptr);
        engine::Transform& root = a->transform();
        // A soft shadow under the feet keeps the fighter on the ground.
        if (quality_.fighterShadows) {
            // Raised a little so that ground at the root's height does not hide it. The shape is a
            // unit sphere flattened to 0.02.
            Vector3 feet = root.position() + Vector3{0, 0.03f, 0};
            transparent_.push_back({engine::PrimitiveKind::Sphere,
                                    Mat4::TRS(feet, root.rotation(), {2.6f, 0.02f, 4.4f}),
                                    {0, 0, 0, 0.35f},
                                    Color::Clear(),
                                    0});
            ++frame_.fighterShadows;
        }
        for (const ArtPart& part : art_.parts) {
            engine::Transform* node = root.gameObject().name() == part.node ? &root : root.FindDeep(part.node);
            if (!node || !node->gameObject().activeInHierarchy()) continue;
            // The part is placed in its node's unscaled frame first, and the poses then move it in
            // world space.
            Mat4 model = PosedWorld(
                *node, RigidOf(*node) * Mat4::TRS(part.position, engine::Quaternion::Euler(part.rotation), part.scale));
            Item item{part.primitive, model, part.color, Color::Clear(), 0};
            // A positive tint replaces the part's own colour with a scaled body colour. A body red
            // of 0.7 with tint 1.5 gives 1.05, cut to 1.
            if (part.bodyTint > 0)
                item.color = {std::min(1.0f, bodyColor.r * part.bodyTint), std::min(1.0f, bodyColor.g * part.bodyTint),
                              std::min(1.0f, bodyColor.b * part.bodyTint), 1};
            opaque_.push_back(item);
        }
    }
}

void SceneRenderer::Draw(int width, int height) {
    // Comes before Collect, which limits lights, shadows and puffs by it. The frame counters are
    // reset before it too, because Collect counts the shadows.
    quality_ = RenderQuality::ForLevel(engine::QualitySettings::GetQualityLevel());
    frame_ = {};
    Collect();
    frame_.billboards = static_cast<int>(billboards_.size());
    frame_.pointLights = static_cast<int>(points_.size());
    std::vector<engine::Camera*> cameras = engine::Camera::AllCameras();
    // Binds the window first, so that clearing without a camera and drawing without the offscreen
    // target both go there.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    hadCamera_ = !cameras.empty();
    if (cameras.empty()) {
        glClearColor(0.08f, 0.09f, 0.12f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        lastViewProjection_ = Mat4{};
        return;
    }
    // A smaller, multisampled or graded picture is drawn offscreen and laid over the window.
    int w = width, h = height;
    bool offscreen = quality_.renderScale < 1 || quality_.samples > 1 || postWeight_ > 0;
    if (offscreen) {
        // At scale 0.5 a width of 1280 becomes 640. The lower bound of 1 matters because Begin
        // refuses an empty size.
        w = std::max(1, static_cast<int>(std::lround(width * quality_.renderScale)));
        h = std::max(1, static_cast<int>(std::lround(height * quality_.renderScale)));
        offscreen = target_.Begin(w, h, quality_.samples);
        // If the target cannot be made, the scene goes to the window at full size, and the frame's
        // figures below report that.
        if (!offscreen) w = width, h = height;
    }
    frame_.width = w;
    frame_.height = h;
    frame_.samples = offscreen ? quality_.samples : 1;
    frame_.postProcessing = offscreen ? postWeight_ : 0;
    engine::Camera* main = engine::Camera::Main();
    for (size_t i = 0; i < cameras.size(); ++i) {
        DrawView(*cameras[i], w, h, i == 0);
        // Keeps the main camera's matrix, or the last one's when there is no main camera. The
        // aspect comes from the window, not from the rounded offscreen size.
        if (cameras[i] == main || !main) {
            const engine::Transform& t = cameras[i]->transform();
            lastViewProjection_ =
                Mat4::Perspective(cameras[i]->fieldOfView, static_cast<float>(width) / std::max(height, 1),
                                  cameras[i]->nearClipPlane, cameras[i]->farClipPlane) *
                Mat4::View(t.position(), t.rotation());
        }
    }
    if (offscreen) target_.Present(width, height, postWeight_);
}

void SceneRenderer::DrawView(const engine::Camera& camera, int width, int height, bool first) {
    const engine::Transform& ct = camera.transform();
    Vector3 eye = ct.position();
    // A near plane of 0 would make the perspective matrix unusable for depth, hence the lower
    // bound.
    Mat4 viewProj = Mat4::Perspective(camera.fieldOfView, static_cast<float>(width) / std::max(height, 1),
                                      std::max(camera.nearClipPlane, 0.01f), camera.farClipPlane) *
                    Mat4::View(eye, ct.rotation());
    Color sky = camera.backgroundColor;
    // Later cameras clear only the depth, so their view is layered over the colours already drawn.
    if (first) {
        glClearColor(sky.r, sky.g, sky.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    // The shapes' triangles do not share one winding, so culling would drop faces that should be
    // seen.
    glDisable(GL_CULL_FACE);

    lit_.Use();
    glUniformMatrix4fv(lit_.Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
    // Without a sun in the scene the light comes from over the camera's shoulder.
    Vector3 sun =
        hasSun_ ? sunDirection_ : (ct.forward() * 0.6f + ct.right() * 0.3f + Vector3{0, -0.8f, 0}).Normalized();
    Color sunColor = hasSun_ ? sunColor_ : Color{0.9f, 0.9f, 0.85f, 1};
    glUniform3f(lit_.Uniform("uSunDir"), sun.x, sun.y, sun.z);
    glUniform3f(lit_.Uniform("uSunColor"), sunColor.r, sunColor.g, sunColor.b);
    glUniform3f(lit_.Uniform("uAmbient"), 0.25f + 0.2f * sky.r, 0.25f + 0.2f * sky.g, 0.28f + 0.2f * sky.b);
    glUniform3f(lit_.Uniform("uSky"), sky.r, sky.g, sky.b);
    glUniform3f(lit_.Uniform("uEye"), eye.x, eye.y, eye.z);
    glUniform1f(lit_.Uniform("uFogDensity"), 0.004f);
    glUniform1i(lit_.Uniform("uPointCount"), static_cast<int>(points_.size()));
    for (size_t i = 0; i < points_.size(); ++i) {
        const PointLight& p = points_[i];
        // Array elements are looked up one by one under names such as "uPointPos[0]".
        std::string idx = "[" + std::to_string(i) + "]";
        glUniform4f(lit_.Uniform(("uPointPos" + idx).c_str()), p.position.x, p.position.y, p.position.z, p.range);
        glUniform3f(lit_.Uniform(("uPointColor" + idx).c_str()), p.color.r, p.color.g, p.color.b);
    }
    // Expects lit_ to be the program in use. It sets each per-item uniform anew, so no item
    // inherits a value from the one before.
    auto drawItem = [&](const Item& item) {
        float normal[9];
        item.model.NormalMatrix(normal);
        glUniformMatrix4fv(lit_.Uniform("uModel"), 1, GL_FALSE, item.model.m);
        glUniformMatrix3fv(lit_.Uniform("uNormalMat"), 1, GL_FALSE, normal);
        glUniform4f(lit_.Uniform("uColor"), item.color.r, item.color.g, item.color.b, item.color.a);
        glUniform3f(lit_.Uniform("uEmission"), item.emission.r, item.emission.g, item.emission.b);
        glUniform1f(lit_.Uniform("uMetallic"), item.metallic);
        meshes_.Draw(item.primitive);
    };
    glDisable(GL_BLEND);
    // Near things first: what they hide is then not shaded at all.
    for (Item& item : opaque_) item.distance = Vector3::Distance(item.model.TransformPoint({}), eye);
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });
    for (const Item& item : opaque_) drawItem(item);

    // See-through things back to front, without hiding one another.
    for (Item& item : transparent_) item.distance = Vector3::Distance(item.model.TransformPoint({}), eye);
    // Ordinary alpha blending depends on order, so the farthest has to be drawn first.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Only depth writing is off; the test stays on, so opaque things still hide what is behind
    // them.
    glDepthMask(GL_FALSE);
    for (const Item& item : transparent_) drawItem(item);

    if (!billboards_.empty()) {
        glow_.Use();
        // Has to follow the transparent items, since meshes_.Draw leaves its own vertex array
        // bound.
        glowQuad_.Bind();
        // Adds light to what is there. Sums do not depend on order, so the billboards need no
        // sorting.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        Vector3 right = ct.right(), up = ct.up();
        glUniformMatrix4fv(glow_.Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
        glUniform3f(glow_.Uniform("uRight"), right.x, right.y, right.z);
        glUniform3f(glow_.Uniform("uUp"), up.x, up.y, up.z);
        for (const Billboard& b : billboards_) {
            glUniform3f(glow_.Uniform("uCenter"), b.position.x, b.position.y, b.position.z);
            glUniform1f(glow_.Uniform("uSize"), b.size);
            glUniform4f(glow_.Uniform("uColor"), b.color.r, b.color.g, b.color.b, b.color.a);
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
    }
    // Needed before the next view or frame, because glClear leaves the depth buffer as it is while
    // depth writing is off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace platform
