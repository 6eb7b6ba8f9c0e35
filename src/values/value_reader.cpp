// The standard readers' conversion of numbers, compiled once for each type.
#include <charconv>
#include <cstddef>
#include <string_view>
#include <system_error>

#include <xmlfactory/value_reader.h>

namespace xmlfactory {
namespace detail {

// Whether the number in [`first`, `last`), written as numberLength takes
// it, is below 1 in magnitude, or zero: a floating-point reading out of
// range is then an underflow, not an overflow.
XMLFACTORY_INLINE bool belowOne(const char* first, const char* last) {
  if (first != last && (*first == '-' || *first == '+')) ++first;
  long integerDigits = 0;  // from the first that is not zero
  long fractionZeros = 0;  // before the first digit that is not zero
  bool fraction = false;
  bool significant = false;
  for (; first != last && *first != 'e' && *first != 'E'; ++first) {
    if (*first == '.') {
      fraction = true;
    } else if (significant || *first != '0') {
      significant = true;
      if (!fraction) ++integerDigits;
    } else if (fraction) {
      ++fractionZeros;
    }
  }
  if (!significant) return true;
  long exponent = 0;
  bool negative = false;
  if (first != last) {
    ++first;
    if (first != last && (*first == '-' || *first == '+')) {
      negative = *first++ == '-';
    }
    // A longer exponent says no more: it is out of every range.
    for (; first != last && exponent < 100000; ++first) {
      exponent = exponent * 10 + (*first - '0');
    }
  }
  const long order = integerDigits > 0 ? integerDigits - 1 : -fractionZeros - 1;
  return order + (negative ? -exponent : exponent) < 0;
}

// Converts `text` to `value`, as toNumber<T> does: a number as numberLength<T>
// takes it whole (or `INF`,
// `+INF`, `-INF` or `NaN` for a floating-point `T`), to `T`. Returns
// nothing when it has no digits, is beyond the range of `T` or has more
// than kLongestNumber characters after its leading zeros. A floating-point
// number too small for `T` reads as zero.
template <class T>
bool convertNumber(std::u16string_view text, T& value) {
  // std::from_chars takes no '+'.
  if (!text.empty() && text.front() == u'+') text.remove_prefix(1);
  char buffer[kLongestNumber + 1];
  std::size_t length = 0;
  std::size_t i = 0;
  if (!text.empty() && text.front() == u'-') {
    buffer[length++] = '-';
    ++i;
  }
  // Leading zeros change nothing; the last one before a point stays.
  while (i + 1 < text.size() && text[i] == u'0' && text[i + 1] >= u'0' &&
         text[i + 1] <= u'9') {
    ++i;
  }
  if (text.size() - i > kLongestNumber) return false;
  for (; i < text.size(); ++i) buffer[length++] = static_cast<char>(text[i]);
  const char* end = buffer + length;
  std::from_chars_result result{};
  if constexpr (std::is_floating_point_v<T>) {
    result = std::from_chars(buffer, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range && result.ptr == end &&
        belowOne(buffer, end)) {
      value = buffer[0] == '-' ? -T(0) : T(0);
      return true;
    }
  } else {
    result = std::from_chars(buffer, end, value, 10);
  }
  if (result.ec != std::errc()) return false;
  return true;
}

XMLFACTORY_INLINE bool toNumberOf(std::u16string_view text,
                                  signed char& value) {
  return convertNumber(text, value);
}
XMLFACTORY_INLINE bool toNumberOf(std::u16string_view text, short& value) {
  return convertNumber(text, value);
}
XMLFACTORY_INLINE bool toNumberOf(std::u16string_view text, int& value) {
  return convertNumber(text, value);
}
XMLFACTORY_INLINE bool toNumberOf(std::u16string_view text, long& value) {
  return convertNumber(text, value);
}
XMLFACTORY_INLINE bool toNumberOf(std::u16string_view text, long long& value) {
  return convertNumber(text, value);
}
XMLFACTORY_INLINE bool toNumberOf(std::u16string_view text,
                                  unsigned char& value) {
  return convertNumber(text, value);
}
XMLFACTORY_INLINE bool toNumberOf(std::u16string_view text,
                                  unsigned short& value) {
  return convertNumber(text, value);
}
XMLFACTORY_INLINE bool toNumberOf(std::u16string_view text, unsigned& value) {
  return convertNumber(text, value);
}
XMLFACTORY_INLINE bool toNumberOf(std::u16string_view text,
                                  unsigned long& value) {
  return convertNumber(text, value);
}
XMLFACTORY_INLINE bool toNumberOf(std::u16string_view text,
                                  unsigned long long& value) {
  return convertNumber(text, value);
}
XMLFACTORY_INLINE bool toNumberOf(std::u16string_view text, float& value) {
  return convertNumber(text, value);
}
XMLFACTORY_INLINE bool toNumberOf(std::u16string_view text, double& value) {
  return convertNumber(text, value);
}
XMLFACTORY_INLINE bool toNumberOf(std::u16string_view text,
                                  long double& value) {
  return convertNumber(text, value);
}

}  // namespace detail
}  // namespace xmlfactory
