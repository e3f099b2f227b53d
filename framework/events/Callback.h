#pragma once

#include <functional>
#include <type_traits>

namespace Quarnix {

/// A bound pair (target object, method) that an event calls: a target pointer and a plain
/// function pointer, two words, never on the heap. Two callbacks are equal when both the target
/// and the method are the same, so the handler an object subscribed can be removed later by
/// binding it again.
///
///     Events::Reset = Events::Reset + Callback<>::Bind<&GameManager::OnReset>(this);
///     Events::CoinPickUp += Callback<Quarnix::Core::Base*>::Bind<&CoinsManager::OnCoinPickUp>(this);
///     Events::ApplicationPaused += Callback<>::Bind<&TweenManager::OnApplicationPaused>();
template <typename... Args>
class Callback {
public:
    /// An empty callback: calls nothing; an event refuses to take it.
    constexpr Callback() = default;

    /// Binds `Method` to `target`. `Method` is a member function of T (or of a base of T), or a
    /// free function taking T* first; whatever it returns is dropped. A null target gives an
    /// empty callback.
    template <auto Method, typename T>
    requires std::is_invocable_v<decltype(Method), T*, Args...>
    static Callback Bind(T* target) {
        if (target == nullptr) return Callback();
        using Owner = typename BoundClass<decltype(Method), T>::type;
        Owner* owner = target;
        return Callback(const_cast<void*>(static_cast<const void*>(owner)), &InvokeOn<Method, Owner>);
    }

    /// Binds a class-level (static) or free function, for holders with no instance.
    template <auto Function>
    requires std::is_invocable_v<decltype(Function), Args...>
    static Callback Bind() { return Callback(nullptr, &InvokeFree<Function>); }

    /// Calls the bound method. Calling an empty callback is a programming error.
    void operator()(Args... args) const { thunk(target, args...); }
    /// True when nothing is bound.
    bool IsEmpty() const { return thunk == nullptr; }
    /// Same target and same method.
    bool operator==(const Callback&) const = default;

private:
    using Thunk = void (*)(void*, Args...);

    // A member is bound on the class that declares it, so binding the same handler through a
    // derived pointer and through a base pointer gives equal callbacks.
    template <typename M, typename T>
    struct BoundClass {
        using type = T;
    };
    template <typename R, typename C, typename T>
    struct BoundClass<R C::*, T> {
        using type = std::conditional_t<std::is_const_v<T>, const C, C>;
    };

    constexpr Callback(void* target_, Thunk thunk_) : target(target_), thunk(thunk_) {}

    // One thunk exists per (class, method), so comparing thunks compares methods.
    template <auto Method, typename T>
    static void InvokeOn(void* object, Args... args) {
        std::invoke(Method, static_cast<T*>(object), args...);
    }

    template <auto Function>
    static void InvokeFree(void*, Args... args) {
        std::invoke(Function, args...);
    }

    void* target = nullptr;
    Thunk thunk = nullptr;
};

}  // namespace Quarnix
