/*
 * Connects one behaviour tree to its component's life cycle. Load finds and reads the text,
 * LoadFromString parses it into tree_, and EnableBehavior merely sets flags, so the first tick
 * comes with a later Update. Update ticks the tree and turns its result into status_ and, when the
 * root finishes, possibly into a disabled behaviour. While ticking_ is set, loading is refused and
 * disabling is put off, because the tree's own code is still on the call stack.
 */
#include "engine/bt/BehaviorTree.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/bt/TreeLoader.h"
#include "engine/core/GameObject.h"

namespace engine {

BehaviorTree::~BehaviorTree() = default;

std::string BehaviorTree::Who() const {
    return "BehaviorTree '" + gameObject().name() + "'" + (tree_ ? " (" + tree_->name() + ")" : std::string());
}

// The static empty string gives the reference something lasting to refer to when no tree is
// loaded.
const std::string& BehaviorTree::treeName() const {
    static const std::string none;
    return tree_ ? tree_->name() : none;
}

std::string BehaviorTree::ContentDir() {
    if (const char* env = std::getenv("SAURIA_CONTENT_DIR"); env && *env) return env;
#if defined(SAURIA_DEFAULT_CONTENT_DIR)
    return SAURIA_DEFAULT_CONTENT_DIR;
#else
    return "content";
#endif
}

std::string BehaviorTree::AssetPath(std::string_view name) {
    const bool isPath = name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
                        name.ends_with(".json");
    if (isPath) return std::string(name);
    return ContentDir() + "/behaviour/" + std::string(name) + ".json";
}

bool BehaviorTree::Load(std::string_view assetOrPath) {
    // Replacing tree_ now would destroy the tree whose Tick is still running.
    if (ticking_) {
        LogError(Who() + ": cannot load a tree from inside its own tick");
        return false;
    }
    const std::string path = AssetPath(assetOrPath);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        StopTree();
        tree_.reset();
        behaviorEnabled_ = false;
        status_ = bt::TreeStatus::Inactive;
        LogError(Who() + ": cannot read behaviour tree '" + path + "'; the behaviour stays disabled");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadFromString(text.str(), path);
}

bool BehaviorTree::LoadFromString(std::string_view json, std::string_view source) {
    if (ticking_) {
        LogError(Who() + ": cannot load a tree from inside its own tick");
        return false;
    }
    // Stopped before it is destroyed, so running tasks can end while their tree still exists. The
    // old tree goes before parsing, so a bad text does not leave it in place.
    StopTree();
    tree_.reset();
    behaviorEnabled_ = false;
    status_ = bt::TreeStatus::Inactive;
    std::string error;
    tree_ = bt::TreeLoader::Parse(json, source, *this, error);
    if (!tree_) {
        LogError(Who() + ": behaviour tree not loaded: " + error + "; the behaviour stays disabled");
        return false;
    }
    // On an inactive component the tree is just kept; OnEnable starts it later.
    if (startWhenEnabled && isActiveAndEnabled()) EnableBehavior();
    return true;
}

void BehaviorTree::EnableBehavior() {
    if (!tree_) {
        LogWarning(Who() + ": no tree loaded; the behaviour stays disabled");
        return;
    }
    // An enable later in the same tick cancels a disable that a task asked for earlier in it.
    disableAfterTick_ = false;
    if (behaviorEnabled_) return;
    behaviorEnabled_ = true;
    status_ = bt::TreeStatus::Running;
}

void BehaviorTree::DisableBehavior() {
    if (ticking_) {
        // A task asked for it: finish the tick first so that no task runs on a stopped tree.
        disableAfterTick_ = true;
        return;
    }
    StopTree();
    behaviorEnabled_ = false;
    status_ = bt::TreeStatus::Inactive;
}

void BehaviorTree::StopTree() {
    if (!tree_) return;
    // Catching here lets callers such as DisableBehavior go on to reset their flags after a task
    // throws.
    try {
        tree_->Stop();
    } catch (const std::exception& e) {
        LogError(Who() + ": a task threw while stopping: " + e.what());
    }
}

void BehaviorTree::SendEvent(std::string_view eventName) {
    if (!tree_ || !behaviorEnabled_) return;
    try {
        tree_->SendEvent(eventName);
    } catch (const std::exception& e) {
        LogError(Who() + ": a task threw on event '" + std::string(eventName) + "': " + e.what());
    }
}

void BehaviorTree::Awake() {
    if (!asset.empty() && !tree_) Load(asset);
}

void BehaviorTree::OnEnable() {
    if (startWhenEnabled && tree_) EnableBehavior();
}

// If a task's action leads here during the tick, the stop is deferred like any other disable.
void BehaviorTree::OnDisable() { DisableBehavior(); }

void BehaviorTree::Update() {
    if (!behaviorEnabled_ || !tree_) return;
    ticking_ = true;
    bool threw = false;
    try {
        const bt::TaskStatus s = tree_->Tick();
        if (s == bt::TaskStatus::Running) {
            status_ = bt::TreeStatus::Running;
        } else {
            status_ = s == bt::TaskStatus::Success ? bt::TreeStatus::Success : bt::TreeStatus::Failure;
            // With restartWhenComplete the behaviour stays enabled and the next Update ticks
            // again; until then status_ shows the result of the finished run.
            if (!restartWhenComplete) behaviorEnabled_ = false;
        }
    } catch (const std::exception& e) {
        LogError(Who() + ": a task threw, the behaviour is disabled: " + e.what());
        threw = true;
    }
    // Must be cleared before the DisableBehavior calls below, which would otherwise just postpone
    // themselves again.
    ticking_ = false;
    if (threw) {
        DisableBehavior();
        // Set after DisableBehavior, which leaves Inactive, so that a throw shows as Failure.
        status_ = bt::TreeStatus::Failure;
    } else if (disableAfterTick_) {
        disableAfterTick_ = false;
        // Also overrides a result from this same tick: a tree that succeeded while asking to be
        // disabled ends as Inactive.
        DisableBehavior();
    }
}

}  // namespace engine
