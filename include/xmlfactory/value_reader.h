#ifndef XMLFACTORY_VALUE_READER_H_
#define XMLFACTORY_VALUE_READER_H_

#include <charconv>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <xmlfactory/text/utf8.h>

namespace xmlfactory {

/// Reads a value of type `T` from the text of an attribute. Specialize it
/// for a type of your own with a `static std::optional<T> read(
/// std::u16string_view text)` that returns nothing when the text is no `T`;
/// `Element::get<T>` then reads it.
template <class T, class Enable = void>
struct ValueReader;

/// The names of the values of `T`, for `Element::get<T>(name, names)`: pairs
/// of a name and its value, as in `{{u"left", Align::kLeft}, ...}`.
template <class T>
using Names = std::initializer_list<std::pair<std::u16string_view, T>>;

namespace detail {

// The value that `names` gives to `text`, or nothing.
template <class T>
std::optional<T> findName(Names<T> names, std::u16string_view text) {
  for (const auto& [name, value] : names) {
    if (name == text) return value;
  }
  return std::nullopt;
}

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

// The longest number that is read: more digits than this after the leading
// zeros are beyond every integral type, and a double needs no more to be
// written exactly.
constexpr std::size_t kLongestNumber = 800;

// Copies `text` to `buffer` as ASCII, without a leading '+'. Returns the
// length, or nothing when `text` holds anything else, is longer than the
// buffer, or is empty. (A template, like the readers below, so that its
// code is compiled only where a value is read.)
template <std::size_t kSize>
std::optional<std::size_t> toAscii(std::u16string_view text,
                                   char (&buffer)[kSize]) {
  if (!text.empty() && text.front() == u'+') {
    text.remove_prefix(1);
    // "+-1" is no number.
    if (!text.empty() && text.front() == u'-') return std::nullopt;
  }
  if (text.empty() || text.size() > kSize) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0x80) return std::nullopt;
    buffer[i] = static_cast<char>(text[i]);
  }
  return text.size();
}

}  // namespace detail

// Each reader below is a partial specialisation, even for a single type, so
// that its code is compiled only where a value of that type is read.

/// Reads text as it is written.
template <class T>
struct ValueReader<T, std::enable_if_t<std::is_same_v<T, std::u16string>>> {
  /// Returns `text`.
  static std::optional<T> read(std::u16string_view text) {
    return std::u16string(text);
  }
};

/// Reads text as it is written, in UTF-8.
template <class T>
struct ValueReader<T, std::enable_if_t<std::is_same_v<T, std::string>>> {
  /// Returns `text` in UTF-8.
  static std::optional<T> read(std::u16string_view text) {
    return toUtf8(text);
  }
};

/// Reads a boolean as XML Schema writes it: `true`, `false`, `1` or `0`.
template <class T>
struct ValueReader<T, std::enable_if_t<std::is_same_v<T, bool>>> {
  /// Returns the boolean `text` names, whitespace around it allowed.
  static std::optional<T> read(std::u16string_view text) {
    text = detail::trimmed(text);
    if (text == u"true" || text == u"1") return true;
    if (text == u"false" || text == u"0") return false;
    return std::nullopt;
  }
};

namespace detail {

// Whether `T` is an integer type, not a boolean or a character type.
template <class T>
constexpr bool isInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> &&
    !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
    !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

}  // namespace detail

/// Reads an integer in decimal digits, with an optional sign, that `T` can
/// hold.
template <class T>
struct ValueReader<T, std::enable_if_t<detail::isInteger<T>>> {
  /// Returns the integer `text` writes, whitespace around it allowed, or
  /// nothing when it writes no integer or one beyond the range of `T`.
  static std::optional<T> read(std::u16string_view text) {
    char buffer[detail::kLongestNumber];
    const auto length = detail::toAscii(detail::trimmed(text), buffer);
    if (!length) return std::nullopt;
    const char* end = buffer + *length;
    T value{};
    const auto [stop, error] = std::from_chars(buffer, end, value, 10);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
  }
};

/// Reads a floating-point number as XML Schema's double is written: digits
/// with an optional fraction and exponent, `INF`, `-INF` or `NaN`; the same
/// in every process locale.
template <class T>
struct ValueReader<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  /// Returns the number `text` writes, whitespace around it allowed, or
  /// nothing when it writes none or one beyond the range of `T`.
  static std::optional<T> read(std::u16string_view text) {
    text = detail::trimmed(text);
    // std::from_chars reads these as infinity and a quiet NaN, once toAscii
    // has dropped the '+'.
    const bool special =
        text == u"INF" || text == u"+INF" || text == u"-INF" || text == u"NaN";
    char buffer[detail::kLongestNumber];
    const auto length = detail::toAscii(text, buffer);
    if (!length || (!special && !isDecimalForm({buffer, *length}))) {
      return std::nullopt;
    }
    const char* end = buffer + *length;
    T value{};
    const auto [stop, error] =
        std::from_chars(buffer, end, value, std::chars_format::general);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
  }

 private:
  // Whether `text` is written as a decimal number of XML Schema: digits, an
  // optional fraction and exponent, after an optional sign.
  static bool isDecimalForm(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    const auto digits = [&] {
      const std::size_t start = i;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
      return i - start;
    };
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
      ++i;
      mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
      ++i;
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
      if (digits() == 0) return false;
    }
    return i == text.size();
  }
};

}  // namespace xmlfactory

#endif  // XMLFACTORY_VALUE_READER_H_
