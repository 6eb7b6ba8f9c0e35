#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <xmlfactory/element_declaration.h>
#include <xmlfactory/factory_using_xml.h>

#include "support/nodes.h"
#include "support/outcome.h"
#include "support/xerces_test.h"

// A point written "x,y": a user's type, which says how a schema shows it.
struct Point {
  int x = 0;
  int y = 0;
};

template <>
struct xmlfactory::ValueReader<Point> {
  static std::optional<Point> read(std::u16string_view text) {
    const std::size_t comma = text.find(u',');
    if (comma == std::u16string_view::npos) return std::nullopt;
    const auto x = ValueReader<int>::read(text.substr(0, comma));
    const auto y = ValueReader<int>::read(text.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return Point{*x, *y};
  }
  static SchemaType schemaType() {
    SchemaType type;
    type.pattern = "-?[0-9]+,-?[0-9]+";
    return type;
  }
};

namespace {

using xmlfactory::CreateError;
using xmlfactory::Element;
using xmlfactory::ElementDeclaration;
using xmlfactory::ElementOf;
using xmlfactory::FactoryOptions;
using xmlfactory::Finite;
using xmlfactory::KeyGroup;
using xmlfactory::TextRuns;
using Kind = CreateError::Kind;

enum class Align { kLeft, kRight };

// A product with a member of every type an attribute is read as.
struct Typed : Node {
  Typed() : Node(u"typed") {}
  void setAt(const Point& point) { at = point; }

  std::string s;
  std::u16string u;
  bool b = false;
  int i = 0;
  unsigned u32 = 0;
  long long ll = 0;
  std::uint64_t u64 = 0;
  double d = 0;
  float f = 0;
  Finite<double> fin;
  Align align = Align::kLeft;
  Point at;
};

// Its members, written out.
std::string describe(const Typed& t) {
  char line[400];
  std::snprintf(line, sizeof line,
                "s=%s u=%s b=%d i=%d u32=%u ll=%lld u64=%llu d=%g f=%g fin=%g "
                "align=%d at=%d,%d",
                t.s.c_str(), xmlfactory::toUtf8(t.u).c_str(), t.b, t.i, t.u32,
                t.ll, static_cast<unsigned long long>(t.u64), t.d,
                static_cast<double>(t.f), t.fin.value,
                static_cast<int>(t.align), t.at.x, t.at.y);
  return line;
}

// Made from its element, so that it keeps the line of its start tag.
struct Dot : Node {
  explicit Dot(const Element& element) : Node(u"dot"), line(element.line()) {}
  int size = 0;
  std::u16string label;
  std::uint64_t line;
};

struct Box : Node {
  Box() : Node(u"box") {}
};

struct Label : Node {
  Label() : Node(u"label") {}
};

// The declared elements of the tests, beside NodeFactory's and
// IncludeFactory's undeclared ones: Typed (every type), Dot (size required),
// Box (children: the "mark" group, Box and Include; no text), Label (text,
// no children), and Any, made by a creator of its own, which takes every
// child and text. Text joins a product's name in brackets; `made` counts
// the products Any's creator made.
class DeclaredFactory : public IncludeFactory {
 public:
  explicit DeclaredFactory(const FactoryOptions& options = FactoryOptions())
      : IncludeFactory(options) {
    declare(ElementDeclaration<Typed>(u"Typed", "Every type.")
                .required(u"i", &Typed::i)
                .optional(u"s", &Typed::s, u"none")
                .optional(u"u", &Typed::u, u"ü")
                .optional(u"b", &Typed::b, u"true")
                .optional(u"u32", &Typed::u32, u"7")
                .optional(u"ll", &Typed::ll, u"-9000000000")
                .optional(u"u64", &Typed::u64, u"18446744073709551615")
                .optional(u"d", &Typed::d, u"-INF")
                .optional(u"f", &Typed::f, u"0.5")
                .optional(u"fin", &Typed::fin, u"2.5")
                .optional(u"align", &Typed::align,
                          {{u"left", Align::kLeft}, {u"right", Align::kRight}},
                          u"right")
                .optional(u"at", &Typed::setAt, u"1,2"));
    const KeyGroup marks{u"mark", {u"Dot", u"Node"}, "A mark."};
    declare(ElementDeclaration<Dot>(u"Dot", "A dot.")
                .required(u"size", &Dot::size, "Its size.")
                .optional(u"label", &Dot::label, u"", "Its label.")
                .optional<std::u16string>(u"id", u""));
    declare(ElementDeclaration<Box>(u"Box")
                .children(marks)
                .children({u"Box", u"Include"})
                .optional<std::u16string>(u"id", u""));
    declare(ElementDeclaration<Label>(u"Label").text());
    declare(ElementDeclaration<>(u"Any").anyChild().text(),
            [this](const ElementOf<Node>&) {
              ++made;
              return std::make_unique<Node>(u"any");
            });
  }

