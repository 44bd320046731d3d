#pragma once
// Move-only type-erased callable kept in a fixed buffer inside the object, so pools of them never
// touch the heap. A callable that does not fit fails to compile instead of silently allocating.

#include <cassert>
#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace host {

template <typename Signature, std::size_t Capacity = 32>
class InlineFunction;

template <typename R, typename... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
    static constexpr std::size_t kAlign = alignof(void*);
    static_assert(Capacity > 0 && Capacity % kAlign == 0, "InlineFunction capacity must be a positive multiple of pointer alignment");

public:
    // Empty; calling it is not allowed.
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    // Stores a copy of `f` (a null function or member pointer leaves this empty).
    template <typename F, typename D = std::decay_t<F>>
        requires(!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>)
    InlineFunction(F&& f) {
        static_assert(sizeof(D) <= Capacity, "callable does not fit this InlineFunction: capture less");
        static_assert(alignof(D) <= kAlign, "callable is over-aligned for InlineFunction");
        static_assert(std::is_nothrow_move_constructible_v<D>, "InlineFunction callables must move without throwing");
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (f == nullptr) return;
        }
        ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
        invoke_ = &Invoke<D>;
        // Trivial callables move by copying bytes and need no destructor call.
        if constexpr (!std::is_trivially_copyable_v<D> || !std::is_trivially_destructible_v<D>)
            manage_ = &Manage<D>;
    }

    InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return invoke_ != nullptr; }

    // Calls the stored callable; must not be empty.
    R operator()(Args... args) const {
        assert(invoke_ && "calling an empty InlineFunction");
        return invoke_(storage_, std::forward<Args>(args)...);
    }

private:
    enum class Op { Move, Destroy };

    template <typename D>
    static R Invoke(void* self, Args... args) {
        return std::invoke(*std::launder(static_cast<D*>(self)), std::forward<Args>(args)...);
    }

    template <typename D>
    static void Manage(Op op, void* dst, void* src) noexcept {
        D* from = std::launder(static_cast<D*>(src));
        if (op == Op::Move) ::new (dst) D(std::move(*from));
        from->~D();
    }

    void TakeFrom(InlineFunction& other) noexcept {
        if (!other.invoke_) return;
        if (other.manage_)
            other.manage_(Op::Move, storage_, other.storage_);
        else
            std::memcpy(storage_, other.storage_, Capacity);
        invoke_ = other.invoke_;
        manage_ = other.manage_;
        other.invoke_ = nullptr;
        other.manage_ = nullptr;
    }

    void Reset() noexcept {
        if (manage_) manage_(Op::Destroy, nullptr, storage_);
        invoke_ = nullptr;
        manage_ = nullptr;
    }

    // Storage first, so small captures and the call pointer tend to share a cache line.
    alignas(kAlign) mutable unsigned char storage_[Capacity];
    R (*invoke_)(void*, Args...) = nullptr;
    void (*manage_)(Op, void* dst, void* src) noexcept = nullptr;  // null: trivially movable
};

}  // namespace host
