#ifndef XMLFACTORY_TEXT_UTF8_H_
#define XMLFACTORY_TEXT_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

#include <xmlfactory/config.h>

namespace xmlfactory {

/// Converts UTF-16 `text` to UTF-8, the same in every process locale. A
/// surrogate without its pair becomes U+FFFD, the replacement character.
XMLFACTORY_API std::string toUtf8(std::u16string_view text);

}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/text/utf8.cpp>
#endif

#endif  // XMLFACTORY_TEXT_UTF8_H_
