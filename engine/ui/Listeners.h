#pragma once
// A list of callbacks (click, value changed, end of edit, tween completion).
// Safe to change while it runs: a listener may remove itself or others, add new
// ones (they run from the next call on) or have the list's owner destroyed.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

template <class... Args>
class Listeners {
public:
    using Callback = std::function<void(Args...)>;

    Listeners() = default;
    Listeners(const Listeners&) = delete;
    Listeners& operator=(const Listeners&) = delete;
    ~Listeners() { RemoveAllListeners(); }

    // Returns an id for RemoveListener.
    int AddListener(Callback fn) {
        if (!fn) return 0;
        auto e = std::make_shared<Entry>();
        e->id = nextId_++;
        e->fn = std::move(fn);
        entries_.push_back(e);
        return e->id;
    }
    void RemoveListener(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->removed = true;
                entries_.erase(it);
                return;
            }
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    int Count() const { return static_cast<int>(entries_.size()); }

    // Calls every listener present when the call began and not removed since.
    // A listener that throws is logged; the others still run.
    void Invoke(Args... args) {
        auto snapshot = entries_;  // `this` is not touched after this line
        for (auto& e : snapshot) {
            if (e->removed) continue;
            try {
                e->fn(args...);
            } catch (const std::exception& ex) {
                LogError(std::string("listener failed: ") + ex.what());
            } catch (...) {
                LogError("listener failed");
            }
        }
    }

private:
    struct Entry {
        int id = 0;
        bool removed = false;
        Callback fn;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
};

}  // namespace engine
