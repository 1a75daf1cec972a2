#include "engine/assets/AssetHandle.h"

namespace engine {
namespace {
const std::string kEmpty;
}

const std::string& AssetHandle::Error() const { return load_ ? load_->error() : kEmpty; }
const std::string& AssetHandle::Key() const { return load_ ? load_->key() : kEmpty; }

const std::string& AssetHandle::TemplateName() const {
    const AssetData* r = Result();
    return r ? r->templateName : kEmpty;
}

void AssetHandle::OnCompleted(std::function<void(const AssetHandle&)> fn) const {
    if (!load_ || !fn) return;
    // Weak: a load that never completes (dropped by a reset) must not keep itself alive.
    std::weak_ptr<AssetLoad> weak = load_;
    load_->OnCompleted([weak, fn = std::move(fn)](AsyncOperation&) {
        if (auto load = weak.lock()) fn(AssetHandle(load));
    });
}

}  // namespace engine
