/*
 * Checks an element's attributes against a set of names and turns their text into typed values.
 * The reading templates take an index that has already been looked up, fetch the raw value there
 * and either return a result or leave through a failure that names the attribute. An index of -1,
 * the mark of a missing attribute, must be dealt with before the call, since the cast to an
 * unsigned type would make it a huge position.
 */
#ifndef XMLFACTORY_DETAIL_ELEMENT_READING_H_
#define XMLFACTORY_DETAIL_ELEMENT_READING_H_

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/attribute_lookup.h>
#include <xmlfactory/detail/hint.h>
#include <xmlfactory/detail/xml_space.h>
#include <xmlfactory/element.h>
#include <xmlfactory/value_reader.h>

// The templates of `Element` that read and check its attributes, defined out
// of its class, each `inline` as a definition in the class is.
namespace xmlfactory {

template <class Iterator>
inline void Element::allowOnly(Iterator first, Iterator last) const {
  const XMLSize_t count = attributeCount();
  for (XMLSize_t i = 0; i < count; ++i) {
    // An xml: attribute is in the XML namespace, never the element's.
    const std::u16string_view uri = view(uriAt(i));
    // Attributes from foreign namespaces pass unchecked. On an element in namespace A, a plain x
    // and an x in A are both checked, while an x in B is skipped.
    if (!uri.empty() && uri != namespaceUri()) continue;
    const std::u16string_view local = view(localNameAt(i));
    bool known = false;
    for (Iterator allowed = first; allowed != last && !known; ++allowed) {
      const detail::AttributeName name{std::u16string_view(*allowed)};
      // An unqualified name matches by its local part alone, so it allows both the plain attribute
      // and the one in the element's namespace. A qualified name needs its URI to match too.
      known = name.local == local && (!name.qualified || name.uri == uri);
    }
    if (!known) refuseUnknown(i, first, last);
  }
}

template <class T, class Read>
inline T Element::read(long index, const Read& readValue) const {
  const auto at = static_cast<XMLSize_t>(index);
  const XMLCh* value = valueAt(at);
  // The reader gets the value untrimmed, so any tolerance for surrounding whitespace is its own
  // affair.
  std::optional<T> result = readValue(std::u16string_view(value));
  if (!result) {
    fail("Bad value.", view(qNameAt(at)), value, CreateError::Kind::kBadValue);
  }
  return std::move(*result);
}

template <class Iterator>
inline void Element::refuseUnknown(XMLSize_t at, Iterator first,
                                   Iterator last) const {
  std::vector<std::u16string_view> allowed;
  for (Iterator each = first; each != last; ++each) {
    // Only local parts are offered for the hint; the URI of a qualified name is left out.
    allowed.push_back(detail::AttributeName(*each).local);
  }
  refuseUnknownAmong(at, allowed);
}

template <class T, class Iterator>
inline T Element::readNamed(long index, Iterator first, Iterator last) const {
  const auto at = static_cast<XMLSize_t>(index);
  const XMLCh* value = valueAt(at);
  const std::u16string_view text = detail::trimmed(view(value));
  for (Iterator each = first; each != last; ++each) {
    // Names are compared whole and case-sensitively once the value is trimmed, and the first of
    // two equal names wins.
    if (std::u16string_view(each->first) == text) return each->second;
  }
  // The names are gathered only after the search has failed, so a successful read does not pay for
  // the vector.
  std::vector<std::u16string_view> names;
  for (Iterator each = first; each != last; ++each) {
    names.push_back(each->first);
  }
  fail("Bad value.", view(qNameAt(at)), value, CreateError::Kind::kBadValue,
       detail::hintFor(text, names));
}

template <class T>
inline std::vector<T> Element::readList(long index, ItemCount count) const {
  const auto at = static_cast<XMLSize_t>(index);
  const XMLCh* value = valueAt(at);
  const std::u16string_view text = detail::trimmed(view(value));
  std::vector<T> items;
  // For "1, 2 3" start moves through 0, 3 and 5, giving three items. Blank text skips the loop and
  // meets only the count check.
  for (std::size_t start = 0; !text.empty();) {
    std::size_t end = start;
    while (end < text.size() && text[end] != u',' &&
           !detail::isXmlSpace(text[end])) {
      ++end;
    }
    std::optional<T> item;
    // An empty stretch leaves the item unset and is refused below: "1,,2" and "1," both fail at
    // item 2.
    if (end > start) {
      item = ValueReader<T>::read(text.substr(start, end - start));
    }
    if (!item) badList(at, " item=", items.size() + 1);
    items.push_back(std::move(*item));
    if (end == text.size()) break;
    // The separator: whitespace, or one comma with whitespace around it.
    // The value is trimmed, so one that reaches the end ends in a comma,
    // and an empty item follows.
    while (detail::isXmlSpace(text[end])) ++end;
    // Only one comma is consumed here, so a second one in a row starts the next item and makes it
    // empty.
    if (text[end] == u',') {
      ++end;
      while (end < text.size() && detail::isXmlSpace(text[end])) ++end;
    }
    start = end;
  }
  // Both bounds are inclusive.
  if (items.size() < count.min() || items.size() > count.max()) {
    badList(at, " count=", items.size());
  }
  return items;
}

}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_ELEMENT_READING_H_
