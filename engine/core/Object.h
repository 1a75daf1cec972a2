#pragma once
// Base of everything the runtime owns, and the weak handle that points at it.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

namespace detail {
// Shared between an object and every handle to it; cleared when the object is destroyed.
struct Life {
    bool alive = true;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<detail::Life>& LifeToken() const { return life_; }
    // False once destruction has taken effect (not merely been asked for).
    bool IsAlive() const { return life_->alive; }
    std::uint64_t InstanceId() const { return id_; }

    // Changes whenever an object dies: a list of handles that was checked at one
    // count has no null handle while the count stays.
    static std::uint64_t Deaths() { return deaths_; }

protected:
    void MarkDead();

private:
    std::shared_ptr<detail::Life> life_;
    std::uint64_t id_;
    static inline std::uint64_t deaths_ = 0;
};

// Weak handle: reads as null once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->LifeToken();
    }
    Ref(T& p) : Ref(&p) {}
    // Kept by hand: clang-format 14 glues a constructor to its requires clause.
    // clang-format off
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : Ref(o.Get()) {}
    // clang-format on

    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    std::shared_ptr<detail::Life> life_;
    T* ptr_ = nullptr;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace engine
