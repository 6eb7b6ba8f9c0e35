#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/error_order.h>
#include <xmlfactory/detail/error_place.h>

namespace {

using xmlfactory::CreateError;
using xmlfactory::detail::ErrorPlace;

// An error named `what`, placed at `line`:`column` of `document`.
struct Placed {
  const char* what;
  const char* document;
  std::uint64_t line;
  std::uint64_t column;
};

// The error a failed build of "main.xml" throws, listing `errors` in the
// order they were raised.
CreateError listing(const std::vector<Placed>& errors) {
  std::shared_ptr<std::vector<CreateError>> list(new std::vector<CreateError>);
  for (const Placed& each : errors) {
    list->emplace_back(each.what, each.document, each.line, each.column);
  }
  CreateError first = list->front();
  ErrorPlace::attach(first, list);
  return first;
}

std::string whats(const CreateError& error) {
  std::string names;
  for (const CreateError& each : error.errors()) names += each.what();
  return names;
}

struct OrderCase {
  const char* name;
  std::vector<Placed> raised;
  const char* expected;  // the whats, in the order listed after
};

class ErrorOrder : public ::testing::TestWithParam<OrderCase> {};

// The errors of a failed build are listed by place in its document, ties in
// the order raised; an error of another document, or with no place, stays
// after the errors raised before it. The error thrown is the first listed.
TEST_P(ErrorOrder, ListsByPlace) {
  CreateError error = listing(GetParam().raised);
  xmlfactory::detail::inDocumentOrder(error, "main.xml");
  EXPECT_EQ(whats(error), GetParam().expected);
  EXPECT_STREQ(error.what(), error.errors().front().what());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ErrorOrder,
    ::testing::Values(
        OrderCase{"InOrder",
                  {{"a", "main.xml", 1, 5}, {"b", "main.xml", 2, 1}},
                  "ab"},
        OrderCase{"FinishedAfterItsChildren",
                  {{"c", "main.xml", 3, 2},
                   {"d", "main.xml", 4, 9},
                   {"p", "main.xml", 2, 7},
                   {"e", "main.xml", 9, 1}},
                  "pcde"},
        OrderCase{"SameLineByColumn",
                  {{"b", "main.xml", 2, 9}, {"a", "main.xml", 2, 3}},
                  "ab"},
        OrderCase{"TiesKeepTheirOrder",
                  {{"x", "main.xml", 5, 1},
                   {"b", "main.xml", 2, 2},
                   {"c", "main.xml", 2, 2}},
                  "bcx"},
        OrderCase{"AnotherDocumentLeftAlone",
                  {{"b", "main.xml", 5, 1}, {"a", "other.xml", 1, 1}},
                  "ba"},
        OrderCase{"AnUnplacedErrorLeftAlone",
                  {{"b", "main.xml", 5, 1}, {"a", "main.xml", 0, 0}},
                  "ba"},
        OrderCase{"AnotherDocumentAfterWhatCameBefore",
                  {{"c", "main.xml", 3, 8},
                   {"f", "main.xml", 2, 15},
                   {"e", "sub.xml", 1, 8},
                   {"g", "main.xml", 3, 9}},
                  "fceg"},
        OrderCase{"AnotherDocumentFirst",
                  {{"e", "sub.xml", 9, 9},
                   {"b", "main.xml", 3, 1},
                   {"a", "main.xml", 2, 1}},
                  "eab"}),
    [](const auto& info) { return std::string(info.param.name); });

// A long list, raised in reverse, comes out in order whatever its length.
TEST(ErrorOrderLong, SortsAListOfAnyLength) {
  for (const std::size_t length : {3u, 7u, 64u, 1000u, 1025u}) {
    std::vector<Placed> raised;
    for (std::size_t i = length; i > 0; --i) {
      raised.push_back({"e", "main.xml", i, 1});
    }
    CreateError error = listing(raised);
    xmlfactory::detail::inDocumentOrder(error, "main.xml");
    ASSERT_EQ(error.errors().size(), length);
    for (std::size_t i = 0; i < length; ++i) {
      ASSERT_EQ(error.errors()[i].line(), i + 1) << "length " << length;
    }
  }
}

}  // namespace
