/*
 * Builds the fighters and their projectile from code, with numbers read from a JSON file laid over
 * the defaults in the code. RegisterFighterTemplates reads the numbers and the animator controller
 * once and stores them inside builder functions; each spawn then runs BuildFighter or
 * BuildProjectile on a new root object. BuildFighter adds the components first, applies the
 * numbers, then builds the body, sounds, hit volumes and touch controls and hands the components
 * references to them. BuildDinosaurModel makes only the animated body, for use outside a fight. A
 * missing file or key is not fatal: the default in the code stays.
 */
#include "content/templates/FighterTemplates.h"

#include "content/templates/ComputerOpponentController.h"
#include "content/templates/ItemTemplates.h"

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "content/ui/UiKit.h"
#include "engine/animation/Animator.h"
#include "engine/animation/CameraShakeSource.h"
#include "engine/animation/LookAtIK.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/input/Joystick.h"
#include "engine/input/TouchButton.h"
#include "engine/input/TouchPad.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/fx/Projectile.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/player/CameraManager.h"
#include "game/player/HitBoxATK.h"
#include "game/player/PlayerAudio.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/player/Player_AnimationEventReceiver.h"
#include "net/client/NetworkTransformView.h"
#include "net/client/NetworkView.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveKind;
using engine::Quaternion;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;
using nlohmann::json;
namespace ui = content::ui;

// ---- tunables ------------------------------------------------------------------------------------

// One section of Fighter.json: key -> number, as read.
using Section = std::map<std::string, float>;

// The sections as read, still keyed by name. Most are copied onto component fields by Apply; body
// and projectile are looked up where an object is built, because their values also feed positions
// and sizes that are not fields of one component.
struct Tunables {
    Section movement, camera, combat, audio, shake, body, projectile;

    // Gives the file's value if the key was read, otherwise the caller's fallback. Several callers
    // ask for mouthHeight, each with its own fallback of 2.6, so a new default must be changed in
    // each of them.
    float Body(const std::string& key, float fallback) const {
        auto it = body.find(key);
        return it == body.end() ? fallback : it->second;
    }
};

// Collects the usable numbers of one section and drops the rest one by one, so a bad entry costs
// only itself: {"speed": 8, "RotateSpeed": "fast"} gives a map with speed alone and one warning. A
// section that is absent gives an empty map without a warning.
Section ReadSection(const json& root, const char* name, const std::string& source) {
    Section out;
    auto it = root.find(name);
    if (it == root.end()) return out;
    if (!it->is_object()) {
        engine::LogWarning(source + ": \"" + name + "\" is not an object; its defaults stay");
        return out;
    }
    for (auto& [key, value] : it->items()) {
        // Strings, booleans, null and nested objects fail the number test. They are left out of
        // the map instead of being stored as zero, because a stored zero would override the
        // default.
        if (value.is_number() && std::isfinite(value.get<double>()))
            out[key] = static_cast<float>(value.get<double>());
        else
            engine::LogWarning(source + ": " + name + "." + key + " is not a number; its default stays");
    }
    return out;
}

// Every failure returns empty sections, which the lookups treat as "use the default", so callers
// need no error path.
Tunables LoadTunables() {
    std::string path = FighterTunablesPath();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::LogWarning("Fighter tunables " + path + " cannot be opened; the code's defaults hold");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next test catches together with valid JSON whose root is not an object, such as an
    // array.
    json root = json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        engine::LogError("Fighter tunables " + path + " are not a JSON object; the code's defaults hold");
        return {};
    }
    Tunables t;
    t.movement = ReadSection(root, "movement", path);
    t.camera = ReadSection(root, "camera", path);
    t.combat = ReadSection(root, "combat", path);
    t.audio = ReadSection(root, "audio", path);
    t.shake = ReadSection(root, "shake", path);
    t.body = ReadSection(root, "body", path);
    t.projectile = ReadSection(root, "projectile", path);
    return t;
}

// Pairs a JSON key with a pointer to a float member, so one Apply serves different component
// types. An initializer_list only refers to its array, whose lifetime is tied to the variable it
// initialises; keep the tables as named variables at namespace scope.
template <class T>
using FieldTable = std::initializer_list<std::pair<const char*, float T::*>>;

