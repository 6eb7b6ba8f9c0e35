#ifndef XMLFACTORY_BUILD_PRODUCT_STACK_H_
#define XMLFACTORY_BUILD_PRODUCT_STACK_H_

#include <cstddef>
#include <utility>
#include <vector>

#include <xmlfactory/detail/owned_product.h>

namespace xmlfactory {
namespace detail {

// The products of the elements that have started and not yet ended,
// outermost first. It owns them, and none owns another: a product goes to
// its parent only when it leaves the stack. Whatever it still holds is
// deleted innermost first, as unwinding would, so that a product that
// reads its parent in its destructor finds it alive. Products are held
// erased, as the build holds them.
class ProductStack {
 public:
  ProductStack() = default;
  ProductStack(const ProductStack&) = delete;
  ProductStack& operator=(const ProductStack&) = delete;
  ~ProductStack() { clear(); }

  bool empty() const noexcept { return products_.empty(); }
  std::size_t size() const noexcept { return products_.size(); }

  // The innermost product, or null when there is none.
  void* top() const noexcept {
    return products_.empty() ? nullptr : products_.back().get();
  }

  // Takes `product` over; when there is no room for it, it is deleted.
  void push(OwnedProduct product) { products_.push_back(std::move(product)); }

  // Hands the innermost product over.
  OwnedProduct pop() noexcept {
    OwnedProduct product = std::move(products_.back());
    products_.pop_back();
    return product;
  }

  // Deletes every product, innermost first.
  void clear() noexcept {
    while (!products_.empty()) products_.pop_back();
  }

 private:
  std::vector<OwnedProduct> products_;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_BUILD_PRODUCT_STACK_H_
