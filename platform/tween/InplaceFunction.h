#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Platform {

template <typename Signature, std::size_t Capacity>
class InplaceFunction;

/// A copyable callable stored inside the object itself, never on the heap: the tween engine keeps
/// getters, setters and callbacks in preallocated slots, so storing one must not allocate.
/// A callable larger than `Capacity` bytes fails to compile instead of silently allocating.
template <typename R, typename... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() noexcept = default;
    InplaceFunction(std::nullptr_t) noexcept {}

    /// Stores a copy of `f`. It must be copyable and fit in `Capacity` bytes (a lambda that
    /// captures a few pointers or handles fits).
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, InplaceFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
        InplaceFunction(F&& f) {
        using Stored = std::decay_t<F>;
        static_assert(sizeof(Stored) <= Capacity,
                      "The callable captures too much to be stored without allocating; capture less "
                      "(a pointer or a handle) or raise the capacity.");
        static_assert(alignof(Stored) <= alignof(std::max_align_t),
                      "The callable needs a stricter alignment than the inline storage gives.");
        static_assert(std::is_copy_constructible_v<Stored>, "The callable must be copyable.");
        ::new (static_cast<void*>(storage)) Stored(std::forward<F>(f));
        ops = &OpsFor<Stored>::table;
    }

    InplaceFunction(const InplaceFunction& other) { CopyFrom(other); }
    InplaceFunction(InplaceFunction&& other) noexcept { MoveFrom(other); }
    InplaceFunction& operator=(const InplaceFunction& other) {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    ~InplaceFunction() { Reset(); }

    /// Calls the stored callable; throws std::bad_function_call when empty, like std::function.
    R operator()(Args... args) const {
        if (ops == nullptr) throw std::bad_function_call();
        return ops->invoke(const_cast<unsigned char*>(storage), std::forward<Args>(args)...);
    }
    explicit operator bool() const noexcept { return ops != nullptr; }
    /// Destroys the stored callable (and what it captured); the function is empty afterwards.
    void Reset() noexcept {
        if (ops != nullptr) {
            ops->destroy(storage);
            ops = nullptr;
        }
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*copy)(void* destination, const void* source);
        void (*move)(void* destination, void* source) noexcept;
        void (*destroy)(void*) noexcept;
    };

    template <typename Stored>
    struct OpsFor {
        static R Invoke(void* p, Args&&... args) {
            return std::invoke(*static_cast<Stored*>(p), std::forward<Args>(args)...);
        }
        static void Copy(void* destination, const void* source) {
            ::new (destination) Stored(*static_cast<const Stored*>(source));
        }
        static void Move(void* destination, void* source) noexcept {
            ::new (destination) Stored(std::move(*static_cast<Stored*>(source)));
            static_cast<Stored*>(source)->~Stored();
        }
        static void Destroy(void* p) noexcept { static_cast<Stored*>(p)->~Stored(); }
        static constexpr Ops table{&Invoke, &Copy, &Move, &Destroy};
    };

    void CopyFrom(const InplaceFunction& other) {
        if (other.ops != nullptr) {
            other.ops->copy(storage, other.storage);
            ops = other.ops;
        }
    }
    void MoveFrom(InplaceFunction& other) noexcept {
        if (other.ops != nullptr) {
            other.ops->move(storage, other.storage);
            ops = other.ops;
            other.ops = nullptr;
        }
    }

    alignas(std::max_align_t) unsigned char storage[Capacity];
    const Ops* ops = nullptr;
};

}  // namespace Platform
