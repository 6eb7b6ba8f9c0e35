#ifndef XMLFACTORY_ELEMENT_CREATOR_H_
#define XMLFACTORY_ELEMENT_CREATOR_H_

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xercesc/sax2/Attributes.hpp>
#include <xmlfactory/creator_using_xml.h>
#include <xmlfactory/element.h>

namespace xmlfactory {

namespace detail {

// The element whose product the factory on this thread is creating.
inline thread_local const Element* currentElement = nullptr;

// Makes `element` the current element while it lives.
class CurrentElement {
 public:
  explicit CurrentElement(const Element& element) : outer(currentElement) {
    currentElement = &element;
  }
  CurrentElement(const CurrentElement&) = delete;
  CurrentElement& operator=(const CurrentElement&) = delete;
  ~CurrentElement() { currentElement = outer; }

 private:
  const Element* outer;
};

}  // namespace detail

/// A creator that reads the whole element, not just its attributes: derive
/// from it and override `make`. It may declare the attributes it reads;
/// then an element with any other is refused.
template <class Product>
class ElementCreator : public CreatorUsingXml<Product> {
 public:
  /// Makes a creator that takes every attribute.
  ElementCreator() = default;

  /// Makes a creator that reads only the attributes named `attributes`
  /// (local names), as `Element::allowOnly` checks them.
  explicit ElementCreator(std::initializer_list<std::u16string_view> attributes)
      : strict_(true), attributes_(attributes.begin(), attributes.end()) {}

  /// Builds one new product from `element`.
  virtual std::unique_ptr<Product> make(const Element& element) const = 0;

  /// Builds one new product from the element being built, when `attributes`
  /// are its attributes, or else from `attributes` alone.
  std::unique_ptr<Product> create(
      const xercesc::Attributes& attributes) const final {
    const Element* element = detail::currentElement;
    if (element != nullptr && &element->attributes() == &attributes) {
      return checked(*element);
    }
    return checked(Element(attributes));
  }

 private:
  std::unique_ptr<Product> checked(const Element& element) const {
    if (strict_) element.allowOnly(attributes_.begin(), attributes_.end());
    return make(element);
  }

  bool strict_ = false;
  std::vector<std::u16string> attributes_;
};

namespace detail {

// A creator registered as a key and a callable that takes an element.
template <class Product, class Make>
class CallableCreator : public ElementCreator<Product> {
 public:
  CallableCreator(std::u16string_view key, Make make)
      : key_(key), make_(std::move(make)) {}
  CallableCreator(std::u16string_view key, Make make,
                  std::initializer_list<std::u16string_view> attributes)
      : ElementCreator<Product>(attributes),
        key_(key),
        make_(std::move(make)) {}

  const XMLCh* getKey() const override { return key_.c_str(); }

  std::unique_ptr<Product> make(const Element& element) const override {
    return make_(element);
  }

 private:
  std::basic_string<XMLCh> key_;
  Make make_;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_ELEMENT_CREATOR_H_