// In these tables the key is spelled like the member it sets. A field becomes tunable by adding a
// row here; a key in the file without a row is ignored silently.
const FieldTable<game::PlayerMovement> kMovementFields = {
    {"speed", &game::PlayerMovement::speed},
    {"RotateSpeed", &game::PlayerMovement::RotateSpeed},
    {"DashForwardSpeed", &game::PlayerMovement::DashForwardSpeed},
    {"RecoilBackwardSpeed", &game::PlayerMovement::RecoilBackwardSpeed},
    {"TurnTowardsOpponentMaxDistance", &game::PlayerMovement::TurnTowardsOpponentMaxDistance},
};
const FieldTable<game::CameraManager> kCameraFields = {
    {"distance", &game::CameraManager::distance},
    {"height", &game::CameraManager::height},
    {"heightDamping", &game::CameraManager::heightDamping},
    {"rotationDamping", &game::CameraManager::rotationDamping},
    {"LockOnLookAtHeightMultiplier", &game::CameraManager::LockOnLookAtHeightMultiplier},
    {"LockOnHeightMultiplier", &game::CameraManager::LockOnHeightMultiplier},
    {"LockOnDistanceMultiplier", &game::CameraManager::LockOnDistanceMultiplier},
    {"LockOnFollowRate", &game::CameraManager::LockOnFollowRate},
    {"RotationSpeed_OrbitCamera", &game::CameraManager::RotationSpeed_OrbitCamera},
    {"OrbitMaxHorizontal", &game::CameraManager::OrbitMaxHorizontal},
};
const FieldTable<game::PlayerCombat> kCombatFields = {
    {"Cooldown_Attack_Combo_MaxTimer", &game::PlayerCombat::Cooldown_Attack_Combo_MaxTimer},
    {"Cooldown_Attack_Projectile_MaxTimer", &game::PlayerCombat::Cooldown_Attack_Projectile_MaxTimer},
    {"SpecialAttack_MaxLevel", &game::PlayerCombat::SpecialAttack_MaxLevel},
};
const FieldTable<game::PlayerAudio> kAudioFields = {
    {"GruntWaitMin", &game::PlayerAudio::GruntWaitMin},
    {"GruntWaitMax", &game::PlayerAudio::GruntWaitMax},
};
const FieldTable<engine::CameraShakeSource> kShakeFields = {
    {"duration", &engine::CameraShakeSource::duration},
    {"frequency", &engine::CameraShakeSource::frequency},
};

template <class T>
void Apply(T& component, const Section& section, const FieldTable<T>& fields) {
    // The loop runs over the table and not over the section, so only listed members can be
    // written, and a member whose key is absent keeps the value its component was constructed
    // with. A camera section holding only distance changes distance and nothing else.
    for (const auto& [key, member] : fields)
        if (auto it = section.find(key); it != section.end()) component.*member = it->second;
}

// ---- look -------------------------------------------------------------------------------------

// Guard colours by blocked-hit count: main colour, then its glow.
constexpr Color kGuardColors[3][2] = {
    {{0.3f, 0.7f, 1.0f, 0.5f}, {0.2f, 0.6f, 1.0f, 1}},
    {{1.0f, 0.8f, 0.2f, 0.5f}, {1.0f, 0.7f, 0.1f, 1}},
    {{1.0f, 0.25f, 0.15f, 0.5f}, {1.0f, 0.2f, 0.1f, 1}},
};
// Both overlay colours have alpha 0: the full-screen pictures exist from the start but show
// nothing until their alpha is raised.
constexpr Color kBloodScreenColor{0.6f, 0, 0, 0};
constexpr Color kOverlayBlueColor{0.2f, 0.4f, 1.0f, 0};

// Position and angles are relative to the parent, so the offsets of nested nodes add up along the
// hierarchy.
GameObject* Node(GameObject& parent, const char* name, Vector3 localPosition = {}, Vector3 localEuler = {}) {
    GameObject* go = parent.CreateChild(name);
    go->transform().SetLocalPosition(localPosition);
    go->transform().SetLocalEulerAngles(localEuler);
    return go;
}

engine::Renderer* Shape(GameObject& parent, const char* name, PrimitiveKind kind, Vector3 position, Vector3 scale,
                        const engine::MaterialPtr& material, Vector3 euler = {}) {
    GameObject* go = Node(parent, name, position, euler);
    // The scale is set on the shape's own node and would be inherited by children. Attach points
    // therefore belong on unscaled nodes made with Node, not under a shape.
    go->transform().SetLocalScale(scale);
    auto* r = go->AddComponent<engine::Renderer>();
    r->primitive = kind;
    // The material is shared, not copied: recolouring it changes every shape that was given the
    // same one.
    r->SetSharedMaterial(material);
    return r;
}

