// The keys that messages quote, written as text.
#include <string>
#include <string_view>
#include <utility>

#include <xmlfactory/create_error.h>
#include <xmlfactory/key_writer.h>
#include <xmlfactory/text/conversion.h>
#include <xmlfactory/text/utf8.h>

namespace xmlfactory {

namespace detail {

// Puts keys into message text in two encodings. The KeyWriter overloads append through Conversion,
// while appendUtf8Key produces UTF-8 through toUtf8. For a missing key, keyNotFound builds the
// same message both ways and attaches the UTF-8 copy to the error, and throwKeyNotFound throws the
// result.
XMLFACTORY_INLINE void appendUtf8Key(std::string& out,
                                     std::u16string_view key) {
  // Without a zero unit find gives npos and the whole key stays. The copy is needed because line
  // breaks are overwritten in place.
  std::u16string line(key.substr(0, key.find(u'\0')));
  for (char16_t& unit : line) {
    if (Conversion::isLineBreak(unit)) unit = u' ';
  }
  out += toUtf8(line);
}

XMLFACTORY_INLINE CreateError keyNotFound(const char16_t* key) {
  std::string message = "Key not found. : key=";
  KeyWriter<const char16_t*>::write(message, key);
  CreateError error(std::move(message), CreateError::Kind::kKeyNotFound);
  // Written in the locale's encoding above; formatError writes UTF-8.
  std::string utf8 = "Key not found. : key=";
  // The pointer turns into a view by counting up to its terminator, so key must not be null.
  appendUtf8Key(utf8, key);
  Utf8Copy::set(error, std::move(utf8));
  return error;
}

XMLFACTORY_INLINE void throwKeyNotFound(const char16_t* key) {
  throw keyNotFound(key);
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
