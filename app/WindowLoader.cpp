#include "app/WindowLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "engine/ui/TextMeasure.h"

namespace app {
namespace {

// The window module beside our own executable, kept loaded for the rest of the process
// (its code runs until exit); null with *error.
void* OpenModule(std::string* error) {
    static void* handle = nullptr;
    if (handle) return handle;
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
    handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        *error = "cannot load the window (" + std::string(why ? why : "unknown error") + "); run it with --headless";
        return nullptr;
    }
    return handle;
}

template <class F>
F Entry(const char* symbol, std::string* error) {
    void* handle = OpenModule(error);
    if (!handle) return nullptr;
    auto f = reinterpret_cast<F>(dlsym(handle, symbol));
    if (!f) *error = std::string("the window module has no entry point ") + symbol + "; run it with --headless";
    return f;
}

}  // namespace

std::unique_ptr<platform::Window> LoadWindow(std::string* error) {
    auto make = Entry<platform::MakeWindowFunction>(platform::kMakeWindowSymbol, error);
    if (!make) return nullptr;
    std::unique_ptr<platform::Window> window;
    make(&window);
    return window;
}

std::unique_ptr<engine::TextMeasure> LoadTextMeasure(const std::string& contentDir, std::string* error) {
    auto make = Entry<platform::MakeTextMeasureFunction>(platform::kMakeTextMeasureSymbol, error);
    if (!make) return nullptr;
    std::unique_ptr<engine::TextMeasure> measure;
    make(&contentDir, &measure, error);
    return measure;
}

}  // namespace app