  void addText(Node* node, std::u16string_view text) override {
    node->name.append(u"[").append(text).append(u"]");
  }

  int made = 0;
};

class ElementDeclarationTest : public XercesTest {};

// Each attribute is read into its member, or a setter, with its type; an
// absent one takes its default, read as a document writes it.
TEST_F(ElementDeclarationTest, BindsEveryTypeAndItsDefault) {
  struct Case {
    const char* attributes;
    const char* expected;
  };
  const Case cases[] = {
      {"i='3'",
       "s=none u=ü b=1 i=3 u32=7 ll=-9000000000 u64=18446744073709551615 "
       "d=-inf f=0.5 fin=2.5 align=1 at=1,2"},
      {"i=' -4 ' s=' a b ' u='é' b='0' u32='4294967295' "
       "ll='-9223372036854775808' u64='0' d='1e3' f='NaN' fin='-0.25' "
       "align=' left ' at='-3,4'",
       "s= a b  u=é b=0 i=-4 u32=4294967295 ll=-9223372036854775808 u64=0 "
       "d=1000 f=nan fin=-0.25 align=0 at=-3,4"},
      {"i='0' d='+INF' b=' true '",
       "s=none u=ü b=1 i=0 u32=7 ll=-9000000000 u64=18446744073709551615 "
       "d=inf f=0.5 fin=2.5 align=1 at=1,2"},
  };
  DeclaredFactory factory;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    const std::unique_ptr<Node> root = factory.createFromString(
        std::string("<Typed ") + c.attributes + "/>", "doc");
    EXPECT_EQ(describe(dynamic_cast<const Typed&>(*root)), c.expected);
  }
}

// A default that is no value of its type is refused where it is declared.
TEST_F(ElementDeclarationTest, RefusesADefaultOfAnotherType) {
  using Declaration = ElementDeclaration<Typed>;
  const std::pair<std::function<void()>, const char*> declarations[] = {
      {[] { Declaration(u"T").optional(u"i", &Typed::i, u"x"); }, "i"},
      {[] { Declaration(u"T").optional(u"i", &Typed::i, u"2147483648"); }, "i"},
      {[] { Declaration(u"T").optional(u"fin", &Typed::fin, u"INF"); }, "fin"},
      {[] { Declaration(u"T").optional(u"at", &Typed::setAt, u"1"); }, "at"},
      {[] {
         Declaration(u"T").optional(u"align", &Typed::align,
                                    {{u"left", Align::kLeft}}, u"right");
       },
       "align"},
      {[] { ElementDeclaration<>(u"T").optional<bool>(u"b", u"yes"); }, "b"},
  };
  for (const auto& [declare, name] : declarations) {
    try {
      declare();
      ADD_FAILURE() << name;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("ElementDeclaration: the default of '") + name +
                    "' is no value of its type");
    }
  }
}

