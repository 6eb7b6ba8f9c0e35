#ifndef XMLFACTORY_DETAIL_DECLARED_CREATOR_H_
#define XMLFACTORY_DETAIL_DECLARED_CREATOR_H_

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/creator.h>
#include <xmlfactory/detail/declared_attributes.h>
#include <xmlfactory/element.h>
#include <xmlfactory/element_declaration.h>
#include <xmlfactory/element_of.h>
#include <xmlfactory/included.h>

namespace xmlfactory {
namespace detail {

// Makes the product of an element checked against its declaration: with
// `Make`, a callable, once every attribute is checked; without one (void),
// a `Made`, made from the element when it takes one, whose bound
// attributes are then read into it. Then hands the build
// the rule for the element's children and text.
template <class Product, class Made, class Make>
class DeclaredCreator final
    : public AbstractCreator<Product, const XMLCh*, ElementOf<Product>> {
 public:
  // No callable for a creator that makes a `Made` itself.
  struct None {};
  using Stored = std::conditional_t<std::is_void_v<Make>, None, Make>;

  DeclaredCreator(const ElementDeclaration<Made>& declaration, Stored make)
      : declared_(declaration.description()),
        readers_(DeclarationAccess::readers(declaration)),
        make_(std::move(make)) {}

  const XMLCh* getKey() const override { return declared_.key(); }

  std::unique_ptr<Product> create(
      const ElementOf<Product>& element) const override {
    // Where each declared attribute is, found in one pass.
    long inPlace[kInPlace];
    std::vector<long> onHeap;
    long* found = inPlace;
    if (declared_.size() > kInPlace) {
      onHeap.resize(declared_.size());
      found = onHeap.data();
    }
    declared_.match(element, found);
    std::unique_ptr<Product> product;
    if constexpr (std::is_void_v<Make>) {
      std::unique_ptr<Made> made;
      if constexpr (std::is_constructible_v<Made, const Element&>) {
        made = std::make_unique<Made>(element);
      } else {
        made = std::make_unique<Made>();
      }
      readAll(element, found, made.get());
      product = std::move(made);
    } else {
      readAll(element, found, static_cast<Made*>(nullptr));
      product = madeProduct<Product>(make_(element));
    }
    // Null is "Error in Construction", which leaves no rule behind.
    if (product) declared_.declare(ElementOfAccess::builder(element));
    return product;
  }

 private:
  // The declared attributes whose places are kept on the stack.
  static constexpr std::size_t kInPlace = 16;

  // Reads, or checks, each declared attribute in its order, `found` where
  // each is.
  template <class Into>
  void readAll(const Element& element, const long* found, Into* into) const {
    for (std::size_t i = 0; i < readers_.size(); ++i) {
      declared_.checkPresent(element, found[i], i);
      readers_.read(i, element, found[i], into);
    }
  }

  DeclaredAttributes declared_;
  AttributeReaders readers_;
  Stored make_;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_DECLARED_CREATOR_H_
