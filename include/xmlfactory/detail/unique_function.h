#ifndef XMLFACTORY_DETAIL_UNIQUE_FUNCTION_H_
#define XMLFACTORY_DETAIL_UNIQUE_FUNCTION_H_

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

  // Takes `call` over.
  template <class Call, class = std::enable_if_t<!std::is_same_v<
                            std::decay_t<Call>, UniqueFunction>>>
  UniqueFunction(Call&& call)  // NOLINT: converts as std::function does
      : held_(std::make_unique<Held<std::decay_t<Call>>>(
            std::forward<Call>(call))) {}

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
