#ifndef XMLFACTORY_DETAIL_PRODUCT_FACE_H_
#define XMLFACTORY_DETAIL_PRODUCT_FACE_H_

#include <string_view>
#include <typeinfo>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/detail/builder.h>
#include <xmlfactory/detail/owned_product.h>
#include <xmlfactory/element.h>

namespace xmlfactory {
namespace detail {

// What the build needs of the factory that it builds for, which alone
// knows the type of its products: it makes them, and it hands them to its
// hooks. Products come and go erased, each from a pointer to that type.
class ProductFace {
 public:
  // The type of the factory's products, which `Element::parent` checks.
  explicit ProductFace(const std::type_info& type) noexcept
      : productType(type) {}
  ProductFace(const ProductFace&) = delete;
  ProductFace& operator=(const ProductFace&) = delete;

  // Makes the product of `element` in the build `builder` with `creator`,
  // one that the factory registered (held erased, as a product is).
  virtual OwnedProduct make(void* creator, const Element& element,
                            Builder& builder) = 0;

  // The factory's hooks, as `FactoryUsingXml` declares them.
  virtual void addChild(void* parent, OwnedProduct child) = 0;
  virtual void addText(void* product, std::u16string_view text) = 0;
  virtual void finish(void* product) = 0;
  virtual void comment(void* product, std::u16string_view text) = 0;
  virtual void processingInstruction(void* product, std::u16string_view target,
                                     std::u16string_view data) = 0;

  const std::type_info& productType;

 protected:
  ~ProductFace() = default;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_PRODUCT_FACE_H_