engine::ParticleSystem* Effect(GameObject& parent, const char* name, Vector3 position, Color color, bool loop,
                               float duration) {
    GameObject* go = Node(parent, name, position);
    auto* fx = go->AddComponent<engine::ParticleSystem>();
    fx->loop = loop;
    fx->duration = duration;
    auto* r = go->AddComponent<engine::Renderer>();
    r->primitive = PrimitiveKind::Quad;
    // Each effect gets a material of its own, so recolouring one, such as the guard, leaves the
    // others as they are.
    auto m = engine::Material::Create(std::string(name) + "_Material");
    m->SetColor("_Color", color);
    m->SetColor("_EmissionColor", color);
    r->SetSharedMaterial(m);
    return fx;
}

// ---- parts of the fighter -----------------------------------------------------------------------

struct Model {
    // These pointers refer to objects in the scene hierarchy and do not own them; they hold only
    // as long as the dinosaur under its parent exists.
    GameObject* root;
    engine::Renderer* lod1;
    engine::Renderer* lod2;
    GameObject* hatAttach;
    GameObject* necklaceAttach;
    GameObject* mouth;
};

// The dinosaur of primitives; "Head" is what the look-at turns.
Model BuildDinosaur(GameObject& root, bool isAI, const Tunables& t) {
    GameObject* model = Node(root, "Dinosaur");
    // The customisation colours these shared materials: the own side's, and the
    // computer's (which the remote copy also wears).
    auto body = content::GrolkMaterial(isAI);
    Model m{model, nullptr, nullptr, nullptr, nullptr, nullptr};
    // The turn of 90 degrees about x lays the capsule's y axis along z, so the y scale of 1.8
    // stretches the body from front to back.
    m.lod1 = Shape(*model, "Body_LOD1", PrimitiveKind::Capsule, {0, 1.8f, 0}, {1.6f, 1.8f, 1.6f}, body, {90, 0, 0});
    // Same shape, place and material as LOD1. With both enabled they would be drawn on top of each
    // other, so only one starts enabled.
    m.lod2 = Shape(*model, "Body_LOD2", PrimitiveKind::Capsule, {0, 1.8f, 0}, {1.6f, 1.8f, 1.6f}, body, {90, 0, 0});
    m.lod2->SetEnabled(false);  // the far level of detail
    // The neck, and with it the head, hat and necklace, follows this height. With 2.6 the neck is
    // at 2.4, the head at 2.7, the hat at 3.25 and the necklace at 2.1. The front hit box reads
    // the same key, so bite and head move together.
    float mouthHeight = t.Body("mouthHeight", 2.6f);
    GameObject* neck = Node(*model, "Neck", {0, mouthHeight - 0.2f, 1.4f});
    m.necklaceAttach = Node(*neck, "Attach_Item_Necklace", {0, -0.3f, 0.2f});
    m.necklaceAttach->SetTag("Attach_ItemNecklace");
    // An unscaled "Head" carries the shapes and the hat, so that the look-at turns them all.
    GameObject* head = Node(*neck, "Head", {0, 0.3f, 0.6f});
    Shape(*head, "HeadShape", PrimitiveKind::Sphere, {}, {1.1f, 1, 1.3f}, body);
    Shape(*head, "Jaw", PrimitiveKind::Cube, {0, -0.35f, 0.35f}, {0.7f, 0.25f, 0.8f}, body);
    m.hatAttach = Node(*head, "Attach_Item_Hat", {0, 0.55f, 0});
    m.hatAttach->SetTag("Attach_ItemHat");
    // The mouth hangs on the model and not on the head, so turning the head towards a target does
    // not shift the point where projectiles start.
    m.mouth = Node(*model, "Mouth", {0, mouthHeight, t.Body("mouthForward", 2.9f)});
    Shape(*model, "Tail", PrimitiveKind::Capsule, {0, 1.6f, -2.4f}, {0.7f, 1.4f, 0.7f}, body, {100, 0, 0});
    const Vector3 legs[] = {{-0.7f, 0.5f, 0.7f}, {0.7f, 0.5f, 0.7f}, {-0.7f, 0.5f, -0.7f}, {0.7f, 0.5f, -0.7f}};
    const char* legNames[] = {"Leg_FrontLeft", "Leg_FrontRight", "Leg_BackLeft", "Leg_BackRight"};
    for (int i = 0; i < 4; ++i)
        Shape(*model, legNames[i], PrimitiveKind::Cylinder, legs[i], {0.45f, 0.5f, 0.45f}, body);
    return m;
}

