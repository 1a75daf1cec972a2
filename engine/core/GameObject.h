#pragma once
// A named, tagged object in a scene with a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject;
GameObject* Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation, Transform* parent);

class GameObject final : public Object {
public:
    // Creates a live object in the active scene (or in the scene being built).
    static GameObject* Create(std::string name);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool pendingDestroy() const { return pendingDestroy_; }
    // Handle of the scene this object belongs to (the keep-alive scene counts too).
    int sceneHandle() const { return sceneHandle_; }

    // A child object, created live (or as part of the template being built).
    GameObject* CreateChild(std::string name);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        raw->frameHooks_ = detail::FrameHooksOf<T>();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->pendingDestroy())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->pendingDestroy())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named operation on every component of this object that has it.
    // Returns how many did.
    int SendMessage(std::string_view operation, int argument = 0);

    // Active objects only, like a player would see them.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // Tests and tools: also inactive objects.
    static GameObject* FindIncludingInactive(std::string_view name);
    template <class T>
    static T* FindObjectOfType() {
        for (GameObject* go : AllLive())
            if (go->activeInHierarchy())
                if (auto* c = go->GetComponent<T>()) return c;
        return nullptr;
    }
    static std::vector<GameObject*> AllLive();

private:
    friend class Runtime;
    friend class Transform;
    friend GameObject* Instantiate(std::string_view, Vector3, Quaternion, Transform*);
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* c : GetComponents<T>()) out.push_back(c);
        for (Transform* child : transform_.children()) child->gameObject().CollectInChildren(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool constructing_ = false;  // part of a template or scene being built: no lifecycle yet
    bool everActivated_ = false;
    int sceneHandle_ = -1;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

// Copies a registered template into the active scene (or under parent).
inline GameObject* Instantiate(std::string_view templateName) { return Instantiate(templateName, {}, {}, nullptr); }
inline GameObject* Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation) {
    return Instantiate(templateName, position, rotation, nullptr);
}
GameObject* Instantiate(std::string_view templateName, Transform* parent);
// Takes effect at the end of the frame (after delaySeconds of game time when given).
void Destroy(GameObject* object, float delaySeconds = 0);
void Destroy(Component* component);
// Moves the object's root into the keep-alive scene.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
