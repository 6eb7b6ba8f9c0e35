#ifndef XMLFACTORY_VALUE_READER_H_
#define XMLFACTORY_VALUE_READER_H_

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <xmlfactory/config.h>
#include <xmlfactory/detail/number_reading.h>
#include <xmlfactory/detail/xml_space.h>
#include <xmlfactory/schema_type.h>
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

// Whether the reader of `T` says how its values appear in a schema.
template <class T, class = void>
struct HasSchemaType : std::false_type {};
template <class T>
struct HasSchemaType<T, std::void_t<decltype(ValueReader<T>::schemaType())>>
    : std::true_type {};

// What makes the schema type of `T` (null for a string), called by the
// compiled core, so that a user's file builds no `SchemaType`.
template <class T>
constexpr SchemaType (*schemaTypeMaker())() {
  if constexpr (HasSchemaType<T>::value) {
    return &ValueReader<T>::schemaType;
  } else {
    return nullptr;
  }
}

// The value that `names` gives to `text`, or nothing.
template <class T>
std::optional<T> findName(Names<T> names, std::u16string_view text) {
  for (const auto& [name, value] : names) {
    if (name == text) return value;
  }
  return std::nullopt;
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
  /// Any text: "string".
  static SchemaType schemaType() { return SchemaType{}; }
};

/// Reads text as it is written, in UTF-8.
template <class T>
struct ValueReader<T, std::enable_if_t<std::is_same_v<T, std::string>>> {
  /// Returns `text` in UTF-8.
  static std::optional<T> read(std::u16string_view text) {
    return toUtf8(text);
  }
  /// Any text: "string".
  static SchemaType schemaType() { return SchemaType{}; }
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
  /// "boolean".
  static SchemaType schemaType() {
    SchemaType type;
    type.base = "boolean";
    return type;
  }
};

/// Reads an integer in decimal digits, with an optional sign, that `T` can
/// hold.
template <class T>
struct ValueReader<T, std::enable_if_t<detail::isInteger<T>>> {
  /// Returns the integer `text` writes, whitespace around it allowed, or
  /// nothing when it writes no integer or one beyond the range of `T`.
  static std::optional<T> read(std::u16string_view text) {
    return detail::readNumber<T>(text);
  }
  /// "integer", from the least to the greatest `T`.
  static SchemaType schemaType() {
    SchemaType type;
    type.base = "integer";
    type.minInclusive = std::to_string(std::numeric_limits<T>::min());
    type.maxInclusive = std::to_string(std::numeric_limits<T>::max());
    // "-0" is no unsigned number here, though it is an integer 0.
    if (std::is_unsigned_v<T>) type.pattern = "\\+?[0-9]+";
    return type;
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
    const std::u16string_view value = detail::trimmed(text);
    // std::from_chars reads these as infinity and a quiet NaN.
    if (value == u"INF" || value == u"+INF" || value == u"-INF" ||
        value == u"NaN") {
      return detail::toNumber<T>(value);
    }
    return detail::readNumber<T>(value);
  }
  /// "float" for a `float`, "double" for a `double`, from the least to the
  /// greatest value read as a finite `T`, and `INF`, `+INF`, `-INF` and
  /// `NaN` beside them; a wider `T` is a "double" of any value. Each has at
  /// most 800 characters after its sign and leading zeros.
  static SchemaType schemaType() {
    SchemaType type;
    type.base = std::is_same_v<T, float> ? "float" : "double";
    if (std::is_same_v<T, float>) {
      // A float is read to the nearest: below 2^128 - 2^103, a number is
      // the greatest float. A validator may compare a float as a double:
      // this is the greatest double below that bound.
      type.minInclusive = "-3.4028235677973362E38";
      type.maxInclusive = "3.4028235677973362E38";
    } else if (std::is_same_v<T, double>) {
      type.minInclusive = "-1.7976931348623157E308";
      type.maxInclusive = "1.7976931348623157E308";
    }
    type.alsoAllowed = {"INF", "+INF", "-INF", "NaN"};
    type.longestNumber = detail::kLongestNumber;
    return type;
  }
};

/// A floating-point number that is finite: `Element::get<Finite<double>>`
/// reads what `get<double>` reads but `INF`, `-INF` and `NaN`.
template <class T>
struct Finite {
  static_assert(std::is_floating_point_v<T>,
                "Finite<T> holds a floating-point T");

  /// The number.
  T value{};

  /// Returns the number.
  constexpr operator T() const noexcept { return value; }
};

/// Reads a finite number as `ValueReader<T>` reads a number.
template <class T>
struct ValueReader<Finite<T>> {
  /// Returns the number `text` writes, whitespace around it allowed, or
  /// nothing when it writes none, `INF`, `-INF`, `NaN` or one beyond the
  /// range of `T`.
  static std::optional<Finite<T>> read(std::u16string_view text) {
    const std::optional<T> number = detail::readNumber<T>(text);
    if (!number) return std::nullopt;
    return Finite<T>{*number};
  }
  /// The number type of `T`, its finite values written in digits.
  static SchemaType schemaType() {
    SchemaType type = ValueReader<T>::schemaType();
    type.alsoAllowed.clear();
    type.pattern = "[+\\-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+\\-]?[0-9]+)?";
    return type;
  }
};

/// A number read from the front of a text, and the text that follows it.
template <class T>
struct NumberPrefix {
  /// The number.
  T number;
  /// The text after the number, without XML whitespace at its end.
  std::u16string_view rest;
};

/// Reads the number at the front of `text`, after XML whitespace, as
/// `ValueReader<T>` reads an integer or floating-point `T` but never `INF`
/// or `NaN` (which a unit could start with). The number is the longest that
/// `text` starts with: "1e3px" is 1000 and "px", "1em" is 1 and "em".
/// Returns nothing when `text` starts with no number, when the number is
/// beyond the range of `T`, or when whitespace stands between it and the
/// rest ("12 px"), as units follow their number directly.
template <class T>
std::optional<NumberPrefix<T>> readNumberPrefix(std::u16string_view text) {
  static_assert(detail::isInteger<T> || std::is_floating_point_v<T>,
                "readNumberPrefix reads an integer or floating-point T");
  while (!text.empty() && detail::isXmlSpace(text.front())) {
    text.remove_prefix(1);
  }
  const std::size_t length = detail::numberLength<T>(text);
  const std::optional<T> number = detail::toNumber<T>(text.substr(0, length));
  if (!number) return std::nullopt;
  const std::u16string_view rest = text.substr(length);
  if (!rest.empty() && detail::isXmlSpace(rest.front()) &&
      !detail::trimmed(rest).empty()) {
    return std::nullopt;
  }
  return NumberPrefix<T>{*number, detail::trimmed(rest)};
}

/// Reads a number followed by one of `units`, as `readNumberPrefix` reads
/// it: "16px" with `{{u"px", Unit::kPx}, ...}`. A unit named "" allows a
/// bare number. Returns nothing when `text` is no number or its unit none
/// of `units`.
template <class T, class Unit>
std::optional<std::pair<T, Unit>> readWithUnit(std::u16string_view text,
                                               Names<Unit> units) {
  const std::optional<NumberPrefix<T>> prefix = readNumberPrefix<T>(text);
  if (!prefix) return std::nullopt;
  const std::optional<Unit> unit = detail::findName(units, prefix->rest);
  if (!unit) return std::nullopt;
  return std::pair<T, Unit>(prefix->number, *unit);
}

}  // namespace xmlfactory

#endif  // XMLFACTORY_VALUE_READER_H_
