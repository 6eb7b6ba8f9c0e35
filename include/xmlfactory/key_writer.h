#ifndef XMLFACTORY_KEY_WRITER_H_
#define XMLFACTORY_KEY_WRITER_H_

#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <xmlfactory/config.h>

namespace xmlfactory {

class CreateError;

namespace detail {

// `T`, named through `Key`, so that it needs to be complete only where a
// key of that type is written.
template <class T, class Key>
struct NamedFor {
  using type = T;
};

template <class T, class = void>
constexpr bool isComplete = false;

template <class T>
constexpr bool isComplete<T, std::void_t<decltype(sizeof(T))>> = true;

// Whether an std::ostream can write a `Key` by an operator<< declared with
// it.
template <class Key, class = void>
struct IsStreamable : std::false_type {};

template <class Key>
struct IsStreamable<Key, std::void_t<decltype(std::declval<std::ostream&>()
                                              << std::declval<const Key&>())>>
    : std::true_type {};

// Appends `key` as an std::ostream writes it. Only a key of a type that has
// no other writer comes here, and its caller needs <sstream>.
template <class Key>
void appendStreamed(std::string& out, const Key& key) {
  using Stream = typename NamedFor<std::ostringstream, Key>::type;
  if constexpr (isComplete<Stream>) {
    Stream stream;
    // A failed allocation is thrown, not swallowed into a cut message.
    stream.exceptions(Stream::badbit);
    stream << key;
    out += stream.str();
  } else {
    static_assert(isComplete<Stream>,
                  "xmlfactory::KeyWriter writes this key with an "
                  "std::ostringstream: include <sstream>, or specialise "
                  "KeyWriter for it");
  }
}

// Whether `Key` is UTF-16 text, which `KeyWriter` writes in the encoding of
// the process locale.
template <class Key>
constexpr bool isUtf16Key = std::is_same_v<Key, const char16_t*> ||
                            std::is_same_v<Key, std::u16string_view> ||
                            std::is_same_v<Key, std::u16string>;

// Appends the UTF-16 `key` in UTF-8, as `KeyWriter` writes it otherwise: up
// to its end or its first zero unit, each line break as a space.
XMLFACTORY_API void appendUtf8Key(std::string& out, std::u16string_view key);

// The CreateError of kind `kKeyNotFound` that `Factory::create` throws for
// the UTF-16 `key`, with its UTF-8 copy.
XMLFACTORY_API CreateError keyNotFound(const char16_t* key);

// Throws `keyNotFound(key)`.
[[noreturn]] XMLFACTORY_API void throwKeyNotFound(const char16_t* key);

}  // namespace detail

/// Writes a key into the message "Key not found. : key=...".
///
/// By default text (`const char*`, `std::string`, `std::string_view`) is
/// written as it is, a character as itself, an integer, a `bool` or an
/// enumeration as its number, and other pointers not at all. A
/// floating-point key, and a class key that an `std::ostream` writes through
/// an `operator<<` of its own, are written by an `std::ostringstream`, which
/// needs `<sstream>` where the factory creates; any other key is not written.
/// Specialise it for a key type of your own to say how that key reads:
///
///     template <>
///     struct xmlfactory::KeyWriter<Colour> {
///       static void write(std::string& out, Colour key) { out += name(key); }
///     };
template <class Key>
struct KeyWriter {
  /// Appends `key` to `out`.
  /// @throws std::bad_alloc when `out` cannot grow.
  static void write(std::string& out, const Key& key) {
    if constexpr (std::is_same_v<Key, char> ||
                  std::is_same_v<Key, signed char> ||
                  std::is_same_v<Key, unsigned char>) {
      out += static_cast<char>(key);
    } else if constexpr (std::is_integral_v<Key>) {
      // The unary plus makes a character type a number.
      out += std::to_string(+key);
    } else if constexpr (std::is_enum_v<Key>) {
      out += std::to_string(+static_cast<std::underlying_type_t<Key>>(key));
    } else if constexpr (std::is_same_v<Key, const char*> ||
                         std::is_same_v<Key, char*>) {
      if (key != nullptr) out += key;
    } else if constexpr (std::is_same_v<Key, std::string> ||
                         std::is_same_v<Key, std::string_view>) {
      out += key;
    } else if constexpr (std::is_floating_point_v<Key> ||
                         (std::is_class_v<Key> &&
                          detail::IsStreamable<Key>::value)) {
      detail::appendStreamed(out, key);
    }
    // An address, or a key that no stream writes, says nothing of the key.
  }
};

/// Writes a UTF-16 key, such as an XML element name, in the encoding of the
/// process locale, each line break as a space so that the message stays on
/// one line.
template <>
struct XMLFACTORY_API KeyWriter<const char16_t*> {
  /// Appends `key` to `out`.
  static void write(std::string& out, const char16_t* key);
};

/// Writes a UTF-16 string view key as `KeyWriter<const char16_t*>` writes
/// its text, up to its end or its first zero unit.
template <>
struct XMLFACTORY_API KeyWriter<std::u16string_view> {
  /// Appends `key` to `out`.
  static void write(std::string& out, std::u16string_view key);
};

/// Writes a UTF-16 string key as its view is written.
template <>
struct KeyWriter<std::u16string> {
  /// Appends `key` to `out`.
  static void write(std::string& out, const std::u16string& key) {
    KeyWriter<std::u16string_view>::write(out, key);
  }
};

}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/text/key_writer.cpp>
#endif

#endif  // XMLFACTORY_KEY_WRITER_H_
