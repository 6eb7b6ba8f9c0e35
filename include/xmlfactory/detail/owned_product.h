#ifndef XMLFACTORY_DETAIL_OWNED_PRODUCT_H_
#define XMLFACTORY_DETAIL_OWNED_PRODUCT_H_

#include <memory>
#include <utility>

namespace xmlfactory {
namespace detail {

// The type `T` itself, where a template must not deduce it.
template <class T>
struct Exactly {
  using type = T;
};

// A product that the build owns, held without its type: its address,
// erased from a pointer to the factory's product type (never from one to a
// class derived from it, which may lie elsewhere), and the function that
// deletes it as that type. Moved, never copied.
class OwnedProduct {
 public:
  OwnedProduct() noexcept = default;
  OwnedProduct(OwnedProduct&& other) noexcept
      : address_(std::exchange(other.address_, nullptr)),
        delete_(other.delete_) {}
  OwnedProduct& operator=(OwnedProduct&& other) noexcept {
    if (this != &other) {
      reset();
      address_ = std::exchange(other.address_, nullptr);
      delete_ = other.delete_;
    }
    return *this;
  }
  OwnedProduct(const OwnedProduct&) = delete;
  OwnedProduct& operator=(const OwnedProduct&) = delete;
  ~OwnedProduct() { reset(); }

  // Takes over `product`, a `Product` (named, never deduced).
  template <class Product>
  static OwnedProduct of(
      typename Exactly<std::unique_ptr<Product>>::type product) noexcept {
    OwnedProduct owned;
    owned.delete_ = &deleteAs<Product>;
    owned.address_ = product.release();
    return owned;
  }

  // The product's erased address, or null.
  void* get() const noexcept { return address_; }
  explicit operator bool() const noexcept { return address_ != nullptr; }

  // Hands the product over, as its erased address.
  void* release() noexcept { return std::exchange(address_, nullptr); }

  // Deletes the product held, if any.
  void reset() noexcept {
    if (address_ != nullptr) delete_(std::exchange(address_, nullptr));
  }

 private:
  template <class Product>
  static void deleteAs(void* address) {
    delete static_cast<Product*>(address);
  }

  void* address_ = nullptr;
  void (*delete_)(void*) = nullptr;
};

// The product that `owned` holds, as the `Product` it was erased from.
template <class Product>
std::unique_ptr<Product> productOf(OwnedProduct owned) noexcept {
  return std::unique_ptr<Product>(static_cast<Product*>(owned.release()));
}

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_OWNED_PRODUCT_H_
