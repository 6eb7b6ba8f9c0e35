/*
 * Converts UTF-16 texts to UTF-8 under three process locales in turn and expects identical bytes
 * each time. Each case supplies the text and its bytes, and the locale is put back after each
 * case.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include <xmlfactory/text/utf8.h>

namespace {

struct Utf8Case {
  const char* name;
  std::u16string text;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const Utf8Case& utf8Case, std::ostream* out) {
  *out << utf8Case.name;
}

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {
 protected:
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

// The same bytes in every process locale, a lone surrogate as U+FFFD.
TEST_P(Utf8Test, ConvertsWhateverTheLocale) {
  const Utf8Case& utf8Case = GetParam();
  for (const char* locale : {"C", "ja_JP.eucJP", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(locale);
    // Stops if the locale is not installed, since the conversion would otherwise run under the
    // previous one.
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
    EXPECT_EQ(xmlfactory::toUtf8(utf8Case.text), utf8Case.expected);
  }
}

// The explicit length 3 keeps the zero unit, where a plain literal would end at it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Test,
    ::testing::Values(
        Utf8Case{"Empty", u"", ""}, Utf8Case{"Ascii", u"a<b>&\n", "a<b>&\n"},
        Utf8Case{"TwoBytes", u"\u00E9\u07FF", "\xC3\xA9\xDF\xBF"},
        Utf8Case{"ThreeBytes", u"\u0800\u65E5\uFFFF",
                 "\xE0\xA0\x80\xE6\x97\xA5\xEF\xBF\xBF"},
        Utf8Case{"Pair", u"x\U0001F600\U0010FFFF",
                 "x\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
        Utf8Case{"LoneHighAtTheEnd", u"a\xD800", "a\xEF\xBF\xBD"},
        Utf8Case{"LoneHighBeforeText", u"\xD83Dx", "\xEF\xBF\xBDx"},
        Utf8Case{"LoneLow", u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        Utf8Case{"ZeroUnit", std::u16string(u"a\0b", 3),
                 std::string("a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
