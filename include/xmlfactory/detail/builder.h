#ifndef XMLFACTORY_DETAIL_BUILDER_H_
#define XMLFACTORY_DETAIL_BUILDER_H_

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include <xmlfactory/detail/include_fate.h>
#include <xmlfactory/detail/owned_product.h>
#include <xmlfactory/detail/unique_function.h>

namespace xmlfactory {
namespace detail {

class ContentRule;

// Whether `product`, erased from a `Product*`, is a `T`.
template <class T, class Product>
bool isA(void* product) {
  if constexpr (std::is_convertible_v<Product*, T*>) {
    return true;
  } else {
    return dynamic_cast<T*>(static_cast<Product*>(product)) != nullptr;
  }
}

// What a reference asks for: a product that `accepts`, handed to `use`
// once the build ends; for an optional one, `otherwise` runs instead when
// no element has the id. Products come erased, as the build holds them.
struct Wanted {
  bool (*accepts)(void*) = nullptr;
  UniqueFunction<void(void*)> use;
  bool optional = false;
  UniqueFunction<void()> otherwise;
};

// The reference to a `T` that calls `use` with it, optional or not, in a
// build of `Product`s.
template <class T, class Product, class Use>
Wanted wantedOf(Use use, bool optional,
                UniqueFunction<void()> otherwise = nullptr) {
  Wanted wanted;
  wanted.accepts = &isA<T, Product>;
  wanted.use = [use = std::move(use)](void* product) mutable {
    use(dynamic_cast<T&>(*static_cast<Product*>(product)));
  };
  wanted.optional = optional;
  wanted.otherwise = std::move(otherwise);
  return wanted;
}

// The root of an included document, and what becomes of it.
struct IncludedRoot {
  OwnedProduct root;
  std::shared_ptr<IncludeFate> fate;
};

// What the element being made reaches of the build that makes it.
class Builder {
 public:
  // Builds the document that `href` names from the one being read.
  virtual IncludedRoot include(std::u16string_view href) = 0;

  // Asks for the product of the element with the id `id`, as `wanted`
  // says, once the build ends.
  virtual void refer(std::u16string_view id, Wanted wanted) = 0;

  // Keeps the warning `message` of the innermost build, placed at `line`
  // and `column` of its document, or where the parser stands for 0.
  virtual void warn(std::string_view message, std::uint64_t line,
                    std::uint64_t column) = 0;

  // The rule of the element being made, which a declared creator sets once
  // it has made the product; the build takes it, and clears it.
  const ContentRule* declared = nullptr;

 protected:
  ~Builder() = default;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_BUILDER_H_