// A declaration that no schema could write is refused where it is made:
// an attribute declared twice, however its name is written, a name of an
// enumeration holding whitespace, and a group whose name another group of
// other keys has, in the factory or in the same declaration.
TEST_F(ElementDeclarationTest, RefusesWhatNoSchemaCouldSay) {
  const KeyGroup marks{u"mark", {u"Dot", u"Node"}, ""};
  const std::pair<std::function<void()>, const char*> declarations[] = {
      {[] {
         ElementDeclaration<>(u"T").required<int>(u"v").optional<int>(u"v",
                                                                      u"1");
       },
       "ElementDeclaration: 'v' is declared twice"},
      {[] {
         ElementDeclaration<>(u"T")
             .required<std::string>(u"xml:lang")
             .required<std::string>(
                 u"{http://www.w3.org/XML/1998/namespace}lang");
       },
       "ElementDeclaration: '{http://www.w3.org/XML/1998/namespace}lang' is "
       "declared twice"},
      {[] {
         ElementDeclaration<>(u"T").required<Align>(
             u"a", {{u"left", Align::kLeft}, {u"far right", Align::kRight}});
       },
       "ElementDeclaration: the name 'far right' of 'a' holds whitespace"},
      {[&marks] {
         DeclaredFactory factory;
         factory.declare(
             ElementDeclaration<Box>(u"New").children(marks).children(
                 KeyGroup{u"mark", {u"Box"}, ""}));
       },
       "KeyGroup: 'mark' has other keys elsewhere"},
      {[] {
         DeclaredFactory factory;
         factory.declare(ElementDeclaration<Box>(u"New")
                             .children(KeyGroup{u"pair", {u"Dot"}, ""})
                             .children(KeyGroup{u"pair", {u"Box"}, ""}));
       },
       "KeyGroup: 'pair' has other keys elsewhere"},
  };
  for (const auto& [declare, message] : declarations) {
    try {
      declare();
      ADD_FAILURE() << message;
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), message);
    }
  }
  // The same keys in another order are the same group.
  DeclaredFactory factory;
  EXPECT_TRUE(factory.declare(ElementDeclaration<Box>(u"New").children(
      KeyGroup{u"mark", {u"Node", u"Dot"}, ""})));
}

// Unknown, missing and bad attributes are refused with the kinds and
// messages that `get` and `allowOnly` have, placed at the element, with a
// hint where a declared name is close; attributes in another namespace
// pass.
TEST_F(ElementDeclarationTest, ChecksTheAttributes) {
  struct Case {
    const char* document;
    const char* expected;
  };
  const Case cases[] = {
      {"<Dot size='1' xml:lang='en' xmlns:o='urn:o' o:x='1'/>", "dot"},
      {"<Dot size='1' lable='x'/>",
       "doc:1:26: unknown-attribute: Unknown attribute. : element=Dot "
       "attribute=lable value=x; did you mean 'label'?"},
      {"<Dot size='1' colour='x'/>",
       "doc:1:27: unknown-attribute: Unknown attribute. : element=Dot "
       "attribute=colour value=x"},
      {"<Dot label='a'/>",
       "doc:1:17: missing-attribute: Missing attribute. : element=Dot "
       "attribute=size"},
      {"<Dot size='1.5'/>",
       "doc:1:18: bad-value: Bad value. : element=Dot attribute=size "
       "value=1.5"},
      {"<Typed i='1' b='yes'/>",
       "doc:1:23: bad-value: Bad value. : element=Typed attribute=b "
       "value=yes"},
      {"<Typed i='1' u32='-1'/>",
       "doc:1:24: bad-value: Bad value. : element=Typed attribute=u32 "
       "value=-1"},
      {"<Typed i='1' fin='NaN'/>",
       "doc:1:25: bad-value: Bad value. : element=Typed attribute=fin "
       "value=NaN"},
      {"<Typed i='1' at='1;2'/>",
       "doc:1:24: bad-value: Bad value. : element=Typed attribute=at "
       "value=1;2"},
      {"<Typed i='1' align='rihgt'/>",
       "doc:1:29: bad-value: Bad value. : element=Typed attribute=align "
       "value=rihgt; did you mean 'right'?"},
      {"<Typed i='1' align='up'/>",
       "doc:1:26: bad-value: Bad value. : element=Typed attribute=align "
       "value=up"},
  };
  DeclaredFactory factory;
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(factory, c.document), c.expected) << c.document;
  }
}