engine::AudioSource* Sound(GameObject& parent, const char* clip, float volume = 1) {
    // The clip name also names the child object, so each source can be found under the audio
    // parent by its clip.
    auto* source = parent.CreateChild(clip)->AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->SetVolume(volume);
    return source;
}

// Clip names match content/audio/clips.json. The own fighter hears itself in 2D; the
// opponent's set-up switches every source to 3D.
void BuildSounds(GameObject& root, game::PlayerAudio& audio) {
    GameObject* parent = Node(root, "Audio");
    // All sources are children of this one object, which lets the audio component reach them as a
    // group.
    audio.AudioParent = parent;
    audio.Footsteps = Sound(*parent, "Footsteps", 0.6f);
    audio.Grunts = Sound(*parent, "Grunts", 0.8f);
    audio.AttackGrunt = Sound(*parent, "AttackGrunt");
    audio.BiteCrush = Sound(*parent, "BiteCrush");
    audio.HeadStrike = Sound(*parent, "HeadStrike");
    audio.GetHitGrunt = Sound(*parent, "GetHitGrunt");
    audio.DeathRoar = Sound(*parent, "DeathRoar");
    audio.FireStarter = Sound(*parent, "FireStarter");
    audio.FireProjectileLaunch = Sound(*parent, "FireProjectileLaunch");
    audio.SpecialAttack = Sound(*parent, "SpecialAttack");
    audio.GuardBreaking = Sound(*parent, "GuardBreaking");
    audio.GuardBlocking = Sound(*parent, "GuardBlocking");
    audio.JumpBackwards = Sound(*parent, "JumpBackwards");
    // These are clip names and not further sources; they are variants to choose from, while the
    // Grunts source above is a single one.
    audio.GruntsSounds = {"Grunt_01", "Grunt_02", "Grunt_03"};
}

// Keeps a touch button's caption shown exactly while the button shows (the special
// attack's button hides until its meter is full).
class CaptionFollowsButton final : public engine::Component {
public:
    // The component sits on the button's object and not on the band it switches. On the band,
    // hiding the caption would also stop the updates that have to show it again.
    Ref<engine::TouchButton> button;
    Ref<GameObject> caption;
    // Also as the controls come back, so that no frame shows words without their button.
    void OnEnable() override { Follow(); }
    void LateUpdate() override { Follow(); }

private:
    void Follow() {
        engine::TouchButton* b = button.Get();
        GameObject* c = caption.Get();
        // Nothing happens if either reference is gone. SetActive is called only when the two
        // states differ, so a steady button causes no activation work each frame.
        if (b && c && c->activeSelf() != b->isShown()) c->SetActive(b->isShown());
    }
};

// A touch control: a disc in its own colour (the window writes its key on it) with
// what it does written under it.
struct TouchButtonLook {
    const char* name;
    const char* term;
    Vector2 position;
    float diameter;
    Color color;
};
constexpr Vector2 kTouchCaptionSize{210, 46};
constexpr float kTouchCaptionGap = 6;
constexpr Color kTouchCaptionBand{0, 0, 0, 0.55f};

engine::TouchButton* Button(GameObject& canvas, const TouchButtonLook& look, bool useCooldown) {
    GameObject* go = ui::Element(canvas, look.name, look.position, {look.diameter, look.diameter});
    go->AddComponent<engine::Image>()->SetColor(look.color);
    auto* button = go->AddComponent<engine::TouchButton>();
    button->useCooldown = useCooldown;
    // The caption's centre below the disc's centre: half of both heights plus the gap. For the
    // diameter 190 that is -(190 + 46) / 2 - 6 = -124, which puts the band's top at -101, 6 below
    // the disc's edge at -95.
    const float below = -(look.diameter + kTouchCaptionSize.y) * 0.5f - kTouchCaptionGap;
    GameObject* band = ui::Element(*go, std::string(look.name) + "_Caption", {0, below}, kTouchCaptionSize);
    ui::Picture(*band, kTouchCaptionBand);
    // The text box is 194 by 40 inside a band of 210 by 46, leaving 8 free at each side and 3
    // above and below.
    ui::Caption(*band, std::string(look.name) + "_Text", look.term, {}, {kTouchCaptionSize.x - 16, 40});
    auto* follow = go->AddComponent<CaptionFollowsButton>();
    follow->button = button;
    follow->caption = band;
    return button;
}

