#ifndef XMLFACTORY_TREE_H_
#define XMLFACTORY_TREE_H_

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/tree_ids.h>
#include <xmlfactory/place.h>

namespace xmlfactory {

namespace detail {
struct TreeAccess;
}  // namespace detail

/// The tree of a build, with its products by id: it owns the root, and with
/// it the whole tree, and its index points into that tree. The index goes
/// when the tree goes, or when the root is released.
template <class Product>
class Tree {
 public:
  /// Makes an empty tree.
  Tree() = default;

  /// Returns the root, or null for an empty tree.
  Product* root() noexcept { return root_.get(); }
  /// Returns the root of a `const` tree, or null for an empty tree.
  const Product* root() const noexcept { return root_.get(); }

  /// Gives up the root, and forgets the ids, which would outlive nothing
  /// that keeps them valid.
  std::unique_ptr<Product> release() noexcept {
    ids_.clear();
    return std::move(root_);
  }

  /// Returns whether an element of the tree has the id `id`.
  bool contains(std::u16string_view id) const {
    return ids_.find(id) != nullptr;
  }

  /// Returns the product whose element has the id `id`, as a `T`.
  /// @throws CreateError of kind `kUnknownId` when no element has it, or
  ///   `kWrongType` when its product is not a `T`; never returns null.
  template <class T>
  T& get(std::u16string_view id) {
    return *typed<T>(entry(id), id);
  }
  /// Returns the product whose element has the id `id`, as a `const T`,
  /// as `get` does.
  template <class T>
  const T& get(std::u16string_view id) const {
    return *typed<T>(entry(id), id);
  }

  /// Returns the product whose element has the id `id`, as a `T`, or null
  /// when no element has it or its product is not a `T`.
  template <class T>
  T* find(std::u16string_view id) noexcept {
    const detail::IdEntry* found = ids_.find(id);
    if (found == nullptr) return nullptr;
    return dynamic_cast<T*>(static_cast<Product*>(found->product));
  }
  /// Returns the product whose element has the id `id`, as a `const T`, or
  /// null, as `find` does.
  template <class T>
  const T* find(std::u16string_view id) const noexcept {
    return const_cast<Tree&>(*this).template find<T>(id);
  }

  /// Returns where the element with the id `id` is.
  /// @throws CreateError of kind `kUnknownId` when no element has it.
  const Place& place(std::u16string_view id) const { return entry(id).place; }

  /// Returns the warnings of the build, in document order: at most the
  /// options' `maxWarnings`, as `FactoryUsingXml::warnings` has them.
  const std::vector<CreateError>& warnings() const noexcept {
    return warnings_;
  }

  /// Returns how many warnings of the build were past `maxWarnings`, and
  /// not kept.
  std::size_t warningsNotKept() const noexcept { return warningsNotKept_; }

 private:
  friend struct detail::TreeAccess;

  const detail::IdEntry& entry(std::u16string_view id) const {
    return ids_.at(id);
  }

  template <class T>
  static T* typed(const detail::IdEntry& entry, std::u16string_view id) {
    T* product = dynamic_cast<T*>(static_cast<Product*>(entry.product));
    if (product == nullptr) detail::wrongType(id);
    return product;
  }

  // The root goes last, after the index that points into its tree, whose
  // products it holds erased from `Product*`.
  std::unique_ptr<Product> root_;
  detail::TreeIds ids_;
  std::vector<CreateError> warnings_;
  std::size_t warningsNotKept_ = 0;
};

namespace detail {

// Makes the tree of a build.
struct TreeAccess {
  template <class Product>
  static Tree<Product> make(std::unique_ptr<Product> root, TreeIds ids,
                            std::vector<CreateError> warnings = {},
                            std::size_t warningsNotKept = 0) {
    Tree<Product> tree;
    tree.root_ = std::move(root);
    tree.ids_ = std::move(ids);
    tree.warnings_ = std::move(warnings);
    tree.warningsNotKept_ = warningsNotKept;
    return tree;
  }
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_TREE_H_
