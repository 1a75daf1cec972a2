#pragma once
// Runs a behaviour tree for its object: loads it from JSON data, ticks it once
// per frame in Update while the behaviour is enabled, holds its variables and
// passes it named events. A tree that fails to load is logged and leaves the
// behaviour disabled; a task that throws stops it (logged).
#include <memory>
#include <string>
#include <string_view>

#include "engine/bt/Tree.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

class BehaviorTree : public Component {
public:
    BehaviorTree() = default;
    explicit BehaviorTree(std::string assetName) : asset(std::move(assetName)) {}
    ~BehaviorTree() override;

    std::string asset;                 // loaded in Awake when set (see Load)
    bool startWhenEnabled = true;      // enables the behaviour on load and on OnEnable
    bool restartWhenComplete = false;  // runs again from the root after the root finishes

    // A name is looked up as <ContentDir()>/behaviour/<name>.json; anything with a
    // '/' or ending in ".json" is a file path. Replaces the loaded tree (stopping
    // it); on failure no tree is left and the behaviour is disabled.
    bool Load(std::string_view assetOrPath);
    bool LoadFromString(std::string_view json, std::string_view source = "inline");
    bool IsLoaded() const { return tree_ != nullptr; }
    const std::string& treeName() const;

    // Enabling a finished or stopped tree starts it again from the root.
    void EnableBehavior();
    // Ends the running tasks and drops received events.
    void DisableBehavior();
    bool IsBehaviorEnabled() const { return behaviorEnabled_; }
    bt::TreeStatus ExecutionStatus() const { return status_; }

    // Ignored while the behaviour is disabled.
    void SendEvent(std::string_view eventName);

    // Reading or writing an undeclared variable or as another type logs an error;
    // a read then gives the type's default and a write changes nothing.
    template <bt::VariableValueType T>
    T GetVariable(std::string_view name) const {
        if (!tree_) return NoTree<T>(name);
        return tree_->variables().Get<T>(name);
    }
    template <bt::VariableValueType T>
    bool SetVariable(std::string_view name, const T& value) {
        if (!tree_) {
            NoTree<T>(name);
            return false;
        }
        return tree_->variables().Set<T>(name, value);
    }
    bool SetVariable(std::string_view name, GameObject* object) { return SetVariable(name, Ref<GameObject>(object)); }
    bool SetVariable(std::string_view name, const char* text) { return SetVariable(name, std::string(text)); }
    bool HasVariable(std::string_view name) const { return tree_ && tree_->variables().Has(name); }

    // $SAURIA_CONTENT_DIR, else SAURIA_DEFAULT_CONTENT_DIR when compiled in, else "content".
    static std::string ContentDir();
    static std::string AssetPath(std::string_view assetOrPath);

    bt::Tree* tree() const { return tree_.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    template <class T>
    T NoTree(std::string_view name) const {
        LogError(Who() + ": no tree loaded to hold variable '" + std::string(name) + "'");
        return T{};
    }
    std::string Who() const;
    // Stops the tree, catching what a task's OnEnd throws.
    void StopTree();

    std::unique_ptr<bt::Tree> tree_;
    bool behaviorEnabled_ = false;
    bool ticking_ = false;
    bool disableAfterTick_ = false;
    bt::TreeStatus status_ = bt::TreeStatus::Inactive;
};

}  // namespace engine
