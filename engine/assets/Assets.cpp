/*
 * Loads registered assets through one process-wide state: the registry, the holds on assets, and
 * the loads waiting for their frame. LoadAsync records a hold and either finishes the load at once
 * or queues it; Tick, run in EarlyUpdate, hands due loads to Finish, which gives them a copy of
 * the registered data or an error. Release and ReleaseUnused take holds away, and an asset's
 * residency entry goes with its last hold. Register and LoadAsync install the frame system and
 * reset hook on first use.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

// The loader's way into AssetLoad.
struct AssetsAccess {
    static void MarkReleased(AssetLoad& load) { load.released_ = true; }
    static void SetResult(AssetLoad& load, const AssetData& data) {
        load.result_ = data;
        load.hasResult_ = true;
    }
};

namespace {

// The pointer is weak so that a hold does not keep its load alive; ReleaseUnused recognises a
// dropped handle by its expiry.
struct Hold {
    std::uint64_t loadId;
    std::weak_ptr<AssetLoad> load;
};

// What is held of one asset.
struct Residency {
    std::vector<Hold> holds;
    bool loaded = false;
};

// The strong pointer keeps a queued load alive even when the caller has dropped its handle, so
// ReleaseUnused cannot reclaim the hold before the load is finished.
struct Pending {
    std::shared_ptr<AssetLoad> load;
    long dueFrame;
};

struct LoaderState {
    std::map<std::string, AssetData, std::less<>> registry;
    std::set<std::string, std::less<>> failing;
    std::map<std::string, Residency, std::less<>> residency;
    std::vector<Pending> pending;
    // Every load still alive, so that a reset can mark old handles released.
    std::vector<std::weak_ptr<AssetLoad>> issued;
    int loadFrames = Assets::DefaultLoadFrames;
    // Neither a reset nor Clear restarts the ids, so an old load's id cannot match a newer hold on
    // the same key.
    std::uint64_t nextLoadId = 1;
    bool installed = false;
};

LoaderState& L() {
    static LoaderState state;
    return state;
}

void DropLoads() {
    auto& l = L();
    for (auto& weak : l.issued)
        if (auto load = weak.lock()) AssetsAccess::MarkReleased(*load);
    l.issued.clear();
    l.pending.clear();
    l.residency.clear();
}

void Tick();

void EnsureInstalled() {
    auto& l = L();
    if (l.installed) return;
    l.installed = true;
    Runtime::AddSystem(FramePhase::EarlyUpdate, "asset loader", Tick);
    Runtime::AddResetHook([] {
        DropLoads();
        L().failing.clear();
        L().loadFrames = Assets::DefaultLoadFrames;
    });
}

// Does nothing when the key or the id is no longer there, as when a failed load, whose hold Finish
// has already removed, is released later.
void RemoveHold(const std::string& key, std::uint64_t loadId) {
    auto& l = L();
    auto it = l.residency.find(key);
    if (it == l.residency.end()) return;
    std::erase_if(it->second.holds, [loadId](const Hold& h) { return h.loadId == loadId; });
    if (it->second.holds.empty()) {
        if (it->second.loaded) Log("Assets: '" + key + "' unloaded");
        l.residency.erase(it);
    }
}

void Finish(const std::shared_ptr<AssetLoad>& load) {
    auto& l = L();
    const std::string key = load->key();
    // Release leaves a queued load in pending, so it still arrives here on its due frame and
    // fails, which ends the wait of whoever awaits it. Its hold is already gone.
    if (load->released()) {
        load->Fail("'" + key + "' was released before it finished loading");
        return;
    }
    auto reg = l.registry.find(key);
    if (reg == l.registry.end() || l.failing.contains(key)) {
        std::string why =
            reg == l.registry.end() ? "unknown asset '" + key + "'" : "asset '" + key + "' failed to load";
        LogError("Assets: " + why);
        // The hold goes before Fail, so code that runs on the failure no longer finds it in
        // RefCount.
        RemoveHold(key, load->id());
        load->Fail(why);
        return;
    }
    auto res = l.residency.find(key);
    if (res != l.residency.end()) res->second.loaded = true;
    // The result is a copy, set before Complete so that callbacks can read it. Registering the key
    // again later does not change loads already finished.
    AssetsAccess::SetResult(*load, reg->second);
    load->Complete();
}

void Tick() {
    auto& l = L();
    if (l.pending.empty()) return;
    const long now = Time::FrameCount();
    std::vector<std::shared_ptr<AssetLoad>> due;
    for (auto& p : l.pending)
        if (now >= p.dueFrame) due.push_back(p.load);
    // Due loads leave pending before the first Finish, because a callback that calls LoadAsync
    // pushes to pending and could invalidate a loop over it.
    std::erase_if(l.pending, [now](const Pending& p) { return now >= p.dueFrame; });
    // Completion callbacks may load or release; the lists above are settled by now.
    for (auto& load : due) Finish(load);
}

}  // namespace

void Assets::Register(std::string key, AssetData data) {
    EnsureInstalled();
    if (key.empty()) {
        LogError("Assets: an asset needs a key; registration refused");
        return;
    }
    L().registry[std::move(key)] = std::move(data);
}

void Assets::RegisterTemplate(std::string key, std::string templateName) {
    Register(std::move(key), AssetData{std::move(templateName), {}});
}

bool Assets::IsRegistered(std::string_view key) { return L().registry.find(key) != L().registry.end(); }

AssetHandle Assets::LoadAsync(const AssetReference& ref) {
    EnsureInstalled();
    auto& l = L();
    auto load = std::make_shared<AssetLoad>(ref.Key(), l.nextLoadId++);
    // Prunes loads nobody owns any more; otherwise the list would grow with each load until a
    // reset.
    std::erase_if(l.issued, [](const std::weak_ptr<AssetLoad>& w) { return w.expired(); });
    l.issued.push_back(load);
    auto res = l.residency.find(ref.Key());
    if (res == l.residency.end()) res = l.residency.emplace(ref.Key(), Residency{}).first;
    res->second.holds.push_back({load->id(), load});
    // The due frame is fixed here: a load started on frame 10 with 2 load frames is due on frame
    // 12, whatever SetLoadFrames is given afterwards.
    if (l.loadFrames == 0)
        Finish(load);
    else
        l.pending.push_back({load, Time::FrameCount() + l.loadFrames});
    return AssetHandle(load);
}

bool Assets::Release(const AssetHandle& handle) {
    const auto& load = handle.Load();
    if (!load) {
        LogWarning("Assets: release of an empty handle ignored");
        return false;
    }
    if (load->released()) {
        LogWarning("Assets: '" + load->key() + "' released twice; ignored");
        return false;
    }
    AssetsAccess::MarkReleased(*load);
    RemoveHold(load->key(), load->id());
    return true;
}

// Counts loads still in flight too, and dropped handles until ReleaseUnused runs. An unknown key
// also counts until its load fails.
int Assets::RefCount(const AssetReference& ref) {
    auto it = L().residency.find(ref.Key());
    return it == L().residency.end() ? 0 : static_cast<int>(it->second.holds.size());
}

bool Assets::IsLoaded(const AssetReference& ref) {
    auto it = L().residency.find(ref.Key());
    return it != L().residency.end() && it->second.loaded && !it->second.holds.empty();
}

// With two holds of which one has expired, the asset stays and adds nothing to the result. An
// entry that never finished loading is erased without being counted.
int Assets::ReleaseUnused() {
    auto& l = L();
    int unloaded = 0;
    for (auto it = l.residency.begin(); it != l.residency.end();) {
        auto& holds = it->second.holds;
        for (const Hold& h : holds)
            if (h.load.expired())
                LogWarning("Assets: a handle of '" + it->first + "' was dropped without Release; hold reclaimed");
        std::erase_if(holds, [](const Hold& h) { return h.load.expired(); });
        if (holds.empty()) {
            if (it->second.loaded) {
                Log("Assets: '" + it->first + "' unloaded");
                ++unloaded;
            }
            it = l.residency.erase(it);
        } else {
            ++it;
        }
    }
    return unloaded;
}

void Assets::SetLoadFrames(int frames) { L().loadFrames = std::max(0, frames); }
int Assets::LoadFrames() { return L().loadFrames; }

// Finish reads the mark, so setting it after LoadAsync still fails a load that is queued, while
// one already completed keeps its result.
void Assets::SetFailing(std::string_view key, bool failing) {
    auto& f = L().failing;
    if (failing)
        f.emplace(key);
    else if (auto it = f.find(key); it != f.end())
        f.erase(it);
}

// The installed flag stays set, so later use does not add the frame system and the reset hook a
// second time.
void Assets::Clear() {
    DropLoads();
    L().registry.clear();
    L().failing.clear();
    L().loadFrames = DefaultLoadFrames;
}

}  // namespace engine
