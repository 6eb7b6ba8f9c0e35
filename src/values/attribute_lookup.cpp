// Attributes found by the names that the library gives them.
#include <cstddef>
#include <string_view>

#include <xercesc/sax2/Attributes.hpp>
#include <xmlfactory/detail/attribute_lookup.h>

namespace xmlfactory {
namespace detail {

// Resolves attribute names to positions in the parser's list, with -1 for none. AttributeName
// splits a written name into namespace and local part. A qualified name matches in its namespace
// alone; an unqualified one prefers an attribute in no namespace and falls back to one in the
// element's. findAttribute looks up a single name, while matchAttributes settles a whole array in
// one pass and also returns the first attribute that no name claims.
XMLFACTORY_INLINE AttributeName::AttributeName(
    std::u16string_view name) noexcept
    : local(name) {
  if (name.size() > 1 && name.front() == u'{') {
    // For "{urn:a}id" close is 6, so uri is "urn:a" and local is "id". "{}id" is qualified with an
    // empty uri and so matches in no namespace only. Without a closing brace the whole name stays
    // local and unqualified.
    const std::size_t close = name.find(u'}');
    if (close != std::u16string_view::npos) {
      uri = name.substr(1, close - 1);
      local = name.substr(close + 1);
      qualified = true;
    }
  } else if (name.substr(0, 4) == u"xml:") {
    uri = kXmlNamespace;
    local = name.substr(4);
    qualified = true;
  }
}

XMLFACTORY_INLINE long findAttribute(const xercesc::Attributes& attributes,
                                     std::u16string_view elementUri,
                                     std::u16string_view name) {
  const AttributeName wanted(name);
  long inElements = -1;
  const XMLSize_t count = attributes.getLength();
  for (XMLSize_t i = 0; i < count; ++i) {
    if (viewOf(attributes.getLocalName(i)) != wanted.local) continue;
    const std::u16string_view uri = viewOf(attributes.getURI(i));
    if (wanted.qualified) {
      if (uri == wanted.uri) return static_cast<long>(i);
    } else if (uri.empty()) {
      return static_cast<long>(i);
    } else if (inElements < 0 && uri == elementUri) {
      // Only remembered, since an attribute in no namespace may still follow and would win.
      inElements = static_cast<long>(i);
    }
  }
  return inElements;
}

XMLFACTORY_INLINE long matchAttributes(const xercesc::Attributes& attributes,
                                       std::u16string_view elementUri,
                                       const AttributeName* names,
                                       std::size_t count, long* found) {
  for (std::size_t j = 0; j < count; ++j) found[j] = -1;
  long unknown = -1;
  const XMLSize_t length = attributes.getLength();
  for (XMLSize_t i = 0; i < length; ++i) {
    const std::u16string_view local = viewOf(attributes.getLocalName(i));
    const std::u16string_view uri = viewOf(attributes.getURI(i));
    const long at = static_cast<long>(i);
    bool known = false;
    // No early exit on a match, because one attribute can answer several names, such as "id" and
    // "{urn:a}id".
    for (std::size_t j = 0; j < count; ++j) {
      const AttributeName& name = names[j];
      if (name.local != local) continue;
      if (name.qualified) {
        if (uri != name.uri) continue;
        if (found[j] < 0) found[j] = at;
      } else if (uri.empty()) {
        // One in no namespace comes before one in the element's.
        if (found[j] < 0 ||
            !viewOf(attributes.getURI(static_cast<XMLSize_t>(found[j])))
                 .empty()) {
          found[j] = at;
        }
      } else if (uri == elementUri) {
        if (found[j] < 0) found[j] = at;
      } else {
        continue;
      }
      // Also set when found[j] keeps another attribute: with both id and e:id present for "id",
      // the one passed over is still not unknown.
      known = true;
    }
    // Attributes in a foreign namespace are not reported, so other vocabularies can annotate the
    // element.
    if (!known && unknown < 0 && (uri.empty() || uri == elementUri)) {
      unknown = at;
    }
  }
  return unknown;
}

}  // namespace detail
}  // namespace xmlfactory
