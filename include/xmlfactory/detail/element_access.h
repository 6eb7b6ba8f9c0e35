#ifndef XMLFACTORY_DETAIL_ELEMENT_ACCESS_H_
#define XMLFACTORY_DETAIL_ELEMENT_ACCESS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/config.h>
#include <xmlfactory/detail/element_reading.h>
#include <xmlfactory/element.h>

namespace xmlfactory {
namespace detail {

// Makes the element of a start tag, as the factory sees it: `parent` is
// the parent's product, erased from a pointer to `productType`.
struct XMLFACTORY_API ElementAccess {
  static Element make(const xercesc::Attributes& attributes,
                      const XMLCh* qualifiedName, const XMLCh* namespaceUri,
                      const XMLCh* localName, std::size_t depth,
                      const xercesc::Locator* locator,
                      std::string_view document, void* parent,
                      const std::type_info& productType) {
    Element element(attributes);
    element.qualifiedName_ = qualifiedName;
    element.namespaceUri_ = namespaceUri;
    element.localName_ = localName;
    element.depth_ = depth;
    element.locator_ = locator;
    element.document_ = document;
    element.parent_ = parent;
    element.productType_ = &productType;
    return element;
  }

  // Throws the unknown attribute at `at` of `element`, hinted with the
  // closest of the names in [`first`, `last`).
  template <class Iterator>
  [[noreturn]] static void refuseUnknown(const Element& element, long at,
                                         Iterator first, Iterator last) {
    element.refuseUnknown(static_cast<XMLSize_t>(at), first, last);
  }

  // The attributes of `element`.
  static const xercesc::Attributes& attributes(const Element& element) {
    return *element.attributes_;
  }

  // The index of the attribute `name` of `element`, or -1.
  static long indexOf(const Element& element, std::u16string_view name);

  // Throws the missing attribute `name` of `element`.
  [[noreturn]] static void missing(const Element& element,
                                   std::u16string_view name);

  // Refuses every attribute of `element` not named in `names`, as
  // `Element::allowOnly` does.
  static void allowOnly(const Element& element,
                        const std::vector<std::u16string>& names);

  // Reads the attribute at `index` of `element` as `get<T>` does.
  template <class T>
  static T read(const Element& element, long index) {
    return element.read<T>(index, ValueReader<T>::read);
  }

  // Reads the attribute at `index` of `element` as the value a name in
  // [`first`, `last`) gives it.
  template <class T, class Iterator>
  static T readNamed(const Element& element, long index, Iterator first,
                     Iterator last) {
    return element.readNamed<T>(index, first, last);
  }
};

}  // namespace detail
}  // namespace xmlfactory

// The sources of the element and of this access, whichever of their headers
// comes first.
#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/values/element.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_ELEMENT_ACCESS_H_
