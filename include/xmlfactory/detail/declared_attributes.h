#ifndef XMLFACTORY_DETAIL_DECLARED_ATTRIBUTES_H_
#define XMLFACTORY_DETAIL_DECLARED_ATTRIBUTES_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/config.h>
#include <xmlfactory/detail/attribute_lookup.h>
#include <xmlfactory/element.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {
namespace detail {

class Builder;
class ContentRule;

// What a declared element's creator checks whatever its product: its
// key, the attributes it declares (found on each element, an undeclared
// one refused, a required one missing refused), and the rule of its
// children and text, which it hands to the build.
class XMLFACTORY_API DeclaredAttributes {
 public:
  // The attributes and the rule that `element` declares.
  explicit DeclaredAttributes(const ElementDescription& element);
  DeclaredAttributes(const DeclaredAttributes&) = delete;
  DeclaredAttributes& operator=(const DeclaredAttributes&) = delete;
  ~DeclaredAttributes();

  // The key of the declared element.
  const XMLCh* key() const noexcept { return key_.c_str(); }

  // How many attributes are declared.
  std::size_t size() const noexcept { return parsed_.size(); }

  // Sets `found[i]` to the index in `element` of the i-th declared
  // attribute, or -1, for each of the `size()` declared.
  // @throws CreateError of kind `kUnknownAttribute` for an attribute that
  //   is not declared.
  void match(const Element& element, long* found) const;

  // Refuses the i-th declared attribute when it is required and `found`
  // (its index in `element`) says it is missing.
  // @throws CreateError of kind `kMissingAttribute`.
  void checkPresent(const Element& element, long found, std::size_t i) const {
    if (found < 0 && required_[i]) missing(element, i);
  }

  // Hands the rule of the element's children and text to `builder`, the
  // build that made its product.
  void declare(Builder& builder) const noexcept;

 private:
  [[noreturn]] void missing(const Element& element, std::size_t i) const;

  std::u16string key_;
  std::unique_ptr<const ContentRule> rule_;
  std::vector<std::u16string> names_;
  std::vector<AttributeName> parsed_;
  std::vector<bool> required_;
};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/build/declared_attributes.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_DECLARED_ATTRIBUTES_H_
