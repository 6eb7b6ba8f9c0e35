// The checks of a declared element that do not depend on its product.
#include <xmlfactory/src/build/content_rule.h>

#include <cstddef>
#include <memory>
#include <string>

#include <xmlfactory/detail/attribute_lookup.h>
#include <xmlfactory/detail/builder.h>
#include <xmlfactory/detail/declared_attributes.h>
#include <xmlfactory/element.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {
namespace detail {

// Turns an element's description into lists that share one index: entry i of names_, required_ and
// parsed_ is the same attribute, and missing takes that index too. match compares an element's
// attributes with parsed_ and refuses one that is not declared. The second loop starts once names_
// has stopped growing, so the strings that parsed_ is made from stay where they are.
XMLFACTORY_INLINE DeclaredAttributes::DeclaredAttributes(
    const ElementDescription& element)
    : key_(element.key), rule_(std::make_unique<const ContentRule>(element)) {
  for (const AttributeDescription& each : element.attributes) {
    names_.push_back(each.name);
    required_.push_back(each.required);
  }
  for (const std::u16string& name : names_) parsed_.emplace_back(name);
}

// Defined where ContentRule is complete, which the unique_ptr needs to delete it.
XMLFACTORY_INLINE DeclaredAttributes::~DeclaredAttributes() = default;

XMLFACTORY_INLINE void DeclaredAttributes::match(const Element& element,
                                                 long* found) const {
  const long unknown = matchAttributes(ElementAccess::attributes(element),
                                       element.namespaceUri(), parsed_.data(),
                                       parsed_.size(), found);
  // Zero is a valid position for an unknown attribute; only a negative result means there was
  // none.
  if (unknown >= 0) {
    ElementAccess::refuseUnknown(element, unknown, names_.begin(),
                                 names_.end());
  }
}

XMLFACTORY_INLINE void DeclaredAttributes::declare(
    Builder& builder) const noexcept {
  // The builder gets a plain pointer; the rule stays owned here and must outlive its use there.
  builder.declared = rule_.get();
}

XMLFACTORY_INLINE void DeclaredAttributes::missing(const Element& element,
                                                   std::size_t i) const {
  ElementAccess::missing(element, names_[i]);
}

}  // namespace detail
}  // namespace xmlfactory