// Children are taken by key or by group, or refused where the parent's
// declaration does not take them; text other than whitespace is refused
// where it takes none, once per element; an unknown key stays unknown.
TEST_F(ElementDeclarationTest, ChecksChildrenAndText) {
  struct Case {
    TextRuns text;
    std::size_t maxErrors;
    const char* document;
    const char* expected;
  };
  const TextRuns kNone = TextRuns::kNone;
  const TextRuns kAll = TextRuns::kAll;
  const Case cases[] = {
      {kNone, 1, "<Box>\n <Dot size='1'/> <Node/><Box/> </Box>",
       "box(dot,Node,box)"},
      {kAll, 1, "<Box> <Dot size='1'/>\n</Box>", "box[ ][\n](dot)"},
      {kNone, 1, "<Box><Label/></Box>",
       "doc:1:14: child-not-allowed: Child not allowed. : element=Box "
       "child=Label"},
      {kNone, 1, "<Box><Boxx/></Box>",
       "doc:1:13: key-not-found: Key not found. : key=Boxx; did you mean "
       "'Box'?"},
      {kNone, 1, "<Box>a</Box>",
       "doc:1:7: text-not-allowed: Text not allowed. : element=Box"},
      {kAll, 1, "<Dot size='1'><![CDATA[x]]></Dot>",
       "doc:1:28: text-not-allowed: Text not allowed. : element=Dot"},
      {kNone, 1, "<Dot size='1'><Dot size='2'/></Dot>",
       "doc:1:30: child-not-allowed: Child not allowed. : element=Dot "
       "child=Dot"},
      {kAll, 1, "<Label>a &amp; b</Label>", "label[a & b]"},
      {kNone, 1, "<Label>a</Label>", "label"},
      {kAll, 1, "<Any>t<Label/><Typed i='1'/></Any>", "any[t](label,typed)"},
      {kAll, 1, "<Node>t<Box/><Node>u</Node></Node>", "Node[t](box,Node[u])"},
      // Collected: each refused element is passed over with all it holds,
      // and the text of an element is refused once.
      {kAll, 9, "<Box>a<Label>x<Dot/></Label>b<Dot size='x'/>\n<Dot/></Box>",
       "doc:1:7: text-not-allowed: Text not allowed. : element=Box | doc:1:14: "
       "child-not-allowed: Child not allowed. : element=Box child=Label | "
       "doc:1:45: bad-value: Bad value. : element=Dot attribute=size value=x | "
       "doc:2:7: missing-attribute: Missing attribute. : element=Dot "
       "attribute=size"},
  };
  for (const Case& c : cases) {
    DeclaredFactory factory(
        FactoryOptions().withText(c.text).withMaxErrors(c.maxErrors));
    EXPECT_EQ(outcome(factory, c.document), c.expected) << c.document;
  }
}

// `n` in decimal digits.
std::u16string digits(int n) {
  const std::string text = std::to_string(n);
  return std::u16string(text.begin(), text.end());
}

