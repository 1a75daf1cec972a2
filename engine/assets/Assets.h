#pragma once
// The asset loader: registered assets loaded asynchronously by reference and
// held by reference counts.
//
// Each LoadAsync adds one hold on its asset and returns a new handle; Release
// of that handle removes the hold. An asset is loaded once the first of its
// loads completes and unloaded when its last hold goes. A load completes in the
// loader's frame system (EarlyUpdate) LoadFrames() frames after it started, or
// inside LoadAsync when LoadFrames() is 0; a failed load (unknown key, or one
// marked failing) completes with an error on the same schedule and holds
// nothing, so nothing ever waits forever. Releasing a failed handle is quiet;
// releasing a handle twice, or an empty one, is harmless and logged.
//
// Application::UnloadUnusedAssets() does not touch the loader: a held asset
// stays loaded through it. ReleaseUnused() reclaims the holds of handles that
// were dropped (every copy destroyed) without Release, and logs each one.
//
// A runtime reset drops every load and hold (loads in flight never complete:
// their owners are gone; old handles read as released), forgets the failing
// marks and restores the default frame count. Registrations stay, like templates.
#include <string>
#include <string_view>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/AssetReference.h"

namespace engine {

class Assets {
public:
    static constexpr int DefaultLoadFrames = 1;

    // A later registration under the same key replaces the earlier one.
    static void Register(std::string key, AssetData data);
    static void RegisterTemplate(std::string key, std::string templateName);
    static bool IsRegistered(std::string_view key);

    static AssetHandle LoadAsync(const AssetReference& ref);
    // False when the handle was empty or already released.
    static bool Release(const AssetHandle& handle);

    static int RefCount(const AssetReference& ref);
    // Loaded and held.
    static bool IsLoaded(const AssetReference& ref);
    // Returns how many assets were unloaded by the sweep.
    static int ReleaseUnused();

    // Test controls.
    static void SetLoadFrames(int frames);  // negative counts as 0
    static int LoadFrames();
    static void SetFailing(std::string_view key, bool failing);
    // Everything, registrations included.
    static void Clear();
};

}  // namespace engine
