/*
 * Converts UTF-16 text to the multibyte encoding of the current C locale and compares the exact
 * bytes. Each test first picks its locale with `use`, then narrows, since the same text gives
 * different bytes, or '?', under another locale; the fixture goes back to "C" afterwards. The
 * table sends each text through a pointer, a string and a view, and the later tests cover
 * termination, embedded zeros and stream width.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>

#include <xmlfactory/text/narrow_text.h>

namespace {

using xmlfactory::narrow;
using xmlfactory::NarrowText;

// Runs each case under a locale built for the tests (see LOCPATH).
class NarrowTextTest : public ::testing::Test {
 protected:
  static void use(const char* locale) {
    const char* locpath = std::getenv("LOCPATH");
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr)
        << locale << " with LOCPATH=" << (locpath ? locpath : "(unset)");
  }
  // The locale belongs to the whole process, so without this the next test would inherit it.
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

struct Conversion {
  const char* locale;
  std::u16string text;
  // Bytes in the encoding of `locale`, so not UTF-8 for the eucJP cases.
  std::string expected;
};

void PrintTo(const Conversion& c, std::ostream* out) {
  *out << c.locale << ": " << ::testing::PrintToString(c.text);
}

// `TestWithParam` brings its own `Test` base, so a fixture that already has one adds only the
// parameter interface.
class NarrowTextConversion : public NarrowTextTest,
                             public ::testing::WithParamInterface<Conversion> {
};

TEST_P(NarrowTextConversion, WritesEveryCharacterWhole) {
  const Conversion& conversion = GetParam();
  use(conversion.locale);
  std::ostringstream out;
  out << narrow(conversion.text.c_str());
  EXPECT_EQ(out.str(), conversion.expected);
  std::ostringstream fromString;
  fromString << narrow(conversion.text);
  EXPECT_EQ(fromString.str(), conversion.expected);
  // A view ends where it ends: what follows it, even the other half of a
  // pair, is not read.
  const std::u16string padded = conversion.text + u"\xDC00z";
  // For the text "a\xD800", reading one unit too far would pair it with \xDC00 and give a
  // four-byte character in place of '?'.
  std::ostringstream fromView;
  fromView << narrow(
      std::u16string_view(padded).substr(0, conversion.text.size()));
  EXPECT_EQ(fromView.str(), conversion.expected);
}

// Some literals are split before a 'b' because it is a hex digit and would be taken into the
// escape before it. In the long texts, 63 letters put the halves of the pair at indexes 63 and 64,
// on either side of a cut after 64 units.
INSTANTIATE_TEST_SUITE_P(
    Cases, NarrowTextConversion,
    ::testing::Values(
        // Three bytes for one unit, and two such characters.
        Conversion{"ja_JP.eucJP", u"\u4E02", "\x8F\xB0\xA1"},
        Conversion{"ja_JP.eucJP", u"\u00E9\u00E9", "\x8F\xAB\xB1\x8F\xAB\xB1"},
        Conversion{"ja_JP.eucJP", u"\u3042", "\xA4\xA2"},
        Conversion{"ja_JP.eucJP", u"a\u65E5\u672Cb",
                   "a\xC6\xFC\xCB\xDC"
                   "b"},
        Conversion{"ja_JP.UTF-8", u"\u65E5\u672C\u8A9E\u30C6\u30AD",
                   "\u65E5\u672C\u8A9E\u30C6\u30AD"},
        // A surrogate pair is one character.
        Conversion{"ja_JP.UTF-8", u"x\U0001F600y", "x\xF0\x9F\x98\x80y"},
        // What the locale cannot represent is one '?' per character.
        Conversion{"ja_JP.eucJP", u"a\U0001F600b\u00E9", "a?b\x8F\xAB\xB1"},
        Conversion{"C", u"a\u00E9\u3042b", "a??b"},
        Conversion{"ja_JP.UTF-8",
                   u"a\xD800"
                   "b\xDC00",
                   "a?b?"},
        Conversion{"ja_JP.UTF-8", u"\xDC00\xD800", "??"},
        Conversion{"ja_JP.UTF-8", u"a\xD800", "a?"},
        Conversion{"C", u"plain ASCII", "plain ASCII"},
        // Long texts are converted piecewise; no piece splits a pair.
        Conversion{
            "ja_JP.eucJP",
            std::u16string(63, u'a') + u"\U0001F600" +
                std::u16string(70, u'b') + u"\u00E9",
            std::string(63, 'a') + "?" + std::string(70, 'b') + "\x8F\xAB\xB1"},
        Conversion{"ja_JP.UTF-8",
                   std::u16string(63, u'a') + u"\U0001F600" +
                       std::u16string(200, u'\u3042'),
                   std::string(63, 'a') + "\xF0\x9F\x98\x80" +
                       [] {
                         std::string s;
                         for (int i = 0; i < 200; ++i) s += "\u3042";
                         return s;
                       }()},
        Conversion{"C", u"", ""}),
    [](const auto& info) {
      std::string locale = info.param.locale;
      // "ja_JP.UTF-8" becomes "UTF8", as test names allow no dash. "C" has no dot, so `npos + 1`
      // wraps to 0 and nothing is erased.
      locale.erase(0, locale.find('.') + 1);
      locale.erase(std::remove(locale.begin(), locale.end(), '-'),
                   locale.end());
      // The index keeps names unique where cases share a locale, as in "0_eucJP" and "1_eucJP".
      return std::to_string(info.index) + "_" + locale;
    });

TEST_F(NarrowTextTest, EmptyTextIsOneZeroByte) {
  use("C");
  NarrowText narrow(u"");
  ASSERT_EQ(narrow.bytes.size(), 1u);
  EXPECT_EQ(narrow.bytes[0], '\0');
}

TEST_F(NarrowTextTest, BytesEndInExactlyOneZero) {
  use("ja_JP.eucJP");
  NarrowText narrow(u"\u4E02");
  // The explicit length 4 makes the final zero part of the expected string.
  EXPECT_EQ(std::string(narrow.bytes.begin(), narrow.bytes.end()),
            std::string("\x8F\xB0\xA1\0", 4));
}

TEST_F(NarrowTextTest, StringStopsAtFirstZeroUnit) {
  use("C");
  // The length 5 keeps the zero and "cd" in the string, yet only "ab" is written.
  std::u16string text(u"ab\0cd", 5);
  std::ostringstream out;
  out << narrow(text);
  EXPECT_EQ(out.str(), "ab");
}

TEST_F(NarrowTextTest, StreamWidthAppliesAndResets) {
  use("C");
  std::ostringstream out;
  // Width 5 pads "ab" to five characters and is then used up, so "c" gets no padding; empty text
  // still fills its width of 3.
  out << std::setw(5) << narrow(u"ab") << narrow(u"c") << std::setw(3)
      << std::left << narrow(u"");
  EXPECT_EQ(out.str(), "   abc   ");
  std::ostringstream view;
  // The views stop at their given lengths, leaving out the final "c" of each literal, and
  // `oneLine` turns the line break into a space.
  view << std::setw(4) << narrow(std::u16string_view(u"abc", 2)) << '|'
       << xmlfactory::oneLine(std::u16string_view(u"a\nbc", 3));
  EXPECT_EQ(view.str(), "  ab|a b");
}

}  // namespace
