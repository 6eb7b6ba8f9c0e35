#ifndef XMLFACTORY_DETAIL_TYPED_FACE_H_
#define XMLFACTORY_DETAIL_TYPED_FACE_H_

#include <string_view>
#include <typeinfo>
#include <utility>

#include <xmlfactory/detail/builder.h>
#include <xmlfactory/detail/owned_product.h>
#include <xmlfactory/detail/product_face.h>
#include <xmlfactory/element.h>
#include <xmlfactory/element_creator.h>
#include <xmlfactory/element_of.h>

namespace xmlfactory {
namespace detail {

// The face of the factory `Factory`, of `Product`s, that its build
// reaches: it makes the products, and hands them to the factory's hooks,
// each erased from a `Product*` and taken back as one.
template <class Factory, class Product>
class TypedFace final : public ProductFace {
 public:
  explicit TypedFace(Factory& factory) noexcept
      : ProductFace(typeid(Product)), factory_(factory) {}

  OwnedProduct make(void* creator, const Element& element,
                    Builder& builder) override {
    return OwnedProduct::of<Product>(
        static_cast<const ElementCreatorOf<Product>*>(creator)
            ->create(ElementOfAccess::make<Product>(element, builder)));
  }
  void addChild(void* parent, OwnedProduct child) override {
    factory_.addChild(static_cast<Product*>(parent),
                      productOf<Product>(std::move(child)));
  }
  void addText(void* product, std::u16string_view text) override {
    factory_.addText(static_cast<Product*>(product), text);
  }
  void finish(void* product) override {
    factory_.finish(static_cast<Product*>(product));
  }
  void comment(void* product, std::u16string_view text) override {
    factory_.comment(static_cast<Product*>(product), text);
  }
  void processingInstruction(void* product, std::u16string_view target,
                             std::u16string_view data) override {
    factory_.processingInstruction(static_cast<Product*>(product), target,
                                   data);
  }

 private:
  Factory& factory_;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_TYPED_FACE_H_
