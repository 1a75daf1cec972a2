/*
 * Passes loads and releases to Assets, remembering only the newest handle for Release.
 */
#include "engine/assets/AssetReference.h"

#include "engine/assets/Assets.h"

namespace engine {

AssetHandle AssetReference::LoadAsync() {
    handle_ = Assets::LoadAsync(*this);
    return handle_;
}

bool AssetReference::Release() { return Assets::Release(handle_); }

}  // namespace engine
