#ifndef XMLFACTORY_DETAIL_ATTRIBUTE_LOOKUP_H_
#define XMLFACTORY_DETAIL_ATTRIBUTE_LOOKUP_H_

#include <cstddef>
#include <string_view>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/config.h>

XERCES_CPP_NAMESPACE_BEGIN
class Attributes;
XERCES_CPP_NAMESPACE_END

namespace xmlfactory {
namespace detail {

// The namespace of the `xml:` prefix, which no document may rebind.
inline constexpr std::u16string_view kXmlNamespace =
    u"http://www.w3.org/XML/1998/namespace";

// Returns `text` as a view, empty for null.
inline std::u16string_view viewOf(const XMLCh* text) noexcept {
  return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

// An attribute name as the library takes it: `local` for an attribute in no
// namespace (or in the element's), `{uri}local` for one in the namespace
// `uri`, and `xml:local` for one in the XML namespace, whatever prefix the
// document gave it.
struct XMLFACTORY_API AttributeName {
  explicit AttributeName(std::u16string_view name) noexcept;

  std::u16string_view uri;
  std::u16string_view local;
  bool qualified = false;
};

// Returns the index of the attribute of `attributes` that `name` names in an
// element of the namespace `elementUri`, or -1: an attribute in no namespace
// comes before one in the element's.
XMLFACTORY_API long findAttribute(const xercesc::Attributes& attributes,
                                  std::u16string_view elementUri,
                                  std::u16string_view name);

// Finds, in one pass over `attributes` of an element of the namespace
// `elementUri`, the attribute that each of `names` (`count` of them) names,
// as `findAttribute` would: its index goes to `found`, or -1. Returns the
// index of the first attribute that none of them names and that is in no
// namespace or in the element's (one that `Element::allowOnly(names)`
// refuses), or -1.
XMLFACTORY_API long matchAttributes(const xercesc::Attributes& attributes,
                                    std::u16string_view elementUri,
                                    const AttributeName* names,
                                    std::size_t count, long* found);

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/values/attribute_lookup.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_ATTRIBUTE_LOOKUP_H_
