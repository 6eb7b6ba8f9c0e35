#ifndef XMLFACTORY_ELEMENT_OF_H_
#define XMLFACTORY_ELEMENT_OF_H_

#include <string_view>
#include <utility>

#include <xmlfactory/detail/builder.h>
#include <xmlfactory/detail/unique_function.h>
#include <xmlfactory/element.h>
#include <xmlfactory/included.h>

namespace xmlfactory {

namespace detail {
struct ElementOfAccess;

// The handle of an include of a build of `Product`s.
template <class Product>
Included<Product> includedOf(IncludedRoot included) noexcept {
  return IncludedAccess::make(productOf<Product>(std::move(included.root)),
                              std::move(included.fate));
}

}  // namespace detail

/// The element being made by a factory of `Product`s, as its creator
/// receives it: an `Element` that also reaches the build, to include another
/// document and to refer to a product by id. A view, valid while its
/// creator runs.
template <class Product>
class ElementOf : public Element {
 public:
  using Element::parent;
  /// Returns the product of the enclosing element, or null for the root.
  Product* parent() const { return Element::parent<Product>(); }

  /// Builds the document that `href` (a relative path, as the document
  /// writes it) names from the folder of the document being read, and
  /// returns its root, as `FactoryUsingXml::include` does.
  Included<Product> include(std::u16string_view href) const {
    return detail::includedOf<Product>(builder_->include(href));
  }

  /// Asks for the product whose element has the id `id`, as a `T`, which
  /// `use` is given once the whole document is read, as
  /// `FactoryUsingXml::refer` does. `use` may be move-only.
  template <class T, class Use>
  void refer(std::u16string_view id, Use use) const {
    builder_->refer(id, detail::wantedOf<T, Product>(std::move(use), false));
  }

  /// Asks for the product whose element has the id `id`, as `refer` does,
  /// but that element may be missing: then the build goes on with the
  /// warning "Unknown id. : id=...", placed here. As
  /// `FactoryUsingXml::referIfPresent` does.
  template <class T, class Use>
  void referIfPresent(std::u16string_view id, Use use) const {
    builder_->refer(id, detail::wantedOf<T, Product>(std::move(use), true));
  }

  /// Asks for the product whose element has the id `id`, as
  /// `referIfPresent(id, use)` does, and calls `otherwise` (which may be
  /// move-only) instead of `use` when no element has it.
  template <class T, class Use, class Otherwise>
  void referIfPresent(std::u16string_view id, Use use,
                      Otherwise otherwise) const {
    builder_->refer(id, detail::wantedOf<T, Product>(std::move(use), true,
                                                     std::move(otherwise)));
  }

  /// Keeps the warning `message` (of kind `kCreator`) for the build, placed
  /// at this element; the build goes on.
  void warn(std::string_view message) const {
    builder_->warn(message, line(), column());
  }

 private:
  friend struct detail::ElementOfAccess;
  ElementOf(const Element& element, detail::Builder& builder)
      : Element(element), builder_(&builder) {}

  detail::Builder* builder_;
};

namespace detail {

// Makes the element that a factory's creator receives.
struct ElementOfAccess {
  template <class Product>
  static ElementOf<Product> make(const Element& element, Builder& builder) {
    return ElementOf<Product>(element, builder);
  }

  // The build that makes `element`.
  template <class Product>
  static Builder& builder(const ElementOf<Product>& element) {
    return *element.builder_;
  }
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_ELEMENT_OF_H_
