/*
 * Turns small XML documents into widget trees and compares the printed listing, or the error text,
 * with an expected string. Each test gets a fresh fixture whose factory is given the label and
 * window creators before the test body runs; a document then passes through a file, the factory
 * and print. Two tests need no document and call the creators directly, one of them with an
 * attribute list that logs lookups.
 */
#include "widgets/widget_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <xercesc/sax2/Attributes.hpp>

#include "support/xerces_test.h"
#include "widgets/text_label.h"
#include "widgets/window.h"

namespace {

using xmlfactory::CreateError;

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
      // The whole chain is one expression, so any temporaries behind the path and the created tree
      // last until print has finished.
      factory.create(dir.write("widgets.xml", document).c_str())->print(out, 0);
      return out.str();
    } catch (const CreateError& error) {
      // A failed create never reaches print, so the message stands alone: an unknown element
      // inside a Window yields no line for that Window. Other exception types escape and fail the
      // test.
      return error.what();
    }
  }

  WidgetFactory factory;
};

// An attribute list that records which attributes are looked up, in order.
class RecordingAttributes : public xercesc::Attributes {
 public:
  const XMLCh* getValue(const XMLCh* const qName) const override {
    // Copies the characters, so the record does not depend on how long the caller's name lives.
    lookups.emplace_back(qName);
    return u"v";
  }
  // The remaining overloads report nothing found and log nothing, so a creator that relied on them
  // would fail the lookup test.
  XMLSize_t getLength() const override { return 0; }
  const XMLCh* getURI(const XMLSize_t) const override { return nullptr; }
  const XMLCh* getLocalName(const XMLSize_t) const override { return nullptr; }
  const XMLCh* getQName(const XMLSize_t) const override { return nullptr; }
  const XMLCh* getType(const XMLSize_t) const override { return nullptr; }
  const XMLCh* getValue(const XMLSize_t) const override { return nullptr; }
  bool getIndex(const XMLCh* const, const XMLCh* const,
                XMLSize_t&) const override {
    return false;
  }
  int getIndex(const XMLCh* const, const XMLCh* const) const override {
    return -1;
  }
  bool getIndex(const XMLCh* const, XMLSize_t&) const override { return false; }
  int getIndex(const XMLCh* const) const override { return -1; }
  const XMLCh* getType(const XMLCh* const, const XMLCh* const) const override {
    return nullptr;
  }
  const XMLCh* getType(const XMLCh* const) const override { return nullptr; }
  const XMLCh* getValue(const XMLCh* const, const XMLCh* const) const override {
    return nullptr;
  }

  // Mutable because getValue is const.
  mutable std::vector<std::u16string> lookups;
};

TEST_F(WidgetFactoryTest, CreatorsLookAttributesUpInOrder) {
  RecordingAttributes label;
  TextLabel::Creator().create(label);
  // Whole vectors are compared, so a missing, extra, repeated or swapped lookup fails.
  EXPECT_EQ(label.lookups, (std::vector<std::u16string>{u"name", u"text"}));
  RecordingAttributes window;
  Window::Creator().create(window);
  EXPECT_EQ(window.lookups, (std::vector<std::u16string>{u"name"}));
}

TEST_F(WidgetFactoryTest, CreatorsReturnTheirKeyPointer) {
  Window::Creator window;
  TextLabel::Creator label;
  // These compare addresses, not characters: separate creator objects must hand out the same
  // pointer. Wrapping in std::u16string below compares the text instead.
  EXPECT_EQ(window.getKey(), Window::Creator().getKey());
  EXPECT_EQ(label.getKey(), TextLabel::Creator().getKey());
  EXPECT_EQ(std::u16string(window.getKey()), u"Window");
  EXPECT_EQ(std::u16string(label.getKey()), u"TextLabel");
}

TEST_F(WidgetFactoryTest, BuildsTheDocumentsVocabulary) {
  // numChildren counts direct children only: in the first case main reports 2, for title and
  // panel, while note is counted by panel.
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
    // Adds the document to a failure message, since all cases fail at the same line.
    SCOPED_TRACE(c.document);
    EXPECT_EQ(listing(c.document), c.expected);
  }
}

}  // namespace
