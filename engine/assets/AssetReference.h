#pragma once
// Names a registered asset by its key and remembers the handle of the last
// load started through it, so that a caller can reuse a load still held.
#include <string>

#include "engine/assets/AssetHandle.h"

namespace engine {

class AssetReference {
public:
    AssetReference() = default;
    AssetReference(std::string key) : key_(std::move(key)) {}
    AssetReference(const char* key) : key_(key ? key : "") {}

    const std::string& Key() const { return key_; }
    bool IsSet() const { return !key_.empty(); }

    // Starts a load (one more hold on the asset) and remembers its handle.
    AssetHandle LoadAsync();
    // The last load started through this reference; invalid once released.
    const AssetHandle& OperationHandle() const { return handle_; }
    // Releases the remembered handle; false (logged) when there is nothing to release.
    bool Release();

private:
    std::string key_;
    AssetHandle handle_;
};

}  // namespace engine
