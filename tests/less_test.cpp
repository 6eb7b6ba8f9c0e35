/*
 * Checks that `less` orders zero-terminated strings by their content, unit by unit, with units
 * taken as unsigned and a prefix before any longer string. A table of `char16_t` pairs covers the
 * ordering in both directions, and two separate tests cover equal text at different addresses and
 * plain `char`.
 */
#include <gtest/gtest.h>

#include <string>

#include <xmlfactory/text/less.h>

namespace {

using xmlfactory::str::less;

struct Order {
  std::u16string left;
  std::u16string right;
  bool expected;
};

void PrintTo(const Order& order, std::ostream* out) {
  *out << ::testing::PrintToString(order.left) << " < "
       << ::testing::PrintToString(order.right);
}

class LessTest : public ::testing::TestWithParam<Order> {};

TEST_P(LessTest, OrdersByUnsignedUnits) {
  const Order& order = GetParam();
  less<char16_t> less;
  EXPECT_EQ(less(order.left.c_str(), order.right.c_str()), order.expected);
}

// The first differing unit decides: "a\xFFFF" sorts before "b" because 0x61 < 0x62, however large
// the unit after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LessTest,
    ::testing::Values(Order{u"TextLabel", u"Window", true},
                      Order{u"Window", u"TextLabel", false},
                      Order{u"Window", u"Window", false},
                      Order{u"Win", u"Window", true},
                      Order{u"Window", u"Win", false}, Order{u"", u"a", true},
                      Order{u"", u"", false}, Order{u"\x7FFF", u"\x8000", true},
                      Order{u"\x8000", u"\x7FFF", false},
                      Order{u"a\xFFFF", u"b", true},
                      Order{u"window", u"Window", false}));

TEST(LessTest, ComparesContentNotAddress) {
  const char16_t first[] = u"Window";
  const std::u16string second(u"Window");
  // With distinct addresses, a comparison of pointers would be true in one of the two directions
  // below.
  ASSERT_NE(static_cast<const void*>(first),
            static_cast<const void*>(second.c_str()));
  less<char16_t> less;
  EXPECT_FALSE(less(first, second.c_str()));
  EXPECT_FALSE(less(second.c_str(), first));
}

TEST(LessTest, TakesCharUnitsAsUnsigned) {
  less<char> less;
  // Where `char` is signed, 0x80 is -128 and a plain comparison would put it before 0x7F.
  EXPECT_TRUE(less("\x7F", "\x80"));
  EXPECT_FALSE(less("\x80", "\x7F"));
}

}  // namespace
