#include "app/WindowLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace app {

std::unique_ptr<platform::Window> LoadWindow(std::string* error) {
    // Only the file beside our own executable: never a library search path, which the
    // environment could point elsewhere.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        *error = "cannot find the game's own folder (" + ec.message() + "); run it with --headless";
        return nullptr;
    }
    const std::filesystem::path module = self.parent_path() / platform::kWindowModuleFile;
    if (!std::filesystem::exists(module, ec)) {
        *error = "this build has no window (SDL2 was not found when it was built); run it with --headless";
        return nullptr;
    }
    // Kept loaded for the rest of the process: the window's code runs until exit.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        *error = "cannot load the window (" + std::string(why ? why : "unknown error") + "); run it with --headless";
        return nullptr;
    }
    auto make = reinterpret_cast<platform::MakeWindowFunction>(dlsym(handle, platform::kMakeWindowSymbol));
    if (!make) {
        *error = "the window module " + module.string() + " has no entry point; run it with --headless";
        return nullptr;
    }
    std::unique_ptr<platform::Window> window;
    make(&window);
    return window;
}

}  // namespace app
