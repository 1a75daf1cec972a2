#pragma once
// Internal: the live controls of one kind, in the order they woke up, so that
// scripts and lookups by name need not walk every object.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine::detail {

template <class T>
class ControlRegistry {
public:
    static void Add(T& control) { List().push_back(Ref<T>(&control)); }

    static std::vector<T*> All() {
        Prune();
        std::vector<T*> out;
        for (auto& r : List()) out.push_back(r.Get());
        return out;
    }

    // Enabled, on an active object, not being destroyed.
    static T* Find(std::string_view name) {
        Prune();
        for (auto& r : List())
            if (r->isActiveAndEnabled() && r->name() == name) return r.Get();
        return nullptr;
    }

private:
    struct Controls {
        std::vector<Ref<T>> list;
        std::uint64_t prunedAt = ~std::uint64_t{0};  // Object::Deaths() when last pruned
    };
    static Controls& R() {
        static Controls controls;
        return controls;
    }
    static std::vector<Ref<T>>& List() { return R().list; }
    // Only after a death can a handle have gone null.
    static void Prune() {
        auto& r = R();
        if (r.prunedAt == Object::Deaths()) return;
        std::erase_if(r.list, [](const Ref<T>& ref) { return !ref; });
        r.prunedAt = Object::Deaths();
    }
};

}  // namespace engine::detail
