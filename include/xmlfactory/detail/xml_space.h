#ifndef XMLFACTORY_DETAIL_XML_SPACE_H_
#define XMLFACTORY_DETAIL_XML_SPACE_H_

#include <string_view>

namespace xmlfactory {
namespace detail {

// Whether `c` is XML whitespace.
constexpr bool isXmlSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// `text` without the XML whitespace around it.
constexpr std::u16string_view trimmed(std::u16string_view text) {
  while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_XML_SPACE_H_
