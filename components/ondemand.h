#pragma once
// Members that most objects of a kind never use, kept out of the objects
// until they are: poles are canvases, and a document holds thousands of
// them, while only the canvas the operator edits with the mouse ever opens
// an in-place edit or hooks an event.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace rk {

// A value made on its first use through a non-const access. A const access
// to one never made reads a default value and makes nothing.
template <class T> class OnDemand {
public:
    OnDemand() = default;
    OnDemand(const OnDemand& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    OnDemand& operator=(const OnDemand& other) {
        if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    OnDemand(OnDemand&&) noexcept = default;
    OnDemand& operator=(OnDemand&&) noexcept = default;

    T& operator*() {
        if (!value_) value_ = std::make_unique<T>();
        return *value_;
    }
    const T& operator*() const { return value_ ? *value_ : Default(); }
    T* operator->() { return &**this; }
    const T* operator->() const { return &**this; }
    // Whether a non-const access has made the value.
    bool Made() const { return value_ != nullptr; }

private:
    static const T& Default() {
        static const T value;
        return value;
    }
    std::unique_ptr<T> value_;
};

template <class Signature> class CompactFunction;

// A std::function in one pointer: empty costs the pointer only. Assigned,
// tested and called as a std::function is.
template <class R, class... Args> class CompactFunction<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    CompactFunction() = default;
    CompactFunction(std::nullptr_t) {}
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, CompactFunction> && std::is_constructible_v<Function, F>)
        CompactFunction(F&& f) {
        *this = std::forward<F>(f);
    }
    CompactFunction(const CompactFunction& other)
        : function_(other.function_ ? std::make_unique<Function>(*other.function_) : nullptr) {}
    CompactFunction& operator=(const CompactFunction& other) {
        if (this != &other)
            function_ = other.function_ ? std::make_unique<Function>(*other.function_) : nullptr;
        return *this;
    }
    CompactFunction(CompactFunction&&) noexcept = default;
    CompactFunction& operator=(CompactFunction&&) noexcept = default;

    CompactFunction& operator=(std::nullptr_t) {
        function_.reset();
        return *this;
    }
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, CompactFunction> &&
             std::is_constructible_v<Function, F>) CompactFunction&
    operator=(F&& f) {
        Function function(std::forward<F>(f));
        function_ = function ? std::make_unique<Function>(std::move(function)) : nullptr;
        return *this;
    }

    explicit operator bool() const { return function_ != nullptr; }
    R operator()(Args... args) const {
        if (!function_) throw std::bad_function_call();
        return (*function_)(std::forward<Args>(args)...);
    }

private:
    std::unique_ptr<Function> function_;
};

} // namespace rk
