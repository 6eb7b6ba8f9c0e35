#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>

#include <xmlfactory/included.h>

namespace {

using Fate = xmlfactory::detail::IncludeFate;

struct Root {
  explicit Root(int& alive) : alive(alive) { ++alive; }
  ~Root() { --alive; }
  int& alive;
};

// What becomes of an include's root tells the build whether its ids count:
// released, it is adopted; let go with the handle, it is dropped with its
// root. Nothing else takes it: no conversion adopts a root that its line
// means to drop.
TEST(IncludedTest, TellsWhatBecameOfTheRoot) {
  EXPECT_FALSE((std::is_convertible_v<xmlfactory::Included<Root>,
                                      std::unique_ptr<Root>>));
  EXPECT_FALSE((std::is_constructible_v<std::unique_ptr<Root>,
                                        xmlfactory::Included<Root>>));
  int alive = 0;
  const auto handle = [&alive](const std::shared_ptr<Fate>& fate) {
    return xmlfactory::detail::IncludedAccess::make(
        std::make_unique<Root>(alive), fate);
  };
  auto taken = std::make_shared<Fate>();
  std::unique_ptr<Root> root = handle(taken).release();
  EXPECT_EQ(taken->state, Fate::State::kAdopted);
  EXPECT_EQ(alive, 1);

  // A creator that returns the handle makes its root the element's
  // product, adopted.
  auto returned = std::make_shared<Fate>();
  std::unique_ptr<Root> made =
      xmlfactory::detail::madeProduct<Root>(handle(returned));
  EXPECT_EQ(returned->state, Fate::State::kAdopted);
  EXPECT_EQ(alive, 2);
  made.reset();

  auto dropped = std::make_shared<Fate>();
  handle(dropped);
  EXPECT_EQ(dropped->state, Fate::State::kDropped);
  EXPECT_EQ(alive, 1);

  // Moved, the root stays open; moved onto itself, it stays too.
  auto kept = std::make_shared<Fate>();
  xmlfactory::Included<Root> first = handle(kept);
  xmlfactory::Included<Root> second = std::move(first);
  xmlfactory::Included<Root>& same = second;
  second = std::move(same);
  EXPECT_EQ(kept->state, Fate::State::kOpen);
  EXPECT_TRUE(second);
  EXPECT_EQ(alive, 2);

  // Assigned over, the root held goes, dropped.
  auto other = std::make_shared<Fate>();
  second = handle(other);
  EXPECT_EQ(kept->state, Fate::State::kDropped);
  EXPECT_EQ(other->state, Fate::State::kOpen);
  EXPECT_EQ(alive, 2);
}

}  // namespace
