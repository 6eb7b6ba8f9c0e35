#ifndef XMLFACTORY_INCLUDED_H_
#define XMLFACTORY_INCLUDED_H_

#include <memory>
#include <utility>

#include <xmlfactory/detail/include_fate.h>

namespace xmlfactory {

namespace detail {
struct IncludedAccess;
}  // namespace detail

/// The root of a document that `include` built, until the build adopts it.
/// `release()` alone takes the root, and adopts it: the document's ids then
/// count in the build's index. A handle that goes while it still holds the
/// root deletes it, and the build forgets the document's ids and references
/// with it.
template <class Product>
class Included {
 public:
  /// Takes the root over from `other`, which is left empty.
  Included(Included&&) noexcept = default;
  /// Drops the root held, then takes the root over from `other`.
  Included& operator=(Included&& other) noexcept {
    if (this == &other) return *this;
    drop();
    root_ = std::move(other.root_);
    fate_ = std::move(other.fate_);
    return *this;
  }
  Included(const Included&) = delete;
  Included& operator=(const Included&) = delete;
  ~Included() { drop(); }

  /// Hands the root over, and with it the document's ids to the build: the
  /// root must then stay in the tree (as a creator's product, or a child of
  /// one) while the build and its tree live, as every child with an id must.
  std::unique_ptr<Product> release() noexcept {
    if (root_ && fate_) fate_->state = detail::IncludeFate::State::kAdopted;
    return std::move(root_);
  }

  /// No conversion takes the root: it would adopt the root where a line
  /// such as `std::unique_ptr<P> p = include(href);` reads the document to
  /// drop it, leaving its ids to a deleted product. Call `release()`.
  operator std::unique_ptr<Product>() const = delete;

  /// Returns the root, or null once it is handed over.
  Product* get() const& noexcept { return root_.get(); }
  /// Not of a handle about to go, which deletes the root it holds.
  Product* get() const&& = delete;
  /// Returns the root; the handle must hold it.
  Product& operator*() const& noexcept { return *root_; }
  /// Not of a handle about to go, which deletes the root it holds.
  Product& operator*() const&& = delete;
  /// Returns the root, as `get()` does.
  Product* operator->() const noexcept { return root_.get(); }
  /// Returns whether the handle holds the root.
  explicit operator bool() const noexcept { return root_ != nullptr; }

 private:
  friend struct detail::IncludedAccess;
  Included(std::unique_ptr<Product> root,
           std::shared_ptr<detail::IncludeFate> fate) noexcept
      : root_(std::move(root)), fate_(std::move(fate)) {}

  void drop() noexcept {
    if (root_ && fate_) fate_->state = detail::IncludeFate::State::kDropped;
    root_.reset();
  }

  std::unique_ptr<Product> root_;
  std::shared_ptr<detail::IncludeFate> fate_;
};

namespace detail {

// What a creator returned, as the product it makes: a product converts as
// a `std::unique_ptr` does, and an include's handle hands its root over, as
// `release()` does, since the root then joins the tree.
template <class Product, class Made>
std::unique_ptr<Product> madeProduct(Made&& made) {
  std::unique_ptr<Product> product = std::forward<Made>(made);
  return product;
}
template <class Product>
std::unique_ptr<Product> madeProduct(Included<Product>&& made) noexcept {
  return made.release();
}

// Makes the handle of an include.
struct IncludedAccess {
  template <class Product>
  static Included<Product> make(std::unique_ptr<Product> root,
                                std::shared_ptr<IncludeFate> fate) noexcept {
    return Included<Product>(std::move(root), std::move(fate));
  }
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_INCLUDED_H_
