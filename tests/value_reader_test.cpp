#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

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
  SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
  EXPECT_EQ(ValueReader<T>::read(c.text), c.expected);
}

TEST(ValueReaderTest, ReadsIntegersWholeAndInRange) {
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
  const Case<unsigned> unsigneds[] = {
      {u"4294967295", 4294967295u}, {u"4294967296", {}}, {u"-1", {}}};
  for (const auto& c : unsigneds) expectReads(c);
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
  const Case<bool> cases[] = {
      {u"true", true},   {u"false", false}, {u"1", true},   {u"0", false},
      {u" true ", true}, {u"True", {}},     {u"yes", {}},   {u"", {}},
      {u"2", {}},        {u"01", {}},       {u"truex", {}},
  };
  for (const auto& c : cases) expectReads(c);
}

TEST(ValueReaderTest, ReadsDoublesAsXmlSchemaWritesThem) {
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
  };
  for (const auto& c : cases) expectReads(c);
  const std::optional<double> nan = ValueReader<double>::read(u"NaN");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
  EXPECT_FALSE(std::signbit(*nan));
  EXPECT_EQ(ValueReader<float>::read(u"-INF"), -HUGE_VALF);
  EXPECT_EQ(ValueReader<long double>::read(u"INF"), HUGE_VALL);
  EXPECT_TRUE(std::isnan(*ValueReader<float>::read(u"NaN")));
  EXPECT_EQ(ValueReader<float>::read(u"0.25"), 0.25f);
  EXPECT_EQ(ValueReader<float>::read(u"1e39"), std::nullopt);
}

// A locale whose decimal point is a comma changes nothing.
TEST(ValueReaderTest, ReadsNumbersTheSameInEveryLocale) {
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  ASSERT_EQ(std::strtod("1,5", nullptr), 1.5);  // the locale's own reading
  EXPECT_EQ(ValueReader<double>::read(u"1.5"), 1.5);
  EXPECT_EQ(ValueReader<double>::read(u"1,5"), std::nullopt);
  std::setlocale(LC_ALL, "C");
}

TEST(ValueReaderTest, ReadsStringsAsWritten) {
  EXPECT_EQ(ValueReader<std::u16string>::read(u" a b "), u" a b ");
  EXPECT_EQ(ValueReader<std::string>::read(u" caf\u00e9 \U0001F600"),
            " caf\xc3\xa9 \xf0\x9f\x98\x80");
  EXPECT_EQ(ValueReader<std::string>::read(u""), "");
}

}  // namespace
