/*
 * Builds widget trees by hand and checks their printed text, their destruction and the flushing of
 * the output. Printing tests use a helper that prints into a string at a chosen depth. Ownership
 * tests use subclasses that count live instances, and the flush test swaps in a stream buffer that
 * takes a snapshot at each flush.
 */
#include "widgets/widget.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "widgets/text_label.h"
#include "widgets/window.h"

namespace {

// Counts live instances, so that deletions can be checked.
template <class Base>
class Counted : public Base {
 public:
  template <class... Args>
  explicit Counted(Args&&... args) : Base(std::forward<Args>(args)...) {
    ++alive;
  }
  // Compiles only if Base's destructor is virtual, which also lets deletion through a base pointer
  // reach the decrement.
  ~Counted() override { --alive; }
  // Each instantiation has its own counter, which lasts across tests, so a test must leave it at
  // zero for later exact totals to hold.
  static inline int alive = 0;
};

using CountedWindow = Counted<Window>;
using CountedLabel = Counted<TextLabel>;

std::string printed(const Widget& widget, int depth) {
  std::ostringstream out;
  widget.print(out, depth);
  return out.str();
}

// The tree of the worked example: main(title, panel(note)).
std::unique_ptr<Window> example() {
  auto panel = std::make_unique<Window>(u"panel");
  panel->add(std::make_unique<TextLabel>(u"note", u"x"));
  auto root = std::make_unique<Window>(u"main");
  // Children print in the order they are added; panel must be filled before the move leaves it
  // null.
  root->add(std::make_unique<TextLabel>(u"title", u"Hello"));
  root->add(std::move(panel));
  return root;
}

TEST(WidgetTest, PrintsOneLinePerWidgetDepthFirst) {
  EXPECT_EQ(printed(*example(), 0),
            "Window : name=main, numChildren=2\n"
            "\tTextLabel : name=title, text=Hello\n"
            "\tWindow : name=panel, numChildren=1\n"
            "\t\tTextLabel : name=note, text=x\n");
}

TEST(WidgetTest, IndentsByDepth) {
  // Children print one level deeper than their parent. From -1, the root and its children (depth
  // 0) get no tab, and note, at depth 1, gets one.
  const struct {
    int depth;
    const char* expected;
  } cases[] = {
      {3,
       "\t\t\tWindow : name=main, numChildren=2\n"
       "\t\t\t\tTextLabel : name=title, text=Hello\n"
       "\t\t\t\tWindow : name=panel, numChildren=1\n"
       "\t\t\t\t\tTextLabel : name=note, text=x\n"},
      {-1,
       "Window : name=main, numChildren=2\n"
       "TextLabel : name=title, text=Hello\n"
       "Window : name=panel, numChildren=1\n"
       "\tTextLabel : name=note, text=x\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(printed(*example(), c.depth), c.expected);
}

TEST(WidgetTest, IndentsDeepLevelsWhole) {
  // Depths on both sides of 64 and beyond its double would show an indent cut short at such a
  // length.
  for (int depth : {63, 64, 65, 130}) {
    EXPECT_EQ(printed(TextLabel(u"l", u"t"), depth),
              std::string(depth, '\t') + "TextLabel : name=l, text=t\n");
  }
}

TEST(WidgetTest, FieldWidthPadsOnlyTheFirstTab) {
  std::ostringstream out;
  // The width applies to the next formatted output, then resets to 0: the first tab is padded to 3
  // characters with two spaces, the second is bare.
  out << std::setw(3);
  Window(u"w").print(out, 2);
  EXPECT_EQ(out.str(), "  \t\tWindow : name=w, numChildren=0\n");
}

TEST(WidgetTest, PrintsEmptyNameAndText) {
  EXPECT_EQ(printed(Window(u""), 0), "Window : name=, numChildren=0\n");
  EXPECT_EQ(printed(TextLabel(u"", u""), 1), "\tTextLabel : name=, text=\n");
}

TEST(WidgetTest, CountsChildrenWhenPrinted) {
  Window window(u"w");
  EXPECT_EQ(printed(window, 0), "Window : name=w, numChildren=0\n");
  for (int i = 0; i < 12; ++i) window.add(std::make_unique<Window>(u"c"));
  // The first 31 characters end right after the two-digit count, leaving out the child lines.
  EXPECT_EQ(printed(window, 0).substr(0, 31),
            "Window : name=w, numChildren=12");
}

TEST(WidgetTest, LabelDestroysAnOfferedSubtree) {
  TextLabel label(u"l", u"t");
  auto offered = std::make_unique<CountedWindow>(u"inner");
  offered->add(std::make_unique<CountedLabel>(u"a", u"b"));
  offered->add(std::make_unique<CountedWindow>(u"c"));
  // Counts inner, a and c. A wrong total stops the test, since the zero below would then prove
  // little.
  ASSERT_EQ(CountedWindow::alive + CountedLabel::alive, 3);
  label.add(std::move(offered));
  EXPECT_EQ(CountedWindow::alive + CountedLabel::alive, 0);
  EXPECT_EQ(printed(label, 0), "TextLabel : name=l, text=t\n");
}

TEST(WidgetTest, DeletingTheRootDeletesEveryWidgetOnce) {
  {
    auto root = std::make_unique<CountedWindow>(u"root");
    for (int i = 0; i < 3; ++i) {
      auto window = std::make_unique<CountedWindow>(u"w");
      window->add(std::make_unique<CountedLabel>(u"l", u"t"));
      window->add(std::make_unique<CountedWindow>(u"empty"));
      root->add(std::move(window));
    }
    // One root plus three groups of window, label and empty window: 1 + 3 * 3 = 10.
    EXPECT_EQ(CountedWindow::alive + CountedLabel::alive, 10);
  }
  EXPECT_EQ(CountedWindow::alive, 0);
  EXPECT_EQ(CountedLabel::alive, 0);
}

// Records what had been written each time the stream was flushed.
class FlushLog : public std::stringbuf {
 public:
  std::vector<std::string> flushes;

 protected:
  int sync() override {
    // Flushing the ostream calls sync, and str() holds all text so far, so each entry repeats the
    // previous one plus what is new. Returning 0 reports success.
    flushes.push_back(str());
    return 0;
  }
};

TEST(WidgetTest, FlushesEveryLineBeforeTheNext) {
  FlushLog log;
  std::ostream out(&log);
  example()->print(out, 0);
  // Four lines need exactly four entries; a skipped or extra flush changes the vector.
  EXPECT_EQ(log.flushes,
            (std::vector<std::string>{"Window : name=main, numChildren=2\n",
                                      "Window : name=main, numChildren=2\n"
                                      "\tTextLabel : name=title, text=Hello\n",
                                      "Window : name=main, numChildren=2\n"
                                      "\tTextLabel : name=title, text=Hello\n"
                                      "\tWindow : name=panel, numChildren=1\n",
                                      "Window : name=main, numChildren=2\n"
                                      "\tTextLabel : name=title, text=Hello\n"
                                      "\tWindow : name=panel, numChildren=1\n"
                                      "\t\tTextLabel : name=note, text=x\n"}));
}

}  // namespace
