#ifndef XMLFACTORY_KEY_WRITER_H_
#define XMLFACTORY_KEY_WRITER_H_

#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <xmlfactory/text/conversion.h>

namespace xmlfactory {

namespace detail {

template <class Key, class = void>
struct IsStreamable : std::false_type {};

template <class Key>
struct IsStreamable<Key, std::void_t<decltype(std::declval<std::ostream&>()
                                              << std::declval<const Key&>())>>
    : std::true_type {};

}  // namespace detail

/// Writes a key into the message "Key not found. : key=...".
///
/// By default a key that an `std::ostream` can write is written that way
/// (a `const char*` as text, other pointers not at all), an enumeration as
/// its number, and any other key not at all. Specialise it for a key type of
/// your own to say how that key reads:
///
///     template <>
///     struct xmlfactory::KeyWriter<Colour> {
///       static void write(std::ostream& out, Colour key) { out << name(key); }
///     };
template <class Key>
struct KeyWriter {
  /// Writes `key` to `out`.
  static void write(std::ostream& out, const Key& key) {
    if constexpr (std::is_enum_v<Key>) {
      // The unary plus writes a character-sized number as a number.
      out << +static_cast<std::underlying_type_t<Key>>(key);
    } else if constexpr (std::is_pointer_v<Key> &&
                         !std::is_same_v<Key, const char*> &&
                         !std::is_same_v<Key, char*>) {
      // An address says nothing of the key.
    } else if constexpr (detail::IsStreamable<Key>::value) {
      out << key;
    }
  }
};

/// Writes a UTF-16 key, such as an XML element name, in the encoding of the
/// process locale, each line break as a space so that the message stays on
/// one line.
template <>
struct KeyWriter<const char16_t*> {
  /// Writes `key` to `out`.
  static void write(std::ostream& out, const char16_t* key) {
    detail::Conversion::write(out, key, true);
  }
};

/// Writes a UTF-16 string view key as `KeyWriter<const char16_t*>` writes
/// its text, up to its end or its first zero unit.
template <>
struct KeyWriter<std::u16string_view> {
  /// Writes `key` to `out`.
  static void write(std::ostream& out, std::u16string_view key) {
    detail::Conversion::write(out, key.data(), true, key.data() + key.size());
  }
};

/// Writes a UTF-16 string key as its view is written.
template <>
struct KeyWriter<std::u16string> {
  /// Writes `key` to `out`.
  static void write(std::ostream& out, const std::u16string& key) {
    KeyWriter<std::u16string_view>::write(out, key);
  }
};

}  // namespace xmlfactory

#endif  // XMLFACTORY_KEY_WRITER_H_
