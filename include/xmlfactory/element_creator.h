#ifndef XMLFACTORY_ELEMENT_CREATOR_H_
#define XMLFACTORY_ELEMENT_CREATOR_H_

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/creator.h>
#include <xmlfactory/element_of.h>
#include <xmlfactory/included.h>

namespace xmlfactory {

/// A creator that reads the whole element, not just its attributes: derive
/// from it and override `make`. It may declare the attributes it reads;
/// then an element with any other is refused.
template <class Product>
class ElementCreator
    : public Creator<Product, const XMLCh*, ElementOf<Product>> {
 public:
  /// Makes a creator that takes every attribute.
  ElementCreator() = default;

  /// Makes a creator that reads only the attributes named `attributes`, as
  /// `Element::allowOnly` checks them.
  explicit ElementCreator(std::initializer_list<std::u16string_view> attributes)
      : strict_(true), attributes_(attributes.begin(), attributes.end()) {}

  /// Builds one new product from `element`.
  virtual std::unique_ptr<Product> make(
      const ElementOf<Product>& element) const = 0;

  /// Checks the attributes it declares, then builds the product with
  /// `make`.
  std::unique_ptr<Product> create(
      const ElementOf<Product>& element) const final {
    if (strict_) detail::ElementAccess::allowOnly(element, attributes_);
    return make(element);
  }

 private:
  bool strict_ = false;
  std::vector<std::u16string> attributes_;
};

namespace detail {

// What a factory of `Product`s holds each creator of elements as.
template <class Product>
using ElementCreatorOf =
    AbstractCreator<Product, const XMLCh*, ElementOf<Product>>;

// The creator of unknown elements that a factory's fallback is: a callable
// that takes the element and returns the product, and may change what it
// holds (a mutable lambda), as a creator may not.
template <class Product, class Fallback>
class FallbackCreator final : public ElementCreatorOf<Product> {
 public:
  explicit FallbackCreator(Fallback fallback)
      : fallback_(std::move(fallback)) {}

  const XMLCh* getKey() const override { return u""; }

  std::unique_ptr<Product> create(
      const ElementOf<Product>& element) const override {
    std::unique_ptr<Product> product = fallback_(element);
    return product;
  }

 private:
  mutable Fallback fallback_;
};

// A creator registered as a key and a callable that takes an element.
template <class Product, class Make>
class CallableCreator final : public ElementCreator<Product> {
 public:
  CallableCreator(std::u16string_view key, Make make)
      : key_(key), make_(std::move(make)) {}
  CallableCreator(std::u16string_view key, Make make,
                  std::initializer_list<std::u16string_view> attributes)
      : ElementCreator<Product>(attributes),
        key_(key),
        make_(std::move(make)) {}

  const XMLCh* getKey() const override { return key_.c_str(); }

  std::unique_ptr<Product> make(
      const ElementOf<Product>& element) const override {
    return madeProduct<Product>(make_(element));
  }

 private:
  std::basic_string<XMLCh> key_;
  Make make_;
};

// A creator of the attributes-only interface (`CreatorUsingXml`, or one
// derived from it), which it owns, handed the element's attributes.
template <class Product, class Adapted>
class AttributesCreator final
    : public AbstractCreator<Product, const XMLCh*, ElementOf<Product>> {
 public:
  explicit AttributesCreator(std::unique_ptr<Adapted> adapted)
      : adapted_(std::move(adapted)) {}

  const XMLCh* getKey() const override { return adapted_->getKey(); }

  std::unique_ptr<Product> create(
      const ElementOf<Product>& element) const override {
    return adapted_->create(element.attributes());
  }

 private:
  std::unique_ptr<Adapted> adapted_;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_ELEMENT_CREATOR_H_