// The attack buttons under the right thumb, the biggest the bite; the lock-on above them.
constexpr TouchButtonLook kAttackCombo{
    "Button_Attack_Combo", "Fight_ATTACK", {770, -330}, 190, {0.85f, 0.25f, 0.1f, 0.85f}};
constexpr TouchButtonLook kAttackProjectile{
    "Button_Attack_Projectile", "Fight_SHOOT", {555, -380}, 150, {0.92f, 0.5f, 0.05f, 0.85f}};
constexpr TouchButtonLook kGuard{"Button_Guard", "Fight_GUARD", {555, -140}, 150, {0.15f, 0.45f, 0.85f, 0.85f}};
// The captions limit how close the discs may stand. This disc's band is centred at -90 - 104 =
// -194 and ends at -217, while the attack disc below it starts at -330 + 95 = -235, so 18 units
// remain. Check this sum when moving or enlarging a button.
constexpr TouchButtonLook kSpecialAttack{
    "Button_SpecialAttack", "Fight_SPECIAL", {770, -90}, 150, {0.62f, 0.22f, 0.85f, 0.85f}};
constexpr TouchButtonLook kLockOn{"Button_LockOn", "Fight_LOCK_ON", {770, 130}, 130, {0.3f, 0.32f, 0.38f, 0.85f}};

engine::Image* Overlay(GameObject& canvas, const char* name, Color color) {
    return ui::Picture(*ui::Element(canvas, name, {}, ui::kFullScreen, false), color);
}

// The fighter's touch controls on a 1920 x 1080 reference screen (anchored from the
// centre), and the two overlays of the fight camera, which show only with them.
GameObject* BuildControls(GameObject& root, game::PlayerMovement& movement, game::CameraManager& camera,
                          game::PlayerCombat& combat) {
    // The canvas is a child of the fighter, so every fighter built here, the computer's included,
    // has its own set of controls. It is returned so that the player manager can hold it and
    // switch it as a whole.
    GameObject* canvas = Node(root, "CanvasPlayer");
    canvas->AddComponent<engine::RectTransform>()->SetSizeDelta({1920, 1080});
    canvas->AddComponent<engine::Canvas>()->SetSortingOrder(10);

    camera.BloodScreen = Overlay(*canvas, "BloodScreen", kBloodScreenColor);
    camera.OverlayBlue = Overlay(*canvas, "OverlayBlue", kOverlayBlueColor);
    // A centre of 480 and a width of 960 cover x from 0 to 960, the right half of the reference
    // screen. The joystick spans -860 to -540 on the left, clear of it; the attack buttons lie
    // within the pad's area and are created after it.
    camera.TouchPadCam = ui::Element(*canvas, "TouchPadCam", {480, 0}, {960, 1080})->AddComponent<engine::TouchPad>();
    movement.JoystickMovement =
        ui::Element(*canvas, "JoystickMovement", {-700, -280}, {320, 320})->AddComponent<engine::Joystick>();

    // The two ordinary attacks use the button's cooldown; the special attack, guard and lock-on do
    // not. Combat keeps references to the three attack buttons, while guard and lock-on are needed
    // only for connecting their listeners.
    combat.Button_Attack_Combo = Button(*canvas, kAttackCombo, true);
    combat.Button_Attack_Projectile = Button(*canvas, kAttackProjectile, true);
    combat.Button_SpecialAttack = Button(*canvas, kSpecialAttack, false);
    engine::TouchButton* guard = Button(*canvas, kGuard, false);
    engine::TouchButton* lockOn = Button(*canvas, kLockOn, false);

    // The listeners capture this Ref by value and test it before each call. Capturing the
    // function's combat parameter by reference would leave them holding a reference to a component
    // that may be destroyed before the button.
    Ref<game::PlayerCombat> c(&combat);
    combat.Button_Attack_Combo->AddPressListener([c] {
        if (c) c->OnClick_Button_Attack_Combo();
    });
    combat.Button_Attack_Projectile->AddPressListener([c] {
        if (c) c->OnClick_Button_Attack_Projectile();
    });
    combat.Button_SpecialAttack->AddPressListener([c] {
        if (c) c->OnClick_Button_SpecialAttack();
    });
    // Guarding lasts as long as the button is held, so it needs both a press and a release
    // listener; the other buttons act on the press alone.
    guard->AddPressListener([c] {
        if (c) c->OnClick_ButtonDown_Guard();
    });
    guard->AddReleaseListener([c] {
        if (c) c->OnClick_ButtonUp_Guard();
    });
    lockOn->AddPressListener([c] {
        if (c) c->OnClick_Button_Toggle_LockOn();
    });
    return canvas;
}

