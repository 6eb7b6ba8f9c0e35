/*
 * Feeds literal texts to the value readers and compares the results with expected values, where an
 * empty optional means the text was refused. Most tests loop over a table and pass each row to a
 * helper that adds the text to the failure trace. They cover whole values first, then limits of
 * length and magnitude, finite-only numbers, and finally numbers followed by a rest or a unit. The
 * locale test changes process-wide state and sets it back at its end.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <xmlfactory/value_reader.h>

namespace {

using xmlfactory::ValueReader;

template <class T>
struct Case {
  std::u16string_view text;
  std::optional<T> expected;  // nothing: the text is no T
};

template <class T>
void expectReads(const Case<T>& c) {
  // Each UTF-16 unit is narrowed to a char for the trace, so a non-ASCII digit such as U+0661
  // shows up as 'a' (0x61).
  SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
  EXPECT_EQ(ValueReader<T>::read(c.text), c.expected);
}

TEST(ValueReaderTest, ReadsIntegersWholeAndInRange) {
  // Space, tab, line feed and carriage return are trimmed at the ends; vertical tab, form feed and
  // the no-break space are not. The whole remaining text must be a decimal number, so "1e3" and
  // "1.0" are refused, not cut to 1.
  const Case<int> ints[] = {
      {u"12", 12},
      {u" 12 ", 12},
      {u"\t\n12\r", 12},
      {u"-7", -7},
      {u"+7", 7},
      {u"007", 7},
      {u"2147483647", 2147483647},
      {u"-2147483648", INT32_MIN},
      {u"2147483648", {}},
      {u"12px", {}},
      {u"", {}},
      {u"  ", {}},
      {u"0x10", {}},
      {u"1e3", {}},
      {u"1.0", {}},
      {u"1 2", {}},
      {u"+-1", {}},
      {u"--1", {}},
      {u"+", {}},
      {u"-", {}},
      {u"\u0661", {}},
      {u"12\u00a0", {}},
      {u"\v12", {}},
      {u"12\f", {}},
  };
  for (const auto& c : ints) expectReads(c);
  // A negative text is refused, not wrapped round to 4294967295.
  const Case<unsigned> unsigneds[] = {
      {u"4294967295", 4294967295u}, {u"4294967296", {}}, {u"-1", {}}};
  for (const auto& c : unsigneds) expectReads(c);
  // The range is that of the type asked for: 300 is refused, where a plain cast would give 44.
  // "-0" shows that an unsigned type takes no minus sign, even on zero.
  const Case<std::uint8_t> bytes[] = {
      {u"255", 255}, {u"300", {}}, {u"256", {}}, {u"-0", {}}};
  for (const auto& c : bytes) expectReads(c);
  const Case<std::int64_t> longs[] = {
      {u"-9223372036854775808", INT64_MIN},
      {u"9223372036854775808", {}},
      {u"0000000000000000000000000000000000000001", 1}};
  for (const auto& c : longs) expectReads(c);
}

TEST(ValueReaderTest, ReadsBooleansAsXmlSchemaWritesThem) {
  // Only the four exact spellings count, in lower case and after trimming; "01" is refused
  // although it equals 1 as a number.
  const Case<bool> cases[] = {
      {u"true", true},   {u"false", false}, {u"1", true},   {u"0", false},
      {u" true ", true}, {u"True", {}},     {u"yes", {}},   {u"", {}},
      {u"2", {}},        {u"01", {}},       {u"truex", {}},
  };
  for (const auto& c : cases) expectReads(c);
}

TEST(ValueReaderTest, ReadsDoublesAsXmlSchemaWritesThem) {
  // Infinity comes only from the spelling INF with an optional sign; an overflowing number such as
  // "1e400" is refused instead of becoming infinite. Digits may be missing on one side of the
  // point, but not on both.
  const Case<double> cases[] = {
      {u"1.5", 1.5},      {u" -2.25 ", -2.25},
      {u"+3", 3.0},       {u".5", 0.5},
      {u"5.", 5.0},       {u"1e3", 1000.0},
      {u"1.5E-2", 0.015}, {u"-0", -0.0},
      {u"INF", HUGE_VAL}, {u"-INF", -HUGE_VAL},
      {u"1,5", {}},       {u"1e400", {}},
      {u"", {}},          {u".", {}},
      {u"e3", {}},        {u"1e", {}},
      {u"inf", {}},       {u"Infinity", {}},
      {u"nan", {}},       {u"0x1p3", {}},
      {u"1.5f", {}},      {u"1 .5", {}},
      {u"+-1", {}},       {u"+INF", HUGE_VAL},
      {u"-NaN", {}},      {u"+NaN", {}},
      {u"+-INF", {}},     {u" INF ", HUGE_VAL},
      {u"1.e2", 100.0},   {u"-.5E+1", -5.0},
      {u"1e+", {}},       {u"1e3.5", {}},
  };
  for (const auto& c : cases) expectReads(c);
  // NaN compares unequal to itself, so it cannot be a row of the table above.
  const std::optional<double> nan = ValueReader<double>::read(u"NaN");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
  EXPECT_FALSE(std::signbit(*nan));
  EXPECT_EQ(ValueReader<float>::read(u"-INF"), -HUGE_VALF);
  EXPECT_EQ(ValueReader<long double>::read(u"INF"), HUGE_VALL);
  EXPECT_TRUE(std::isnan(*ValueReader<float>::read(u"NaN")));
  EXPECT_EQ(ValueReader<float>::read(u"0.25"), 0.25f);
  // 1e39 fits a double but exceeds the largest float, about 3.4e38.
  EXPECT_EQ(ValueReader<float>::read(u"1e39"), std::nullopt);
}

// A locale whose decimal point is a comma changes nothing.
TEST(ValueReaderTest, ReadsNumbersTheSameInEveryLocale) {
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  // Proves that the comma locale is really in effect; without it the next two checks would show
  // nothing.
  ASSERT_EQ(std::strtod("1,5", nullptr), 1.5);  // the locale's own reading
  EXPECT_EQ(ValueReader<double>::read(u"1.5"), 1.5);
  EXPECT_EQ(ValueReader<double>::read(u"1,5"), std::nullopt);
  std::setlocale(LC_ALL, "C");
}

TEST(ValueReaderTest, ReadsStringsAsWritten) {
  // Strings are not trimmed, and an empty text is a value here, unlike for numbers.
  EXPECT_EQ(ValueReader<std::u16string>::read(u" a b "), u" a b ");
  EXPECT_EQ(ValueReader<std::string>::read(u" caf\u00e9 \U0001F600"),
            " caf\xc3\xa9 \xf0\x9f\x98\x80");
  EXPECT_EQ(ValueReader<std::string>::read(u""), "");
}

// Numbers are copied to a buffer of a fixed length, their leading zeros
// left out, as they change nothing; a longer one is refused, not written
// past it.
TEST(ValueReaderTest, ReadsNumbersUpToTheLongestLength) {
  const std::u16string zeros(900, u'0');
  EXPECT_EQ(ValueReader<int>::read(zeros + u'1'), 1);
  // Even when all the digits are leading zeros, the result is 0 and not a refusal.
  EXPECT_EQ(ValueReader<std::uint8_t>::read(u"+" + zeros), 0);
  EXPECT_EQ(ValueReader<double>::read(u"-" + zeros + u".5"), -0.5);
  // 800 characters after the leading zeros, then 801.
  const std::u16string longest = u"1." + std::u16string(797, u'0') + u'1';
  // The sign and the leading zeros do not count towards the 800. The far last digit is below a
  // double's precision, so the value rounds to exactly 1.
  EXPECT_EQ(ValueReader<double>::read(u"-" + zeros + longest), -1.0);
  EXPECT_EQ(ValueReader<double>::read(longest + u'1'), std::nullopt);
  EXPECT_EQ(ValueReader<double>::read(u"0" + longest + u'1'), std::nullopt);
}

// A number too small for the type reads as zero, of its sign, as XML
// Schema reads it; one too large is refused.
TEST(ValueReaderTest, ReadsANumberTooSmallAsZero) {
  // Digits and exponent are judged together: "0.00001e-396" is 1e-401 and reads as zero, while
  // "0.1e310" is 1e309 and is refused. 1e-310 is subnormal but still representable, so it keeps
  // its value.
  const Case<double> doubles[] = {
      {u"1e-400", 0.0},         {u"0.00001e-396", 0.0},
      {u"1e-310", 1e-310},      {u"123456e-320", 123456e-320},
      {u"1e400", {}},           {u"0.1e310", {}},
      {u"1000e-99999999", 0.0}, {u"1e99999999999999", {}},
  };
  for (const auto& c : doubles) expectReads(c);
  // Since -0.0 == 0.0, only signbit can tell whether the sign survived.
  EXPECT_TRUE(std::signbit(*ValueReader<double>::read(u"-1e-400")));
  EXPECT_FALSE(std::signbit(*ValueReader<double>::read(u"1e-400")));
  EXPECT_EQ(ValueReader<float>::read(u"1e-50"), 0.0f);
  EXPECT_EQ(ValueReader<float>::read(u"1e39"), std::nullopt);
}

TEST(ValueReaderTest, ReadsFiniteNumbersAsNumbersButInfinityAndNaN) {
  using xmlfactory::Finite;
  const Case<double> cases[] = {
      {u"1.5", 1.5}, {u" -2e3 ", -2000.0}, {u"+3", 3.0},   {u".5", 0.5},
      {u"-0", -0.0}, {u"INF", {}},         {u"-INF", {}},  {u"+INF", {}},
      {u"NaN", {}},  {u" INF ", {}},       {u"1e400", {}}, {u"", {}},
      {u"12px", {}}, {u"inf", {}},         {u"-NaN", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const std::optional<Finite<double>> read =
        ValueReader<Finite<double>>::read(c.text);
    // Unwraps the Finite into a plain double, so that one comparison covers both a value and a
    // refusal.
    EXPECT_EQ(read ? std::optional<double>(*read) : std::nullopt, c.expected);
  }
  EXPECT_EQ(ValueReader<Finite<float>>::read(u"0.25")->value, 0.25f);
  EXPECT_EQ(ValueReader<Finite<float>>::read(u"1e39"), std::nullopt);
  EXPECT_EQ(ValueReader<Finite<long double>>::read(u"NaN"), std::nullopt);
  EXPECT_EQ(ValueReader<Finite<long double>>::read(u"-INF"), std::nullopt);
}

template <class T>
struct PrefixCase {
  std::u16string_view text;
  std::optional<T> number;  // nothing: no number is read
  std::u16string_view rest;
};

template <class T>
void expectPrefix(const PrefixCase<T>& c) {
  SCOPED_TRACE(xmlfactory::toUtf8(c.text));
  const auto read = xmlfactory::readNumberPrefix<T>(c.text);
  EXPECT_EQ(read ? std::optional<T>(read->number) : std::nullopt, c.number);
  // The rest has no meaning without a number, so the empty rest in the refused rows is never
  // compared.
  if (read) {
    EXPECT_EQ(read->rest, c.rest);
  }
}

// The number is the longest that the text starts with, in the form of the
// whole-value readers; an 'e' without digits belongs to the unit.
TEST(ValueReaderTest, ReadsTheNumberAtTheFrontOfAText) {
  // Blanks are trimmed at both ends, but one between number and unit refuses the text. "1e+px"
  // gives 1 and leaves "e+px", as no digit follows the exponent's sign. An out-of-range number is
  // refused whole: "1e400px" does not fall back to the shorter "1e40".
  const PrefixCase<double> doubles[] = {
      {u"16px", 16.0, u"px"},
      {u"1em", 1.0, u"em"},
      {u"1e3px", 1000.0, u"px"},
      {u"1E-2%", 0.01, u"%"},
      {u"1e+px", 1.0, u"e+px"},
      {u"1e", 1.0, u"e"},
      {u"2.5mm", 2.5, u"mm"},
      {u"50%", 50.0, u"%"},
      {u"-.5", -0.5, u""},
      {u"1.", 1.0, u""},
      {u"1.px", 1.0, u"px"},
      {u"+3", 3.0, u""},
      {u"1.5.5", 1.5, u".5"},
      {u" \t12px \r\n", 12.0, u"px"},
      {u"12 ", 12.0, u""},
      {u"1\u0661", 1.0, u"\u0661"},
      {u"12\u00a0px", 12.0, u"\u00a0px"},
      {u"12 px", {}, u""},
      {u"12\tpx", {}, u""},
      {u"1e400px", {}, u""},
      {u"px", {}, u""},
      {u"", {}, u""},
      {u"  ", {}, u""},
      {u".px", {}, u""},
      {u"-px", {}, u""},
      {u"+-1px", {}, u""},
      {u"INF", {}, u""},
      {u"NaN", {}, u""},
      {u"\u0661px", {}, u""},
  };
  for (const auto& c : doubles) expectPrefix(c);
  // For an integer the number ends at the first character that is no digit, so "1e3px" gives 1 and
  // "e3px", where a double gives 1000 and "px".
  const PrefixCase<int> ints[] = {
      {u"16px", 16, u"px"},
      {u"1e3px", 1, u"e3px"},
      {u"2.5mm", 2, u".5mm"},
      {u"-7", -7, u""},
      {u"+3%", 3, u"%"},
      {u"2147483647px", 2147483647, u"px"},
      {u"2147483648px", {}, u""},
      {u"px", {}, u""},
      {u"-", {}, u""},
      {u".5", {}, u""},
  };
  for (const auto& c : ints) expectPrefix(c);
  expectPrefix<unsigned>({u"-1px", {}, u""});
  expectPrefix<std::uint8_t>({u"300%", {}, u""});
  expectPrefix<float>({u"1e39px", {}, u""});
}

enum class Unit { kNone, kPx, kPercent };

TEST(ValueReaderTest, ReadsANumberWithAUnitOfATable) {
  // The rest after the number must equal a name in the table exactly, case included: "12PX" is
  // refused. The empty name matches a bare number such as " 7 ".
  const struct {
    std::u16string_view text;
    std::optional<std::pair<double, Unit>> expected;
  } cases[] = {
      {u"16px", std::pair(16.0, Unit::kPx)},
      {u"50%", std::pair(50.0, Unit::kPercent)},
      {u" 7 ", std::pair(7.0, Unit::kNone)},
      {u"1e2px", std::pair(100.0, Unit::kPx)},
      {u"12pt", {}},
      {u"12PX", {}},
      {u"12 px", {}},
      {u"px", {}},
      {u"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(xmlfactory::toUtf8(c.text));
    // The extra parentheses keep the commas of the template arguments and the table from splitting
    // the macro's arguments.
    EXPECT_EQ(
        (xmlfactory::readWithUnit<double, Unit>(
            c.text,
            {{u"", Unit::kNone}, {u"px", Unit::kPx}, {u"%", Unit::kPercent}})),
        c.expected);
  }
  // Without an empty name, a bare number is refused.
  EXPECT_EQ((xmlfactory::readWithUnit<int, Unit>(u"7", {{u"px", Unit::kPx}})),
            std::nullopt);
  EXPECT_EQ((xmlfactory::readWithUnit<int, Unit>(u"7px", {{u"px", Unit::kPx}})),
            std::pair(7, Unit::kPx));
}

}  // namespace