// A bound attribute is found as `get` finds it: one in no namespace before
// one in the element's, and one in another namespace only by its own name.
TEST_F(ElementDeclarationTest, FindsAttributesAsGetDoes) {
  struct Number : Node {
    Number() : Node(u"") {}
    void setN(int value) { name = digits(n = value) + digits(m); }
    void setM(int value) { name = digits(n) + digits(m = value); }
    int n = 0;
    int m = 0;
  };
  struct Numbers : xmlfactory::FactoryUsingXml<Node> {
    Numbers()
        : FactoryUsingXml(
              FactoryOptions().withKeys(xmlfactory::ElementKey::kNamespace)) {
      declare(ElementDeclaration<Number>(u"{urn:s}P")
                  .optional(u"n", &Number::setN, u"0")
                  .optional(u"{urn:o}m", &Number::setM, u"0"));
      addCreator(u"{urn:s}Q", [](const Element& element) {
        return std::make_unique<Node>(digits(element.get<int>(u"n", 0)) +
                                      digits(element.get<int>(u"{urn:o}m", 0)));
      });
    }
    void addChild(Node*, std::unique_ptr<Node>) override {}
  } factory;
  const char* const cases[][2] = {
      {"s:n='1' n='2'", "20"}, {"n='2' s:n='1'", "20"}, {"s:n='1'", "10"},
      {"o:n='5'", "00"},       {"o:m='7'", "07"},
  };
  for (const auto& [attributes, expected] : cases) {
    for (const char* key : {"P", "Q"}) {
      const std::string document = std::string("<s:") + key +
                                   " xmlns:s='urn:s' xmlns:o='urn:o' " +
                                   attributes + "/>";
      EXPECT_EQ(outcome(factory, document), expected) << document;
    }
  }
  EXPECT_EQ(outcome(factory, "<s:P xmlns:s='urn:s' s:x='1'/>"),
            "doc:1:31: unknown-attribute: Unknown attribute. : element=s:P "
            "attribute=s:x value=1");
}

// Under UnknownElements::kSkip, an unknown key in a declared element is
// passed over, not refused as a child.
TEST_F(ElementDeclarationTest, LeavesAnUnknownKeyToItsPolicy) {
  DeclaredFactory factory(
      FactoryOptions().withUnknown(xmlfactory::UnknownElements::kSkip));
  EXPECT_EQ(outcome(factory, "<Box><Extra>text</Extra><Node/></Box>"),
            "box(Node)");
}

// A creator of your own runs only once the declaration's checks pass, and
// the declaration still checks what its element holds.
TEST_F(ElementDeclarationTest, ChecksBeforeACreatorOfYourOwn) {
  DeclaredFactory factory;
  EXPECT_EQ(outcome(factory, "<Any unknown='1'/>"),
            "doc:1:19: unknown-attribute: Unknown attribute. : element=Any "
            "attribute=unknown value=1");
  EXPECT_EQ(factory.made, 0);
  struct Plain : xmlfactory::FactoryUsingXml<Node> {
    void addChild(Node* parent, std::unique_ptr<Node> child) override {
      parent->children.push_back(std::move(child));
    }
  } plain;
  int made = 0;
  plain.declare(
      ElementDeclaration<>(u"P").required<int>(u"n").children({u"P"}),
      [&made](const ElementOf<Node>& element) {
        ++made;
        return std::make_unique<Node>(element.get<std::u16string>(u"n"));
      });
  EXPECT_EQ(outcome(plain, "<P n='1'><P n='2'/></P>"), "1(2)");
  EXPECT_EQ(outcome(plain, "<P n='1'><P n='x'/></P>"),
            "doc:1:20: bad-value: Bad value. : element=P attribute=n value=x");
  EXPECT_EQ(made, 3);
}

// A creator that builds another document with the factory leaves its own
// element's rule as it is: an undeclared one stays open, and a declared
// one keeps its declaration.
TEST_F(ElementDeclarationTest, KeepsTheRuleAcrossABuildWithin) {
  DeclaredFactory factory(FactoryOptions().withText(TextRuns::kAll));
  factory.addCreator(u"Outer", [&factory](const Element&) {
    auto node = std::make_unique<Node>(u"outer");
    node->children.push_back(factory.createFromString("<Box/>", "inner"));
    return node;
  });
  factory.declare(
      ElementDeclaration<>(u"Nest").children({u"Dot"}),
      [&factory](const Element&) {
        auto node = std::make_unique<Node>(u"nest");
        node->children.push_back(factory.createFromString("<Any/>", "inner"));
        return node;
      });
  EXPECT_EQ(outcome(factory, "<Outer>t<Label/></Outer>"),
            "outer[t](box,label)");
  EXPECT_EQ(outcome(factory, "<Nest><Dot size='1'/>t</Nest>"),
            "doc:1:23: text-not-allowed: Text not allowed. : element=Nest");
  EXPECT_EQ(outcome(factory, "<Nest><Any/></Nest>"),
            "doc:1:13: child-not-allowed: Child not allowed. : element=Nest "
            "child=Any");
}

