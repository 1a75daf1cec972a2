#pragma once
// What a load of an asset hands back: the load itself (an AsyncOperation) and
// the handle that names it. Copies of a handle name the same load; releasing
// one copy releases them all.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Routine.h"

namespace engine {

// What a registered asset holds.
struct AssetData {
    std::string templateName;  // the template to Instantiate (item models); may be empty
    std::any payload;          // anything else the asset carries
};

// One load of one asset; completes with the asset's data or with an error.
class AssetLoad : public AsyncOperation {
public:
    AssetLoad(std::string key, std::uint64_t id) : key_(std::move(key)), id_(id) {}

    const std::string& key() const { return key_; }
    std::uint64_t id() const { return id_; }
    bool released() const { return released_; }
    // Null until the load has succeeded, and again once released.
    const AssetData* result() const { return hasResult_ && !released_ ? &result_ : nullptr; }

private:
    friend struct AssetsAccess;  // the loader
    std::string key_;
    std::uint64_t id_;
    bool released_ = false;
    bool hasResult_ = false;
    AssetData result_;
};

class AssetHandle {
public:
    AssetHandle() = default;
    explicit AssetHandle(std::shared_ptr<AssetLoad> load) : load_(std::move(load)) {}

    // From LoadAsync until Release (or a runtime reset). An empty handle is invalid.
    bool IsValid() const { return load_ && !load_->released(); }
    bool IsDone() const { return load_ && load_->isDone(); }
    bool Failed() const { return load_ && load_->failed(); }
    const std::string& Error() const;
    const std::string& Key() const;

    // The asset once loaded; null before, after a failure and after release.
    const AssetData* Result() const { return load_ ? load_->result() : nullptr; }
    // Empty when not loaded or when the asset names no template.
    const std::string& TemplateName() const;
    template <class T>
    const T* Payload() const {
        const AssetData* r = Result();
        return r ? std::any_cast<T>(&r->payload) : nullptr;
    }

    // Runs at once when already done.
    void OnCompleted(std::function<void(const AssetHandle&)> fn) const;
    // For co_await and for code that takes any operation.
    AsyncOperationPtr Operation() const { return load_; }
    const std::shared_ptr<AssetLoad>& Load() const { return load_; }

    friend bool operator==(const AssetHandle& a, const AssetHandle& b) { return a.load_ == b.load_; }

private:
    std::shared_ptr<AssetLoad> load_;
};

// co_await handle: resumes the frame after the load is done (also when it failed).
// The handle (the operand) keeps the load alive while it is awaited.
inline AsyncOperationAwaiter operator co_await(const AssetHandle& handle) {
    return AsyncOperationAwaiter{handle.Load().get()};
}

}  // namespace engine
