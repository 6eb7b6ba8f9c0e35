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
    if constexpr (std::is_pointer_v<Kept> || std::is_member_pointer_v<Kept>) {
      if (call == nullptr) return;
    } else if constexpr (std::is_class_v<Kept> &&
                         std::is_constructible_v<bool, const Kept&> &&
                         !std::is_convertible_v<const Kept&, bool>) {
      // A callable that says whether it is empty, as std::function does.
      if (!static_cast<bool>(call)) return;
    }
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

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_UNIQUE_FUNCTION_H_