// An element that fails after its declared creator ran (a null product, a
// duplicate id, in a build of its own or one started by a creator) leaves
// its rule to no other element.
TEST_F(ElementDeclarationTest, LeavesNoRuleBehindAFailedElement) {
  DeclaredFactory factory(FactoryOptions()
                              .withText(TextRuns::kAll)
                              .withIds(xmlfactory::Ids::kIndex));
  // A key of its own: the fixture's Null is open.
  ASSERT_TRUE(
      factory.declare(ElementDeclaration<>(u"Void"),
                      [](const Element&) { return std::unique_ptr<Node>(); }));
  factory.addCreator(u"Tries", [&factory](const Element&) {
    try {
      factory.createFromString("<Void/>", "inner");
    } catch (const CreateError&) {
    }
    return std::make_unique<Node>(u"tries");
  });
  EXPECT_EQ(outcome(factory, "<Void/>"),
            "doc:1:8: construction: Error in Construction");
  EXPECT_EQ(outcome(factory, "<Node>t</Node>"), "Node[t]");
  EXPECT_EQ(
      outcome(factory,
              "<Node><Dot size='1' id='a'/><Dot size='1' id='a'/></Node>"),
      "doc:1:51: duplicate-id: Duplicate id. : id=a first=doc:1:29");
  EXPECT_EQ(outcome(factory, "<Node>t</Node>"), "Node[t]");
  EXPECT_EQ(outcome(factory, "<Tries>t</Tries>"), "tries[t]");
}

// A declared element in an included document is checked there, its error
// placed in that document; its ids index as any others.
TEST_F(ElementDeclarationTest, ChecksIncludedDocumentsAndIndexesIds) {
  dir.write("a.xml", "<Box id='b'>\n<Dot size='1' id='d'/><Ref to='d'/></Box>");
  const std::string bad = dir.write("bad.xml", "<Box>\n<Label/></Box>");
  const std::string main = dir.write(
      "main.xml",
      "<Box><Include href='a.xml'/><Box><Include href='bad.xml'/></Box>"
      "</Box>");
  DeclaredFactory factory(
      FactoryOptions().withIds(xmlfactory::Ids::kIndex).withMaxErrors(5));
  addRefCreator(factory);
  try {
    factory.create(main);
    ADD_FAILURE() << "built";
  } catch (const CreateError& error) {
    const std::vector<CreateError> errors = error.errors();
    ASSERT_EQ(errors.size(), 2u) << error.what();
    EXPECT_EQ(errors[0].kind(), Kind::kChildNotAllowed);
    EXPECT_EQ(std::string(errors[0].what()),
              "Child not allowed. : element=Box child=Ref");
    EXPECT_EQ(errors[1].kind(), Kind::kChildNotAllowed);
    EXPECT_EQ(errors[1].line(), 2u);
    EXPECT_EQ(errors[1].document(), bad);
    ASSERT_EQ(errors[1].includedFrom().size(), 1u);
  }
  dir.write("a.xml", "<Box id='b'>\n<Dot size='1' id='d'/></Box>");
  dir.write("main.xml", "<Box><Include href='a.xml'/></Box>");
  const xmlfactory::Tree<Node> tree = factory.createTree(main);
  EXPECT_EQ(dynamic_cast<const Dot&>(tree.get<Node>(u"d")).line, 2u);
}