engine::Collider* Trigger(engine::Collider* collider) {
    collider->isTrigger = true;
    return collider;
}

// Hit volumes (off until an attack switches them on), the projectile point and the
// attack and guard effects.
void BuildCombatParts(GameObject& root, const Model& model, game::PlayerCombat& combat, const Tunables& t) {
    // A function-local static looks the layer up on the first build and not during program
    // start-up, and later fighters reuse the number.
    static const int hitBoxLayer = engine::LayerMask::NameToLayer("HitBox");
    GameObject* group = Node(root, "HitBoxesATK_ParentGrp");
    combat.HitBoxesATK_ParentGrp = group;

    float length = t.Body("frontHitBoxLength", 2.4f);
    float reach = t.Body("frontHitBoxReach", 3.0f);
    // With the defaults the box is centred at height 2.6 - 0.6 = 2.0 and 3.0 ahead. Its length of
    // 2.4 then covers z from 1.8 to 4.2, and its height of 1.8 covers y from 1.1 to 2.9. Reach
    // moves the box, while length grows it equally both ways.
    GameObject* front = Node(*group, "HitBoxATK_Front", {0, t.Body("mouthHeight", 2.6f) - 0.6f, reach});
    front->SetLayer(hitBoxLayer);
    // Trigger returns the base type, so the concrete one has to be restored to set the size. The
    // cast is valid because the object was created as a BoxCollider in the same expression.
    auto* frontBox = static_cast<engine::BoxCollider*>(Trigger(front->AddComponent<engine::BoxCollider>()));
    frontBox->size = {1.8f, 1.8f, length};
    combat.HitBoxATK_Front = front->AddComponent<game::HitBoxATK>();

    // The special attack's sphere is centred on the fighter itself, with a radius of 6 by default,
    // so it reaches opponents behind and beside as well as in front.
    GameObject* special = Node(*group, "HitBox_SpecialAttack", {0, 1.5f, 0});
    special->SetLayer(hitBoxLayer);
    auto* sphere = static_cast<engine::SphereCollider*>(Trigger(special->AddComponent<engine::SphereCollider>()));
    sphere->radius = t.Body("specialHitBoxRadius", 6);
    combat.HitBox_SpecialAttack = special->AddComponent<game::HitBoxATK>();

    combat.SpawnPositionProjectileFX = model.mouth;
    combat.Particle_Projectile_FX_Charging =
        Effect(*model.mouth, "Particle_Projectile_FX_Charging", {}, {1, 0.5f, 0.1f, 1}, true, 1);
    GameObject* spot = Node(*model.mouth, "ProjectileFXCharging_SpotLight", {0, 0.5f, 0}, {90, 0, 0});
    auto* light = spot->AddComponent<engine::Light>();
    light->type = engine::LightType::Spot;
    light->color = {1, 0.6f, 0.2f, 1};
    spot->SetActive(false);

    GameObject* fx = Node(root, "FX");
    combat.Particle_SpecialAttackCharging =
        Effect(*fx, "Particle_SpecialAttackCharging", {0, 1.5f, 0}, {0.3f, 0.5f, 1, 1}, true, 1);
    combat.FX_SpecialAttack = Effect(*fx, "FX_SpecialAttack", {0, 1, 0}, {0.3f, 0.6f, 1, 1}, true, 2);
    combat.FX_SpecialAttack->gameObject().SetActive(false);  // the set-up switches it on

    // The guard effects sit 1.6 and 1.8 in front of this node, so turning it swings them around
    // the fighter at that distance. The break effect below hangs on FX instead and does not turn
    // with it.
    combat.GuardOrigin = Node(*fx, "GuardOrigin", {0, 1.8f, 0});
    combat.GuardFX = Effect(*combat.GuardOrigin, "GuardFX", {0, 0, 1.6f}, kGuardColors[0][0], false, 0.5f);
    combat.ImpactGuardFX = Effect(*combat.GuardOrigin, "ImpactGuardFX", {0, 0, 1.8f}, kGuardColors[0][1], false, 0.3f);
    GameObject* breakFx = Node(*fx, "GuardFXBreak", {0, 1.8f, 0});
    breakFx->AddComponent<engine::ParticleSystem>()->playOnAwake = true;
    breakFx->SetActive(false);
    combat.GuardFXBreak = breakFx;

    // The combat component gets the whole table, one pair for each blocked-hit count from 0 to 2.
    // The effects above start with the first row, so a fresh guard already shows the colours for
    // 0.
    combat.ColorGuard_0 = kGuardColors[0][0];
    combat.ColorEmissiveGuard_0 = kGuardColors[0][1];
    combat.ColorGuard_1 = kGuardColors[1][0];
    combat.ColorEmissiveGuard_1 = kGuardColors[1][1];
    combat.ColorGuard_2 = kGuardColors[2][0];
    combat.ColorEmissiveGuard_2 = kGuardColors[2][1];
}

