#ifndef XMLFACTORY_DETAIL_BUILDER_H_
#define XMLFACTORY_DETAIL_BUILDER_H_

#include <string_view>

#include <xmlfactory/detail/unique_function.h>
#include <xmlfactory/included.h>

namespace xmlfactory {
namespace detail {

// What the element being made reaches of the build that makes it.
template <class Product>
class Builder {
 public:
  // Builds the document that `href` names from the one being read.
  virtual Included<Product> include(std::u16string_view href) = 0;

  // Asks for the product of the element with the id `id`, handed to
  // `resolve` once the build ends; `resolve` returns false when that
  // product is of the wrong type.
  virtual void refer(std::u16string_view id,
                     UniqueFunction<bool(Product&)> resolve) = 0;

 protected:
  ~Builder() = default;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_BUILDER_H_
