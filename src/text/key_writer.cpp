// The keys that messages quote, written as text.
#include <string>
#include <string_view>

#include <xmlfactory/key_writer.h>
#include <xmlfactory/text/conversion.h>
#include <xmlfactory/text/utf8.h>

namespace xmlfactory {

namespace detail {

XMLFACTORY_INLINE void appendUtf8Key(std::string& out,
                                     std::u16string_view key) {
  std::u16string line(key.substr(0, key.find(u'\0')));
  for (char16_t& unit : line) {
    if (Conversion::isLineBreak(unit)) unit = u' ';
  }
  out += toUtf8(line);
}

}  // namespace detail

XMLFACTORY_INLINE void KeyWriter<const char16_t*>::write(std::string& out,
                                                         const char16_t* key) {
  detail::Conversion::append(out, key, true);
}

XMLFACTORY_INLINE void KeyWriter<std::u16string_view>::write(
    std::string& out, std::u16string_view key) {
  detail::Conversion::append(out, key.data(), true, key.data() + key.size());
}

}  // namespace xmlfactory
