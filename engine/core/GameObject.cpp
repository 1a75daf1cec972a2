/*
 * Creates, finds and destroys game objects, and copies templates into a scene. New objects are
 * handed to Runtime, while the lookups scan the shared object list and return raw pointers that do
 * not own anything. Outside a build a new object is live at once; inside a scene or template build
 * it is marked as constructing, which hides it from the lookups. Destruction is only requested
 * here and is left to Runtime.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/RuntimeState.h"
#include "engine/core/Templates.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
    auto& s = detail::S();
    // Plain new is used because std::make_unique cannot reach the private constructor.
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    // A handle of zero or more means that a scene is being built; -1 means none.
    if (s.buildingScene >= 0) {
        raw->sceneHandle_ = s.buildingScene;
        raw->constructing_ = true;
    } else {
        raw->sceneHandle_ = detail::EnsureDefaultScene();
        raw->everActivated_ = true;
    }
    // Ownership leaves this function here. raw stays valid because only the pointer moves, not the
    // object.
    Runtime::RegisterObject(std::move(go));
    return raw;
}

GameObject* GameObject::CreateChild(std::string name) {
    auto& s = detail::S();
    int building = s.buildingScene;
    // Hides a scene build from Create, because the child takes its construction state from its
    // parent below and not from the build.
    s.buildingScene = -1;
    GameObject* child = Create(std::move(name));
    s.buildingScene = building;
    child->constructing_ = constructing_;
    child->everActivated_ = !constructing_;
    child->transform_.SetParent(&transform_, false);
    return child;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner and transform are set before OnComponentAttached, so whatever that call triggers
    // can already use them.
    raw->owner_ = this;
    raw->transform_ = &transform_;
    components_.push_back(std::move(c));
    Runtime::OnComponentAttached(*raw);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Runtime::PropagateActive(*this);
}

int GameObject::SendMessage(std::string_view operation, int argument) {
    int n = 0;
    // Index loop: an operation may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        // size() is read again on each pass, so components added by an operation receive the
        // message too.
        Component* c = components_[i].get();
        if (!c->pendingDestroy() && c->CallOperation(operation, argument)) ++n;
    }
    return n;
}

std::vector<GameObject*> GameObject::AllLive() {
    std::vector<GameObject*> out;
    // Objects under construction or awaiting destruction are left out, but inactive ones are
    // included.
    for (auto& o : detail::S().objects)
        if (o->IsAlive() && !o->pendingDestroy_ && !o->constructing_) out.push_back(o.get());
    return out;
}

GameObject* GameObject::Find(std::string_view name) {
    // When several objects share the name, the first in the list wins.
    for (auto& o : detail::S().objects)
        if (o->IsAlive() && !o->pendingDestroy_ && !o->constructing_ && o->activeInHierarchy_ && o->name_ == name)
            return o.get();
    return nullptr;
}

GameObject* GameObject::FindIncludingInactive(std::string_view name) {
    for (auto& o : detail::S().objects)
        if (o->IsAlive() && !o->pendingDestroy_ && !o->constructing_ && o->name_ == name) return o.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (auto& o : detail::S().objects)
        if (o->IsAlive() && !o->pendingDestroy_ && !o->constructing_ && o->activeInHierarchy_ && o->tag_ == tag)
            return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& o : detail::S().objects)
        if (o->IsAlive() && !o->pendingDestroy_ && !o->constructing_ && o->activeInHierarchy_ && o->tag_ == tag)
            out.push_back(o.get());
    return out;
}

GameObject* Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation, Transform* parent) {
    const Templates::Builder* builder = Templates::Get(templateName);
    if (!builder) {
        LogError("Instantiate: no template named \"" + std::string(templateName) + "\"");
        return nullptr;
    }
    auto& s = detail::S();
    // The copy belongs to an outer build when a scene is being built or its parent is still under
    // construction. Activation is then left to that build, and the call at the end is skipped.
    bool insideBuild = s.buildingScene >= 0 || (parent && parent->gameObject().constructing_);
    int building = s.buildingScene;
    s.buildingScene = -1;
    GameObject* root = GameObject::Create(std::string(templateName));
    s.buildingScene = building;
    // Create ran with the scene build hidden and chose the default scene, so a root without a
    // parent is put into the scene being built.
    if (building >= 0 && !parent) root->sceneHandle_ = building;
    // Set before the builder runs, because CreateChild copies this state to the children.
    // Otherwise parts of a half-built template would count as live.
    root->constructing_ = true;
    root->everActivated_ = false;
    if (parent) root->transform().SetParent(parent, false);
    root->transform().SetLocalPosition(position);
    root->transform().SetLocalRotation(rotation);
    if (parent) {
        // With a parent, the arguments are world values, so they replace the local ones set above.
        // Under an unrotated parent of unit scale at x = 5, a position of x = 7 ends up as local x
        // = 2.
        root->transform().SetPosition(position);
        root->transform().SetRotation(rotation);
    }
    (*builder)(*root);
    if (!insideBuild) Runtime::ActivateTree(*root);
    return root;
}

GameObject* Instantiate(std::string_view templateName, Transform* parent) {
    GameObject* go = Instantiate(templateName, {}, {}, nullptr);
    if (go && parent) go->transform().SetParent(parent, false);
    return go;
}

void Destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    Runtime::RequestDestroy(*object, delaySeconds);
}

void Destroy(Component* component) {
    if (!component) return;
    Runtime::RequestDestroy(*component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Starts from the topmost ancestor, so passing a child moves its whole tree.
    Runtime::MoveTreeToScene(object->transform().root().gameObject(), Runtime::KeepAliveSceneHandle());
}

}  // namespace engine
