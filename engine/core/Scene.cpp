/*
 * Keeps a registry of named builder functions and turns load and unload requests into object
 * trees. Loading runs the builder while buildingScene holds the new handle, then activates the
 * finished roots, then notifies listeners. Requests other than a plain LoadScene outside a frame
 * wait in the shared State until ProcessSceneQueue takes them at the end of a frame, unloads
 * before loads. Handle 0 is the keep-alive scene, which unloading, name lookup and the choice of
 * active scene pass over.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/RuntimeState.h"

namespace engine {

namespace {

// Built on first use, so registration from another unit's static initialiser works. The
// transparent comparator lets find take a string_view directly.
std::map<std::string, SceneManager::Builder, std::less<>>& Registry() {
    static std::map<std::string, SceneManager::Builder, std::less<>> r;
    return r;
}

}  // namespace

namespace detail {

// The pointer aims into the scenes vector, so adding or erasing a record invalidates it.
SceneRecord* FindScene(int handle) {
    for (auto& r : S().scenes)
        if (r.handle == handle) return &r;
    return nullptr;
}

// On a fresh state this adds records 0 and 1, makes 1 active and returns 1; later calls return the
// active handle unchanged.
int EnsureDefaultScene() {
    auto& s = S();
    if (s.scenes.empty()) s.scenes.push_back({0, "DontDestroyOnLoad", true});
    if (s.activeScene < 0) {
        int h = s.nextSceneHandle++;
        s.scenes.push_back({h, "Untitled", true});
        s.activeScene = h;
    }
    return s.activeScene;
}

namespace {

// By handle: destruction handlers may add scene records.
void UnloadRecord(int handle) {
    auto& s = S();
    std::vector<GameObject*> roots;
    for (GameObject* go : Runtime::ObjectsOfScene(handle))
        if (!go->transform().parent()) roots.push_back(go);
    Runtime::DestroyImmediately(roots);
    SceneRecord* rec = FindScene(handle);
    if (!rec) return;
    rec->loaded = false;
    Scene scene{rec->handle, rec->name};
    if (s.activeScene == handle) {
        // The first remaining loaded scene takes over; this record is already marked unloaded, so
        // it cannot be picked again. With none left the value stays -1.
        s.activeScene = -1;
        for (auto& r : s.scenes)
            if (r.loaded && r.handle != 0) {
                s.activeScene = r.handle;
                break;
            }
    }
    // Iterates a copy, so a listener may add or remove listeners, itself included, during the
    // pass.
    auto listeners = s.unloadedListeners;
    for (auto& [id, fn] : listeners) fn(scene);
}

void PerformLoad(const std::string& name, LoadSceneMode mode, const AsyncOperationPtr& op) {
    auto& s = S();
    auto it = Registry().find(name);
    // Checked before anything is unloaded: an unknown name leaves the current scenes as they were.
    if (it == Registry().end()) {
        LogError("LoadScene: no scene named \"" + name + "\"");
        if (op) op->Fail("no such scene");
        return;
    }
    if (s.scenes.empty()) s.scenes.push_back({0, "DontDestroyOnLoad", true});
    if (mode == LoadSceneMode::Single) {
        // Handles are gathered first because UnloadRecord runs game code that can change the
        // scenes vector under the loop.
        std::vector<int> handles;
        for (auto& rec : s.scenes)
            if (rec.loaded && rec.handle != 0) handles.push_back(rec.handle);
        for (int h : handles) UnloadRecord(h);
        std::erase_if(s.scenes, [](const SceneRecord& r) { return !r.loaded; });
    }
    int handle = s.nextSceneHandle++;
    s.scenes.push_back({handle, name, true});
    if (mode == LoadSceneMode::Single || s.activeScene < 0) s.activeScene = handle;

    s.buildingScene = handle;
    // A copy, so the builder may replace its own registry entry while it runs.
    auto builder = it->second;
    builder();
    s.buildingScene = -1;
    std::vector<GameObject*> roots;
    for (GameObject* go : Runtime::ObjectsOfScene(handle))
        if (!go->transform().parent()) roots.push_back(go);
    // Awake runs only here, once the builder has returned, so it can find objects built after its
    // own.
    for (GameObject* root : roots) Runtime::ActivateTree(*root);

    Scene scene{handle, name};
    auto listeners = s.loadedListeners;
    for (auto& [id, fn] : listeners) fn(scene, mode);
    // Completed last: when the operation reads done, the scene is active and its listeners have
    // run.
    if (op) op->Complete();
}

}  // namespace

void ProcessSceneQueue() {
    auto& s = S();
    // Unloads first, in request order.
    auto unloads = std::move(s.unloads);
    // Requests made by handlers during the loop land in this emptied list and wait for the next
    // call.
    s.unloads.clear();
    for (auto& u : unloads) {
        int handle = -1;
        for (auto& r : s.scenes)
            if (r.loaded && r.handle != 0 && r.name == u.name) {
                handle = r.handle;
                break;
            }
        if (handle < 0) {
            LogWarning("UnloadScene: \"" + u.name + "\" is not loaded");
            if (u.op) u.op->Fail("not loaded");
            continue;
        }
        UnloadRecord(handle);
        std::erase_if(s.scenes, [](const SceneRecord& r) { return !r.loaded; });
        if (u.op) u.op->Complete();
    }
    // Loads one after another; an asynchronous one holds the queue until activated.
    while (!s.loads.empty()) {
        PendingLoad& head = s.loads.front();
        if (head.op) {
            if (head.framesLeft > 0) {
                head.framesLeft--;
                float total = static_cast<float>(std::max(1, s.asyncLoadFrames));
                // With 5 frames the passes report 0.18, 0.36, 0.54 and 0.72; the fifth reaches 0.9
                // and goes on to activation in the same pass.
                head.op->SetProgress(0.9f * (1.0f - static_cast<float>(head.framesLeft) / total));
                if (head.framesLeft > 0) break;
            }
            head.op->SetProgress(0.9f);
            // A held load stays at 0.9 and also blocks every load queued behind it, plain ones
            // included.
            if (!head.op->allowSceneActivation) break;
        }
        // Taken off the queue before it runs, since the build may queue more loads. After a plain
        // load, those are handled by this same loop.
        PendingLoad load = std::move(head);
        s.loads.pop_front();
        PerformLoad(load.name, load.mode, load.op);
        if (load.op) break;  // one activation per frame
    }
}

}  // namespace detail

using detail::S;

bool Scene::isLoaded() const {
    auto* r = detail::FindScene(handle);
    return r && r->loaded;
}

void SceneManager::RegisterScene(std::string name, Builder builder) {
    Registry()[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) { return Registry().find(name) != Registry().end(); }

void SceneManager::ClearRegistry() { Registry().clear(); }

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    auto& s = S();
    // Inside a frame the load must wait, as a Single load destroys objects whose hooks may still
    // be running.
    if (!s.inFrame) {
        detail::PerformLoad(std::string(name), mode, nullptr);
        return;
    }
    s.loads.push_back({std::string(name), mode, nullptr, 0});
}

AsyncOperationPtr SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto& s = S();
    auto op = std::make_shared<AsyncOperation>();
    if (!HasScene(name)) {
        LogError("LoadSceneAsync: no scene named \"" + std::string(name) + "\"");
        op->Fail("no such scene");
        return op;
    }
    s.loads.push_back({std::string(name), mode, op, std::max(1, s.asyncLoadFrames)});
    return op;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    // The name is not checked here; an unknown one fails the operation when the queue is
    // processed.
    S().unloads.push_back({std::string(name), op});
    return op;
}

Scene SceneManager::GetActiveScene() {
    auto* r = detail::FindScene(S().activeScene);
    return r ? Scene{r->handle, r->name} : Scene{};
}

bool SceneManager::SetActiveScene(const Scene& scene) {
    auto* r = detail::FindScene(scene.handle);
    if (!r || !r->loaded || r->handle == 0) return false;
    S().activeScene = r->handle;
    return true;
}

Scene SceneManager::GetSceneByName(std::string_view name) {
    for (auto& r : S().scenes)
        if (r.loaded && r.handle != 0 && r.name == name) return {r.handle, r.name};
    return {};
}

bool SceneManager::IsSceneLoaded(std::string_view name) { return GetSceneByName(name).IsValid(); }

std::vector<Scene> SceneManager::LoadedScenes() {
    std::vector<Scene> out;
    for (auto& r : S().scenes)
        if (r.loaded && r.handle != 0) out.push_back({r.handle, r.name});
    return out;
}

int SceneManager::AddSceneLoadedListener(LoadedListener fn) {
    auto& s = S();
    // Both listener lists draw from one counter, so an id passed to the wrong remove function
    // matches nothing.
    int id = s.nextListenerId++;
    s.loadedListeners.emplace_back(id, std::move(fn));
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    std::erase_if(S().loadedListeners, [id](const auto& e) { return e.first == id; });
}

int SceneManager::AddSceneUnloadedListener(UnloadedListener fn) {
    auto& s = S();
    int id = s.nextListenerId++;
    s.unloadedListeners.emplace_back(id, std::move(fn));
    return id;
}

void SceneManager::RemoveSceneUnloadedListener(int id) {
    std::erase_if(S().unloadedListeners, [id](const auto& e) { return e.first == id; });
}

void SceneManager::SetAsyncLoadFrames(int frames) { S().asyncLoadFrames = std::max(1, frames); }

}  // namespace engine
