#include "widgets/widget_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "support/xerces_test.h"
#include "widgets/text_label.h"
#include "widgets/window.h"

namespace {

class WidgetFactoryTest : public XercesTest {
 protected:
  void SetUp() override {
    factory.addCreator(std::make_unique<TextLabel::Creator>());
    factory.addCreator(std::make_unique<Window::Creator>());
  }

  // Returns the listing of `document`, or the message of its failure.
  std::string listing(const std::string& document) {
    try {
      std::ostringstream out;
      factory.create(dir.write("widgets.xml", document).c_str())->print(out, 0);
      return out.str();
    } catch (const CreateError& error) {
      return error.what();
    }
  }

  WidgetFactory factory;
};

TEST_F(WidgetFactoryTest, CreatorsReturnTheirKeyPointer) {
  Window::Creator window;
  TextLabel::Creator label;
  EXPECT_EQ(window.getKey(), Window::Creator().getKey());
  EXPECT_EQ(label.getKey(), TextLabel::Creator().getKey());
  EXPECT_EQ(std::u16string(window.getKey()), u"Window");
  EXPECT_EQ(std::u16string(label.getKey()), u"TextLabel");
}

TEST_F(WidgetFactoryTest, BuildsTheDocumentsVocabulary) {
  const struct {
    const char* document;
    const char* expected;
  } cases[] = {
      {R"(<Window name="main"><TextLabel name="title" text="Hello"/>)"
       R"(<Window name="panel"><TextLabel name="note" text="x"/></Window>)"
       R"(</Window>)",
       "Window : name=main, numChildren=2\n"
       "\tTextLabel : name=title, text=Hello\n"
       "\tWindow : name=panel, numChildren=1\n"
       "\t\tTextLabel : name=note, text=x\n"},
      // A window's "text" goes nowhere.
      {R"(<Window name="w" text="ignored"/>)",
       "Window : name=w, numChildren=0\n"},
      // Empty and absent attributes both give empty strings.
      {R"(<Window name=""><TextLabel name="" text=""/><TextLabel/></Window>)",
       "Window : name=, numChildren=2\n"
       "\tTextLabel : name=, text=\n"
       "\tTextLabel : name=, text=\n"},
      // A label's nested subtree is built, then destroyed.
      {R"(<Window name="w"><TextLabel name="l" text="t"><Window name="in">)"
       R"(<TextLabel name="a" text="b"/></Window></TextLabel></Window>)",
       "Window : name=w, numChildren=1\n\tTextLabel : name=l, text=t\n"},
      // Names need not be unique; siblings keep document order.
      {R"(<Window name="w"><Window name="s"/><TextLabel name="z" text="1"/>)"
       R"(<Window name="s"/></Window>)",
       "Window : name=w, numChildren=3\n\tWindow : name=s, numChildren=0\n"
       "\tTextLabel : name=z, text=1\n\tWindow : name=s, numChildren=0\n"},
      // Attribute names match exactly.
      {R"(<TextLabel Name="n" p:name="m" xmlns:p="urn:p" text="t"/>)",
       "TextLabel : name=, text=t\n"},
      {R"(<Window name="w"><window name="x"/></Window>)",
       "Key not found. : key=window"},
      {R"(<TEXTLABEL/>)", "Key not found. : key=TEXTLABEL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    EXPECT_EQ(listing(c.document), c.expected);
  }
}

}  // namespace
