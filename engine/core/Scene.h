#pragma once
// Scenes: registered builders, loaded singly or additively, at once or over frames.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// Names one loaded (or once loaded) scene by handle.
struct Scene {
    int handle = -1;
    std::string name;
    bool IsValid() const { return handle >= 0; }
    bool isLoaded() const;
    bool operator==(const Scene& o) const { return handle == o.handle; }
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    // The builder creates the scene's objects with GameObject::Create / Instantiate.
    static void RegisterScene(std::string name, Builder builder);
    static bool HasScene(std::string_view name);

    // Takes effect at the end of the current frame (at once outside a frame).
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Progress climbs to 0.9 over a few frames; activation waits for allowSceneActivation.
    static AsyncOperationPtr LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperationPtr UnloadSceneAsync(std::string_view name);

    static Scene GetActiveScene();
    static bool SetActiveScene(const Scene& scene);
    static Scene GetSceneByName(std::string_view name);
    static bool IsSceneLoaded(std::string_view name);
    // Loaded scenes, without the keep-alive one.
    static std::vector<Scene> LoadedScenes();
    static int sceneCount() { return static_cast<int>(LoadedScenes().size()); }

    using LoadedListener = std::function<void(Scene, LoadSceneMode)>;
    // Called after the scene's objects are awake and enabled, before their Start.
    static int AddSceneLoadedListener(LoadedListener fn);
    static void RemoveSceneLoadedListener(int id);
    using UnloadedListener = std::function<void(Scene)>;
    static int AddSceneUnloadedListener(UnloadedListener fn);
    static void RemoveSceneUnloadedListener(int id);

    // Frames an asynchronous load takes to reach 0.9.
    static void SetAsyncLoadFrames(int frames);
    static void ClearRegistry();
};

}  // namespace engine