// Builds one complete fighter on an empty root. The player's own template and the computer's share
// this path and differ by isAI, which selects the body material, marks the manager and adds the
// computer controller.
void BuildFighter(GameObject& root, bool isAI, const Tunables& t,
                  const std::shared_ptr<const engine::AnimatorController>& controller) {
    static const int playerLayer = engine::LayerMask::NameToLayer("Player");
    root.SetLayer(playerLayer);
    // The view first: the components below reach it from their Awake on.
    root.AddComponent<net::NetworkView>();
    auto* manager = root.AddComponent<game::PlayerManager>();
    auto* movement = root.AddComponent<game::PlayerMovement>();
    auto* camera = root.AddComponent<game::CameraManager>();
    auto* combat = root.AddComponent<game::PlayerCombat>();
    auto* audio = root.AddComponent<game::PlayerAudio>();
    auto* body = root.AddComponent<engine::CharacterController>();
    root.AddComponent<net::NetworkTransformView>();
    auto* shake = root.AddComponent<engine::CameraShakeSource>();
    manager->isAI = isAI;

    Apply(*movement, t.movement, kMovementFields);
    Apply(*camera, t.camera, kCameraFields);
    Apply(*combat, t.combat, kCombatFields);
    Apply(*audio, t.audio, kAudioFields);
    Apply(*shake, t.shake, kShakeFields);
    body->radius = t.Body("controllerRadius", 1.2f);
    body->height = t.Body("controllerHeight", 3.4f);
    // Half the height as centre puts the bottom of the controller at the root's origin: 3.4 gives
    // a centre of 1.7. The line reads body->height, so it must come after the tuned height is set.
    body->center = {0, body->height * 0.5f, 0};

    Model model = BuildDinosaur(root, isAI, t);
    auto* animator = model.root->AddComponent<engine::Animator>();
    // Without a controller the animator is still added, so the reference handed to movement below
    // is valid either way.
    if (controller) animator->SetController(controller);
    model.root->AddComponent<game::Player_AnimationEventReceiver>();
    model.root->AddComponent<engine::LookAtIK>();
    manager->CurrentDinosaurObj = model.root;
    manager->Grolk_MeshRenderer_LOD1 = model.lod1;
    manager->Grolk_MeshRenderer_LOD2 = model.lod2;
    // This is the computer's material for both kinds of fighter, whatever isAI says, because the
    // manager also needs it for the copy of a remote player.
    manager->Grolk_Material_OtherPlayer = content::GrolkMaterial(true);
    manager->Attach_Item_Hat = model.hatAttach;
    manager->Attach_Item_Necklace = model.necklaceAttach;
    movement->CurrentAnimator = animator;

    // Ahead of the fighter and beside it rather than on it, so that the camera behind
    // and above it looks past the fighter at an opponent in front.
    camera->TargetToFollow =
        Node(root, "CameraFollowPoint",
             {t.Body("followPointSide", 0), t.Body("followPointHeight", 3), t.Body("followPointForward", 0)});
    camera->Orientation = &root;

    BuildSounds(root, *audio);
    BuildCombatParts(root, model, *combat, t);
    manager->CanvasPlayer = BuildControls(root, *movement, *camera, *combat);
    // Added last, when the root already carries its components, model, hit volumes and controls.
    if (isAI) AddComputerController(root);
}

