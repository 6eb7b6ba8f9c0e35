#ifndef XMLFACTORY_DETAIL_UNIQUE_FUNCTION_H_
#define XMLFACTORY_DETAIL_UNIQUE_FUNCTION_H_

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace xmlfactory {
namespace detail {

template <class Signature>
class UniqueFunction;

// Whether `Call` wraps a callable that may be missing, as `std::function`
// does: it tells the type of what it holds, and whether it holds any.
template <class Call, class = void>
struct IsFunctionWrapper : std::false_type {};
template <class Call>
struct IsFunctionWrapper<
    Call, std::void_t<decltype(std::declval<const Call&>().target_type()),
                      decltype(static_cast<bool>(std::declval<const Call&>()))>>
    : std::true_type {};

// Whether `call` is a callable that holds nothing: a null pointer to a
// function, or an empty `std::function`.
template <class Call>
bool isEmptyCallable(const Call& call) noexcept {
  if constexpr (std::is_pointer_v<Call>) {
    return call == nullptr;
  } else if constexpr (IsFunctionWrapper<Call>::value) {
    return !static_cast<bool>(call);
  } else {
    return false;
  }
}

// A callable of the signature `R(Args...)` that owns what it calls and is
// moved, never copied, so that it may hold what cannot be copied (a
// `std::unique_ptr` captured by move).
template <class R, class... Args>
class UniqueFunction<R(Args...)> {
 public:
  UniqueFunction() = default;
  // Holds nothing, as a null pointer does.
  UniqueFunction(std::nullptr_t) noexcept {}  // NOLINT: as std::function

  // Takes `call` over; an empty one (a null pointer to a function, an empty
  // `std::function`) leaves it holding nothing.
  template <class Call, class = std::enable_if_t<!std::is_same_v<
                            std::decay_t<Call>, UniqueFunction>>>
  UniqueFunction(Call&& call) {  // NOLINT: converts as std::function does
    using Kept = std::decay_t<Call>;
    if (isEmptyCallable(call)) return;
    held_ = std::make_unique<Held<Kept>>(std::forward<Call>(call));
  }

  // Returns whether it holds a callable.
  explicit operator bool() const noexcept { return held_ != nullptr; }

  // Calls what it holds, which it must.
  R operator()(Args... args) const {
    return held_->call(std::forward<Args>(args)...);
  }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual R call(Args... args) = 0;
  };
  template <class Call>
  struct Held final : Base {
    explicit Held(Call&& held) : call_(std::move(held)) {}
    explicit Held(const Call& held) : call_(held) {}
    R call(Args... args) override { return call_(std::forward<Args>(args)...); }
    Call call_;
  };

  std::unique_ptr<Base> held_;
};

template <class Signature>
class FunctionRef;

// A callable of the signature `R(Args...)` that refers to another, which
// must outlive it: how a caller hands code to a function that is no
// template.
template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class Call, class = std::enable_if_t<
                            !std::is_same_v<std::decay_t<Call>, FunctionRef>>>
  FunctionRef(const Call& call) noexcept  // NOLINT: converts as a callable
      : target_(&call), call_(&callAs<Call>) {}

  // Calls what it refers to.
  R operator()(Args... args) const {
    return call_(target_, std::forward<Args>(args)...);
  }

 private:
  template <class Call>
  static R callAs(const void* target, Args... args) {
    return (*static_cast<const Call*>(target))(std::forward<Args>(args)...);
  }

  const void* target_;
  R (*call_)(const void*, Args...);
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_UNIQUE_FUNCTION_H_
