#ifndef XMLFACTORY_DETAIL_NUMBER_READING_H_
#define XMLFACTORY_DETAIL_NUMBER_READING_H_

#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

#include <xmlfactory/config.h>
#include <xmlfactory/detail/xml_space.h>

namespace xmlfactory {
namespace detail {

// The longest number that is read: more digits than this after the leading
// zeros are beyond every integral type, and a double needs no more to be
// written exactly.
constexpr std::size_t kLongestNumber = 800;

// Whether `T` is an integer type, not a boolean or a character type.
template <class T>
constexpr bool isInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> &&
    !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
    !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

// The length of the number at the front of `text`, as the readers take it
// for `T`: an optional sign and decimal digits, and for a floating-point `T`
// an optional fraction and exponent (XML Schema's decimal form). Takes the
// longest such prefix, so that an 'e' with no digits after it ("1em") is
// left out. A sign or a point without digits is counted too; toNumber
// refuses it.
template <class T>
constexpr std::size_t numberLength(std::u16string_view text) {
  const auto skipDigits = [&text](std::size_t at) {
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') ++at;
    return at;
  };
  const bool sign = !text.empty() && (text[0] == u'+' || text[0] == u'-');
  std::size_t i = skipDigits(sign ? 1 : 0);
  if constexpr (std::is_floating_point_v<T>) {
    if (i < text.size() && text[i] == u'.') i = skipDigits(i + 1);
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
      std::size_t exponent = i + 1;
      if (exponent < text.size() &&
          (text[exponent] == u'+' || text[exponent] == u'-')) {
        ++exponent;
      }
      const std::size_t end = skipDigits(exponent);
      if (end != exponent) i = end;
    }
  }
  return i;
}

// toNumber<T> for each integer and floating-point type: sets `value` and
// returns true, or returns false.
XMLFACTORY_API bool toNumberOf(std::u16string_view text, signed char& value);
XMLFACTORY_API bool toNumberOf(std::u16string_view text, short& value);
XMLFACTORY_API bool toNumberOf(std::u16string_view text, int& value);
XMLFACTORY_API bool toNumberOf(std::u16string_view text, long& value);
XMLFACTORY_API bool toNumberOf(std::u16string_view text, long long& value);
XMLFACTORY_API bool toNumberOf(std::u16string_view text, unsigned char& value);
XMLFACTORY_API bool toNumberOf(std::u16string_view text, unsigned short& value);
XMLFACTORY_API bool toNumberOf(std::u16string_view text, unsigned& value);
XMLFACTORY_API bool toNumberOf(std::u16string_view text, unsigned long& value);
XMLFACTORY_API bool toNumberOf(std::u16string_view text,
                               unsigned long long& value);
XMLFACTORY_API bool toNumberOf(std::u16string_view text, float& value);
XMLFACTORY_API bool toNumberOf(std::u16string_view text, double& value);
XMLFACTORY_API bool toNumberOf(std::u16string_view text, long double& value);

// Converts `text`, a number as numberLength<T> takes it whole (or `INF`,
// `+INF`, `-INF` or `NaN` for a floating-point `T`), to `T`. Returns
// nothing when it has no digits, is beyond the range of `T` or has more
// than kLongestNumber characters after its leading zeros. A floating-point
// number too small for `T` reads as zero.
template <class T>
std::optional<T> toNumber(std::u16string_view text) {
  T value{};
  if (!toNumberOf(text, value)) return std::nullopt;
  return value;
}

// Reads the number that `text` writes whole, whitespace around it allowed,
// as numberLength<T> takes it.
template <class T>
std::optional<T> readNumber(std::u16string_view text) {
  text = trimmed(text);
  if (numberLength<T>(text) != text.size()) return std::nullopt;
  return toNumber<T>(text);
}

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/values/value_reader.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_NUMBER_READING_H_