// The fire projectile: a ball that flies straight (no gravity) with its looping sound and
// flight effect. Its collider stays off until the network spawn turns it on, on the
// shooter's device only.
void BuildProjectile(GameObject& root, const Tunables& t) {
    // The same lookup as Tunables::Body, but in the projectile section.
    auto section = [&](const char* key, float fallback) {
        auto it = t.projectile.find(key);
        return it == t.projectile.end() ? fallback : it->second;
    };
    root.AddComponent<net::NetworkView>();
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    // Keeps a collision from setting the ball spinning, so its orientation stays as it was
    // spawned.
    body->freezeRotation = true;
    auto* ball = root.AddComponent<engine::SphereCollider>();
    ball->radius = section("colliderRadius", 1.0f);
    auto* loop = root.AddComponent<engine::AudioSource>();
    loop->clip = "FireLoop";
    loop->loop = true;
    auto material = engine::Material::Create("Projectile_Material");
    material->SetColor("_Color", {1, 0.45f, 0.1f, 1});
    material->SetColor("_EmissionColor", {1, 0.5f, 0.1f, 1});
    // The drawn size comes from the collider's radius, so tuning colliderRadius changes both: a
    // radius of 1 gives a scale of 2 on each axis. The radius must therefore be set first.
    Shape(root, "Ball", PrimitiveKind::Sphere, {}, Vector3::One() * (ball->radius * 2), material);
    auto* projectile = root.AddComponent<game::Projectile>();
    // The component's own initial speed is the fallback, so the default is kept in one place, the
    // Projectile class.
    projectile->speed = section("speed", projectile->speed);
    projectile->ProjectileParticleSystem = Effect(root, "ProjectileParticleSystem", {}, {1, 0.5f, 0.1f, 1}, true, 1);
}

}  // namespace

std::string FighterTunablesPath() { return ContentDir() + "/fighter/Fighter.json"; }

DinosaurModel BuildDinosaurModel(GameObject& parent, bool isOtherPlayer) {
    // The file is read again on every call, because the body depends on mouthHeight and
    // mouthForward. A model built here follows an edited file at once, while the spawn templates
    // keep the numbers they were registered with.
    Model model = BuildDinosaur(parent, isOtherPlayer, LoadTunables());
    auto* animator = model.root->AddComponent<engine::Animator>();
    if (auto controller = engine::AnimatorController::Load(ContentDir() + "/animation/Dinosaur.json"))
        animator->SetController(controller);
    // The returned pointers refer to objects under the given parent and are not owned by the
    // caller.
    return {model.root, model.hatAttach, model.necklaceAttach};
}

// Reads the files once, registers the three builders and returns the same list for the pool
// manager. The builders capture the numbers and the shared controller by value, since they run
// long after this function's locals are gone.
std::vector<game::PoolManager::NetworkSpawnTemplate> RegisterFighterTemplates() {
    Tunables tunables = LoadTunables();
    std::shared_ptr<const engine::AnimatorController> controller =
        engine::AnimatorController::Load(ContentDir() + "/animation/Dinosaur.json");
    // Logged here once and not at each spawn. The builders are registered all the same, so fights
    // still work with figures that do not move their limbs.
    if (!controller) engine::LogError("Fighter templates: no animator controller; the fighters will not animate");
    std::vector<game::PoolManager::NetworkSpawnTemplate> spawnables = {
        {game::match::kPlayerTemplate,
         [tunables, controller](GameObject& root) { BuildFighter(root, false, tunables, controller); }},
        {game::match::kPlayerVariantAITemplate,
         [tunables, controller](GameObject& root) { BuildFighter(root, true, tunables, controller); }},
        {game::match::kProjectileTemplate, [tunables](GameObject& root) { BuildProjectile(root, tunables); }},
    };
    // Registered at once for whatever spawns before the pool manager's first frame; the
    // pool manager registers the same builders with the multiplayer client's source.
    for (auto& t : spawnables) engine::Templates::Register(t.name, t.builder);
    return spawnables;
}

}  // namespace content