// The hint names the closest names, when one is close.
TEST(Hint, NamesTheClosestNames) {
  struct Case {
    std::u16string_view written;
    std::vector<std::u16string_view> names;
    const char* expected;
  };
  const Case cases[] = {
      {u"radus", {u"radius", u"fill"}, "did you mean 'radius'?"},
      {u"raduis", {u"radius"}, "did you mean 'radius'?"},
      {u"fil", {u"fill", u"file", u"x"}, "did you mean 'file' or 'fill'?"},
      {u"wdth",
       {u"width", u"depth", u"with"},
       "did you mean 'width' or 'with'?"},
      {u"colour", {u"radius", u"fill"}, ""},
      {u"x", {u"y", u"xx"}, ""},
      {u"ab", {u"abc"}, ""},
      {u"abcdef", {u"abcxyz"}, ""},
      {u"abcdefgh", {u"abcdefxy"}, "did you mean 'abcdefxy'?"},
      {u"same", {u"same"}, ""},
      // Characters, not UTF-16 units; keys by their local names, within
      // their namespace.
      {u"\U0001D4B6\U0001D4B8", {u"\U0001D4B6\U0001D4B7"}, ""},
      {u"\U0001D4B6\U0001D4B8x",
       {u"\U0001D4B6\U0001D4B7x"},
       "did you mean '\xF0\x9D\x92\xB6\xF0\x9D\x92\xB7x'?"},
      {u"{urn:x}zz", {u"{urn:x}ab"}, ""},
      {u"{urn:y}circle", {u"{urn:x}circle"}, ""},
      {u"{urn:x}circel",
       {u"{urn:x}circle", u"{urn:y}circel"},
       "did you mean '{urn:x}circle'?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xmlfactory::detail::hintFor(c.written, c.names), c.expected)
        << xmlfactory::toUtf8(c.written);
  }
}

// The hint is the error's own and formatError's, never what().
TEST_F(ElementDeclarationTest, KeepsTheHintOutOfWhat) {
  DeclaredFactory factory;
  try {
    factory.createFromString("<Dot sise='1'/>", "doc");
    ADD_FAILURE() << "built";
  } catch (const CreateError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Unknown attribute. : element=Dot attribute=sise value=1");
    EXPECT_EQ(error.hint(), "did you mean 'size'?");
    EXPECT_EQ(xmlfactory::formatError(error),
              "doc:1:16: unknown-attribute: Unknown attribute. : element=Dot "
              "attribute=sise value=1; did you mean 'size'?");
  }
}

// The vocabulary lists declared and undeclared keys alike; a key is
// registered once, and a group's name means one set of keys.
TEST_F(ElementDeclarationTest, ListsItsVocabulary) {
  DeclaredFactory factory;
  const xmlfactory::Vocabulary& vocabulary = factory.vocabulary();
  std::string keys;
  for (const auto& element : vocabulary.elements()) {
    keys += xmlfactory::toUtf8(element.key) + (element.open ? "* " : " ");
  }
  EXPECT_EQ(keys,
            "Any Boom* Box Dot Exhausted* Include* Label Node* Null* Open* "
            "Placed* Refuse* Typed p:Node* ");
  EXPECT_FALSE(factory.declare(ElementDeclaration<Box>(u"Node")));
  EXPECT_FALSE(factory.declare(ElementDeclaration<Box>(u"Box")));
  EXPECT_FALSE(factory.addCreator(
      u"Dot", [](const Element&) { return std::make_unique<Node>(u"x"); }));
  EXPECT_EQ(vocabulary.elements().size(), 14u);
  const KeyGroup other{u"mark", {u"Dot"}, ""};
  try {
    factory.declare(ElementDeclaration<Box>(u"New").children(other));
    ADD_FAILURE() << "declared";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "KeyGroup: 'mark' has other keys elsewhere");
  }
  EXPECT_EQ(vocabulary.find(u"New"), nullptr);
  EXPECT_EQ(outcome(factory, "<New/>"),
            "doc:1:7: key-not-found: Key not found. : key=New");
}

}  // namespace
