/*
 * Checks what a creator can learn from the element it is given: names, position, parent and typed
 * attribute values, and the exact error when an attribute is missing, unknown or malformed. Most
 * tests parse a small document through a factory whose creators are registered in its constructor,
 * then inspect the products, the records the creators left, or the CreateError that ended the
 * build. Tests of attribute lookup go through a throwaway factory instead, whose fallback passes
 * every element to a lambda. Extra creators and the folder for included documents must be set
 * before the build that needs them. Products are counted globally, and the fixture expects none
 * alive after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <xmlfactory/xmlfactory.h>

#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

using xmlfactory::CreateError;
using xmlfactory::Element;
using xmlfactory::Place;
using Kind = CreateError::Kind;

// A colour written "#rrggbb", read through the customisation point.
struct Colour {
  int red, green, blue;
  bool operator==(const Colour& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
};

}  // namespace

// The unnamed namespace is closed above and reopened below because a specialization has to be
// declared in a namespace that encloses the template. It must also come before the first read of a
// Colour, which would otherwise instantiate the general template.
template <>
struct xmlfactory::ValueReader<Colour> {
  static std::optional<Colour> read(std::u16string_view text) {
    // The length test comes first, so text[0] and the six digits read below exist even when the
    // value is empty. An empty optional is how a reader says "bad value"; the factory adds the
    // element, attribute and text to the message.
    if (text.size() != 7 || text[0] != u'#') return std::nullopt;
    int parts[3] = {};
    for (std::size_t i = 1; i < 7; ++i) {
      const std::u16string_view digits = u"0123456789abcdef";
      // The position of the character in the table is its numeric value, so 'c' gives 12. Only
      // lower-case letters are in the table, so "#0A0B0C" is refused.
      const std::size_t digit = digits.find(text[i]);
      if (digit == std::u16string_view::npos) return std::nullopt;
      // Two digits go to each part: i = 1, 2 fill part 0, i = 3, 4 part 1 and i = 5, 6 part 2. For
      // "#0a0b0c" part 0 becomes 0 * 16 + 0 = 0, then 0 * 16 + 10 = 10, and the result is {10, 11,
      // 12}.
      parts[(i - 1) / 2] = parts[(i - 1) / 2] * 16 + static_cast<int>(digit);
    }
    return Colour{parts[0], parts[1], parts[2]};
  }
};

namespace {

enum class Align { kLeft, kRight };

// A node that keeps its place and what its creator read.
struct Item : Node {
  // The node is named by the local name, so an Item built for r:Root is called "Root". Tests that
  // look at a parent's name depend on this.
  explicit Item(const Element& element)
      : Node(std::u16string(element.localName())), place(element.place()) {}
  Place place;
  int x = 0;
  unsigned width = 0;
  bool visible = false;
  Align align = Align::kLeft;
  std::string label;
  Colour colour{};
  std::vector<int> points;
  double radius = 0;
};

// Reads every type an Item has, through a class of its own, declaring the
// attributes it reads.
class ItemCreator : public xmlfactory::ElementCreator<Node> {
 public:
  // This list and the reads in make() must agree. An attribute read there but not declared here
  // would be refused as unknown whenever a document used it, just as the misspelt "color" is.
  ItemCreator()
      : ElementCreator({u"x", u"width", u"visible", u"align", u"label",
                        u"colour", u"points", u"radius"}) {}
  const XMLCh* getKey() const override { return u"Item"; }
  std::unique_ptr<Node> make(
      const xmlfactory::ElementOf<Node>& element) const override {
    // The unique_ptr owns the item while the attributes are read, so a read that throws also
    // deletes the half-filled item and the count of live nodes returns to zero.
    auto item = std::make_unique<Item>(element);
    // The one read without a fallback: an Item without x fails with kMissingAttribute, while the
    // other attributes may be left out.
    item->x = element.get<int>(u"x");
    item->width = element.get<unsigned>(u"width", 10u);
    // With no type named, the type read is that of the fallback, here bool. The colour below is
    // read as a Colour for the same reason.
    item->visible = element.get(u"visible", false);
    // The value must be one of the listed words; "centre" is a bad value and does not fall back to
    // kLeft. The last argument serves an absent attribute alone.
    item->align = element.get<Align>(
        u"align", {{u"left", Align::kLeft}, {u"right", Align::kRight}},
        Align::kLeft);
    item->label = element.get<std::string>(u"label", "");
    item->colour = element.get(u"colour", Colour{0, 0, 0});
    // The bounds apply to a list that is present: five items are refused, yet the empty fallback,
    // outside the bounds itself, is accepted when the attribute is absent.
    item->points = element.getList<int>(
        u"points", xmlfactory::ItemCount::between(2, 4), {});
    // Finite is what refuses INF and NaN here; the result converts to the plain double that the
    // item stores.
    item->radius = element.get<xmlfactory::Finite<double>>(u"radius", {1.5});
    return item;
  }
};

// What a creator saw of its element.
struct Seen {
  // Strings of its own rather than views of the element, so the records can be compared after the
  // build has ended.
  std::u16string qualifiedName, namespaceUri, localName;
  std::size_t depth;
  std::string document;
  std::uint64_t line, column;
  std::u16string parent;  // the parent's name, empty for the root
};

// The creators registered here hold a pointer to this object, for the records and the folder, so
// they must not outlive it or be used from another address.
class ElementFactory : public NodeFactory {
 public:
  ElementFactory(const xmlfactory::FactoryOptions& options = {})
      : NodeFactory(options) {
    addCreator(std::make_unique<ItemCreator>());
    const auto record = [this](const Element& element) {
      // Null for the root element, which is why the name is chosen conditionally below. The
      // parent's product already exists when its child's creator runs.
      const Node* parent = element.parent<Node>();
      seen.push_back({std::u16string(element.qualifiedName()),
                      std::u16string(element.namespaceUri()),
                      std::u16string(element.localName()), element.depth(),
                      std::string(element.document()), element.line(),
                      element.column(), parent ? parent->name : u""});
      return std::make_unique<Item>(element);
    };
    // The key is the qualified name as written, prefix included. Registered without an attribute
    // list, these two creators check no attributes, so <Leaf a='1'/> builds although nothing reads
    // a.
    addCreator(u"r:Root", record);
    addCreator(u"Leaf", record);
    // A strict creator that reads nothing.
    addCreator(
        u"Empty",
        [](const Element& element) { return std::make_unique<Item>(element); },
        {});
    // Its key is copied; it checks its attributes itself.
    addCreator(std::u16string(u"Own"), [](const Element& element) {
      // Needed because no attribute list was given on registration: without this call <Own b='1'/>
      // would build as "none" instead of being refused.
      element.allowOnly({u"a"});
      return std::make_unique<Node>(element.has(u"a") ? u"has" : u"none");
    });
    // Builds the document "inner.xml" of the same folder in its place.
    addCreator(u"Include", [this](const Element&) {
      // Calls the same factory again while the outer build is still running, so positions and
      // parents of the two documents must not mix. The folder is read at this moment, not on
      // registration, so a test can set it later.
      return create((folder + "/inner.xml").c_str());
    });
  }
  std::vector<Seen> seen;
  std::string folder;
};

class ElementTest : public XercesTest {
 protected:
  // Runs when the locals of the test body are already destroyed but the factory is still alive, so
  // it would also expose a product that the factory had kept after a failed build.
  void TearDown() override { EXPECT_EQ(Node::alive(), 0); }

  // Returns a copy of the error, or nothing when the document builds, in which case the product is
  // deleted at once. An exception of another type is not caught and fails the test.
  std::optional<CreateError> failureOf(const std::string& document) {
    try {
      factory.createFromString(document, "doc");
    } catch (const CreateError& error) {
      return error;
    }
    return std::nullopt;
  }

  ElementFactory factory;
};

TEST_F(ElementTest, ViewsTheElementBeingBuilt) {
  const std::string document =
      "<r:Root xmlns:r='urn:r'>\n  <Leaf/><r:Root>\n<Leaf a='1'/></r:Root>"
      "</r:Root>";
  // The same document is read three ways, since the name under which an element reports its
  // document depends on the source: a full path, a given name or "stdin".
  const struct {
    Source source;
    std::string document;
  } sources[] = {{Source::kFile, dir.path().string() + "/doc.xml"},
                 {Source::kMemory, "doc.xml"},
                 {Source::kStdin, "stdin"}};
  for (const auto& [source, name] : sources) {
    SCOPED_TRACE(nameOf(source));
    // One factory serves all three rounds, so the records of the previous round have to go before
    // the indices below mean anything.
    factory.seen.clear();
    build(factory, document, source);
    // Creators run at start tags, in document order: root, first Leaf, inner r:Root, inner Leaf.
    // The inner Leaf is therefore record 3. The assertion stops the test before an index could run
    // past the end.
    ASSERT_EQ(factory.seen.size(), 4u);
    const Seen& root = factory.seen[0];
    EXPECT_EQ(root.qualifiedName, u"r:Root");
    EXPECT_EQ(root.namespaceUri, u"urn:r");
    EXPECT_EQ(root.localName, u"Root");
    EXPECT_EQ(root.depth, 1u);
    EXPECT_EQ(root.document, name);
    EXPECT_EQ(root.line, 1u);
    // The position is the one just after the start tag, counted from 1: the tag <r:Root
    // xmlns:r='urn:r'> has 24 characters, so the column is 25. The inner Leaf tag has 13 and
    // starts its line, hence 14 below.
    EXPECT_EQ(root.column, 25u);
    EXPECT_EQ(root.parent, u"");
    const Seen& leaf = factory.seen[3];
    EXPECT_EQ(leaf.qualifiedName, u"Leaf");
    // The Leaf has no prefix and the document declares no default namespace, so it is in none,
    // even inside r:Root.
    EXPECT_EQ(leaf.namespaceUri, u"");
    EXPECT_EQ(leaf.depth, 3u);
    EXPECT_EQ(leaf.line, 3u);
    EXPECT_EQ(leaf.column, 14u);
    EXPECT_EQ(leaf.parent, u"Root");
    EXPECT_EQ(factory.seen[1].parent, u"Root");
  }
}

TEST_F(ElementTest, TellsWhetherAnAttributeIsPresent) {
  // An empty value still counts as present.
  EXPECT_EQ(build(factory, "<Own a=''/>")->name, u"has");
  EXPECT_EQ(build(factory, "<Own/>")->name, u"none");
}

TEST_F(ElementTest, ParentIsOnlyReadAsTheFactorysProduct) {
  factory.addCreator(u"Typed", [](const Element& element) {
    // The Leaf's product really is an Item, yet asking for one throws: the type asked for has to
    // be the factory's product type, Node, and not the dynamic type of the object.
    EXPECT_THROW(element.parent<Item>(), std::logic_error);
    return std::make_unique<Node>(u"typed");
  });
  EXPECT_EQ(build(factory, "<Leaf><Typed/></Leaf>")->children.size(), 1u);
}

TEST_F(ElementTest, ReadsTypedValuesAndFallbacks) {
  // The outer Item gives every attribute and the inner one just x, so one build covers both the
  // values read and the fallbacks. The blanks around -3 are part of the attribute's value and are
  // ignored by the int read.
  std::unique_ptr<Node> root = factory.createFromString(
      "<Item x=' -3 ' width='7' visible='1' align='right'\n"
      " label='caf\xc3\xa9' colour='#0a0b0c' points='1 2,3' radius='-2.5'>"
      "<Item x='0'/></Item>",
      "doc");
  const auto& item = dynamic_cast<const Item&>(*root);
  EXPECT_EQ(item.x, -3);
  EXPECT_EQ(item.width, 7u);
  EXPECT_TRUE(item.visible);
  EXPECT_EQ(item.align, Align::kRight);
  // The two bytes are the UTF-8 form of one character, so the text must survive the way to UTF-16
  // and back.
  EXPECT_EQ(item.label, "caf\xc3\xa9");
  EXPECT_EQ(item.colour, (Colour{10, 11, 12}));
  EXPECT_EQ(item.points, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(item.radius, -2.5);
  const auto& child = dynamic_cast<const Item&>(*item.children.at(0));
  EXPECT_EQ(child.width, 10u);
  EXPECT_FALSE(child.visible);
  EXPECT_EQ(child.align, Align::kLeft);
  EXPECT_EQ(child.label, "");
  EXPECT_EQ(child.colour, (Colour{0, 0, 0}));
  EXPECT_EQ(child.points, std::vector<int>());
  EXPECT_EQ(child.radius, 1.5);
}

struct Refusal {
  const char* document;
  const char* message;  // nullptr: the document builds
  // Compared just for rows with a message; a row that builds returns before its kind is looked at.
  Kind kind;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal. A failing row is then shown by its document.
void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.document;
}

class ElementRefusal : public ElementTest,
                       public ::testing::WithParamInterface<Refusal> {};

// Each refusal is placed where the element's start tag ends, in its document,
// and deletes every product made by then.
TEST_P(ElementRefusal, IsPlacedAtTheElement) {
  const Refusal& refusal = GetParam();
  const std::string document = std::string("<Item x='1'>\n<Item x='2'/>\n") +
                               refusal.document + "\n<Item x='3'/></Item>";
  std::optional<CreateError> error = failureOf(document);
  if (refusal.message == nullptr) {
    // The message is evaluated only if the expectation fails, that is, when there is an error to
    // dereference.
    EXPECT_FALSE(error.has_value()) << error->what();
    return;
  }
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(std::string(error->what()), refusal.message);
  EXPECT_EQ(error->kind(), refusal.kind);
  EXPECT_EQ(error->document(), "doc");
  EXPECT_EQ(error->line(), 3u);
  // find() counts from 0 and columns from 1, and the position is one past the '>', hence 2. In
  // "<Item/>" the '>' is at index 6, so the column is 8. A row's document must therefore have no
  // earlier '>', as in an attribute value.
  EXPECT_EQ(error->column(), std::string(refusal.document).find('>') + 2);
}

// Each row becomes a test with a fixture of its own, so a failed build cannot affect the next row.
INSTANTIATE_TEST_SUITE_P(
    Values, ElementRefusal,
    ::testing::Values(
        Refusal{"<Item/>", "Missing attribute. : element=Item attribute=x",
                Kind::kMissingAttribute},
        Refusal{"<Item x='12px'/>",
                "Bad value. : element=Item attribute=x value=12px",
                Kind::kBadValue},
        Refusal{"<Item x=''/>", "Bad value. : element=Item attribute=x value=",
                Kind::kBadValue},
        Refusal{"<Item x='1' width='-1'/>",
                "Bad value. : element=Item attribute=width value=-1",
                Kind::kBadValue},
        Refusal{"<Item x='1' visible='yes'/>",
                "Bad value. : element=Item attribute=visible value=yes",
                Kind::kBadValue},
        Refusal{"<Item x='1' align='centre'/>",
                "Bad value. : element=Item attribute=align value=centre",
                Kind::kBadValue},
        Refusal{"<Item x='1' colour='red'/>",
                "Bad value. : element=Item attribute=colour value=red",
                Kind::kBadValue},
        Refusal{"<Item x='1' radius='INF'/>",
                "Bad value. : element=Item attribute=radius value=INF",
                Kind::kBadValue},
        Refusal{"<Item x='1' points='1,,2'/>",
                "Bad value. : element=Item attribute=points value=1,,2 item=2",
                Kind::kBadValue},
        Refusal{"<Item x='1' points='1 2 3 4 5'/>",
                "Bad value. : element=Item attribute=points value=1 2 3 4 5 "
                "count=5",
                Kind::kBadValue},
        Refusal{"<Item x='1' color='#000000'/>",
                "Unknown attribute. : element=Item attribute=color "
                "value=#000000",
                Kind::kUnknownAttribute},
        Refusal{"<Own b='1'/>",
                "Unknown attribute. : element=Own attribute=b value=1",
                Kind::kUnknownAttribute},
        Refusal{"<Empty a='1'/>",
                "Unknown attribute. : element=Empty attribute=a value=1",
                Kind::kUnknownAttribute},
        Refusal{"<Item xmlns:i='urn:i' i:x='1'/>",
                "Missing attribute. : element=Item attribute=x",
                Kind::kMissingAttribute},
        Refusal{"<i:Item xmlns:i='urn:i' x='1' i:note='n'/>",
                "Key not found. : key=i:Item", Kind::kKeyNotFound},
        // Attributes of other namespaces, and xml: ones, are always allowed.
        Refusal{"<Item x='1' xml:lang='en' xml:space='preserve' xmlns:t='urn:t'"
                " t:note='n'/>",
                nullptr, Kind::kCreator},
        Refusal{"<Empty xml:base='b'/>", nullptr, Kind::kCreator}));

// A strict creator in a namespace refuses an unknown attribute that carries
// the element's own namespace, and allows one of another.
TEST_F(ElementTest, ChecksAttributesOfTheElementsOwnNamespace) {
  // With this option creators are found by namespace and local name, written {uri}local, so the
  // prefix s in the documents has no part in the match.
  ElementFactory spaced({xmlfactory::ElementKey::kNamespace});
  spaced.addCreator(
      u"{urn:s}Shape",
      [](const Element& element) { return std::make_unique<Item>(element); },
      {u"x"});
  // The allowed name x covers both s:x and the plain x, while t:y passes because its namespace is
  // not the element's.
  EXPECT_NO_THROW(spaced.createFromString(
      "<s:Shape xmlns:s='urn:s' xmlns:t='urn:t' s:x='1' x='2' t:y='3'/>"));
  try {
    spaced.createFromString("<s:Shape xmlns:s='urn:s' s:y='1'/>");
    // Reached only if the unknown attribute was let through; without it the test would pass when
    // nothing is thrown.
    ADD_FAILURE() << "no error";
  } catch (const CreateError& error) {
    EXPECT_STREQ(error.what(),
                 "Unknown attribute. : element=s:Shape attribute=s:y value=1");
  }
}

TEST_F(ElementTest, ProductsKeepThePlaceOfTheirDocument) {
  factory.folder = dir.path().string();
  dir.write("inner.xml", "<Item x='1'>\n  <Item x='2'/>\n</Item>");
  const std::string outer =
      dir.write("outer.xml", "<Item x='0'>\n<Include/>\n<Item x='3'/></Item>");
  std::unique_ptr<Node> root = factory.create(outer.c_str());
  const auto placeOf = [](const Node& node) {
    return dynamic_cast<const Item&>(node).place;
  };
  const Place inner = placeOf(*root->children.at(0)->children.at(0));
  EXPECT_EQ(inner.document, factory.folder + "/inner.xml");
  EXPECT_EQ(inner.line, 2u);
  EXPECT_EQ(inner.column, 16u);
  // Built after the nested document has ended, so it shows that the outer document's name and
  // position are back in force.
  const Place last = placeOf(*root->children.at(1));
  EXPECT_EQ(last.document, outer);
  EXPECT_EQ(last.line, 3u);
  EXPECT_EQ(last.column, 14u);
}

// Attributes of the tests' own: one attribute, as a caller outside a build
// could pass them.
class OneAttribute : public xercesc::Attributes {
 public:
  // Keeps the two pointers without copying, so the strings must outlive the object; the tests pass
  // literals.
  OneAttribute(const XMLCh* name, const XMLCh* value)
      : name(name), value(value) {}
  XMLSize_t getLength() const override { return 1; }
  const XMLCh* getURI(const XMLSize_t) const override { return u""; }
  const XMLCh* getLocalName(const XMLSize_t) const override { return name; }
  const XMLCh* getQName(const XMLSize_t) const override { return name; }
  const XMLCh* getType(const XMLSize_t) const override { return u"CDATA"; }
  const XMLCh* getValue(const XMLSize_t) const override { return value; }
  // Lookups by namespace and local name find nothing in any of these overloads; the attribute can
  // be found by its qualified name or by walking the indices.
  bool getIndex(const XMLCh* const, const XMLCh* const,
                XMLSize_t&) const override {
    return false;
  }
  int getIndex(const XMLCh* const, const XMLCh* const) const override {
    return -1;
  }
  bool getIndex(const XMLCh* const qName, XMLSize_t& index) const override {
    // Set even when the name does not match, so a caller has to go by the returned bool.
    index = 0;
    // Wrapping one side in a view makes this compare the characters; two raw pointers would
    // compare addresses.
    return std::u16string_view(qName) == name;
  }
  int getIndex(const XMLCh* const qName) const override {
    return std::u16string_view(qName) == name ? 0 : -1;
  }
  const XMLCh* getType(const XMLCh* const, const XMLCh* const) const override {
    return nullptr;
  }
  const XMLCh* getType(const XMLCh* const) const override { return nullptr; }
  const XMLCh* getValue(const XMLCh* const, const XMLCh* const) const override {
    return nullptr;
  }
  const XMLCh* getValue(const XMLCh* const qName) const override {
    return std::u16string_view(qName) == name ? value : nullptr;
  }

 private:
  const XMLCh* name;
  const XMLCh* value;
};

// A view of attributes that are not the element's, even during a build,
// reads them alone: no names and no place.
TEST_F(ElementTest, ReadsOtherAttributesAlone) {
  const OneAttribute good(u"x", u"5");
  const OneAttribute bad(u"x", u"five");
  // Run twice, outside a build and from a creator in the middle of one, to show that a running
  // build does not lend its element name, document or line to an unrelated view.
  const auto check = [&] {
    const Element alone(good);
    EXPECT_EQ(alone.get<int>(u"x"), 5);
    EXPECT_EQ(alone.place().line, 0u);
    try {
      Element(bad).get<int>(u"x");
      ADD_FAILURE() << "no error";
    } catch (const CreateError& error) {
      EXPECT_STREQ(error.what(),
                   "Bad value. : element= attribute=x value=five");
      EXPECT_EQ(error.line(), 0u);
      EXPECT_EQ(error.document(), "");
    }
  };
  check();
  // The creator refers to a local of this test, so the factory must not build a Check element
  // after the test body ends.
  factory.addCreator(u"Check", [&check](const Element&) {
    check();
    return std::make_unique<Node>(u"check");
  });
  EXPECT_EQ(build(factory, "<Leaf><Check/></Leaf>")->children.size(), 1u);
}

// Builds `document`, handing each of its elements to `look`; returns the
// message of the error that the build raises, or "" when it builds.
template <class Look>
std::string lookUp(const std::string& document, const Look& look) {
  // No creator is registered, so every element, whatever its name, reaches the fallback. Tests can
  // thus use any element name and prefix.
  NodeFactory probe(xmlfactory::FactoryOptions().withUnknown(
      xmlfactory::UnknownElements::kFallback));
  probe.setFallback([&look](const xmlfactory::ElementOf<Node>& element) {
    // A CreateError thrown in here ends the build and becomes the returned message. What `look`
    // stored before that stays with the caller, so tests can check both.
    look(element);
    return std::make_unique<Node>(u"probe");
  });
  try {
    probe.createFromString(document, "doc");
  } catch (const CreateError& error) {
    return error.what();
  }
  return "";
}

// Names are read to their end and no further, whether a view cut from a
// longer text or a string made at run time.
TEST_F(ElementTest, TakesNamesAsViewsAndStrings) {
  // The view is followed in memory by an 's', not by a terminator. Code that treated it as a C
  // string would look for "sizes" and find nothing.
  const std::u16string_view size = std::u16string_view(u"sizes").substr(0, 4);
  const std::u16string made = std::u16string(u"si") + u"ze";
  const std::u16string_view spaced =
      std::u16string_view(u"{urn:x}sizes").substr(0, 11);
  const std::u16string spacedString(spaced);
  const std::u16string_view width = std::u16string_view(u"widths").substr(0, 5);
  std::string seen;
  const std::string error =
      lookUp("<E xmlns:b='urn:x' size='1' b:size='2'/>", [&](const Element& e) {
        EXPECT_TRUE(e.has(size));
        EXPECT_TRUE(e.has(made));
        EXPECT_TRUE(e.has(spaced));
        EXPECT_TRUE(e.has(spacedString));
        EXPECT_FALSE(e.has(width));
        EXPECT_FALSE(e.has(std::u16string(width)));
        // Each read adds one digit, so the order of reads is visible in the result: plain size is
        // 1, {urn:x}size is 2, the absent width falls back to 0, and the two word lists map "1" to
        // 7 and "2" to 8. Together they make 112212078.
        seen += std::to_string(e.get<int>(size)) +
                std::to_string(e.get<int>(made)) +
                std::to_string(e.get<int>(spaced)) +
                std::to_string(e.get<int>(spacedString)) +
                std::to_string(e.get(made, 0)) +
                std::to_string(e.get(spaced, 0)) +
                std::to_string(e.get(std::u16string(width), 0)) +
                std::to_string(e.get<int>(size, {{u"1", 7}})) +
                std::to_string(e.get<int>(spacedString, {{u"2", 8}}, 0));
        // Has to be last, because the missing attribute throws and ends the build.
        e.get<int>(width);
      });
  EXPECT_EQ(seen, "112212078");
  EXPECT_EQ(error, "Missing attribute. : element=E attribute=width");
}

// An attribute is named `local` (in no namespace, or else in the
// element's), `{uri}local` or `xml:local`, whatever prefix the document
// gives it; a default namespace is no attribute's.
TEST_F(ElementTest, NamesAttributesWhateverTheirPrefix) {
  const struct {
    const char* document;
    const char16_t* name;
    const char* value;  // "-" when it is not found
  } lookups[] = {
      {"<E xmlns:a='urn:x' a:size='3'/>", u"{urn:x}size", "3"},
      {"<E xmlns:b='urn:x' b:size='3'/>", u"{urn:x}size", "3"},
      {"<E xmlns='urn:x' xmlns:c='urn:x' c:size='3'/>", u"{urn:x}size", "3"},
      {"<E xmlns:a='urn:x' a:size='3'/>", u"size", "-"},
      {"<E xmlns:a='urn:x' a:size='3'/>", u"{urn:y}size", "-"},
      {"<E xmlns:a='urn:x' a:size='3'/>", u"{}size", "-"},
      {"<E xmlns='urn:x' xmlns:c='urn:x' c:size='3'/>", u"size", "3"},
      {"<E xmlns='urn:x' size='3'/>", u"{urn:x}size", "-"},
      {"<E xmlns='urn:x' size='3'/>", u"{}size", "3"},
      {"<E xmlns='urn:x' size='3'/>", u"size", "3"},
      // No namespace comes before the element's, in either order.
      {"<p:E xmlns:p='urn:x' p:size='ns' size='plain'/>", u"size", "plain"},
      {"<p:E xmlns:p='urn:x' size='plain' p:size='ns'/>", u"size", "plain"},
      {"<p:E xmlns:p='urn:x' p:size='ns' size='plain'/>", u"{urn:x}size", "ns"},
      {"<p:E xmlns:p='urn:y' xmlns:b='urn:x' b:size='3'/>", u"size", "-"},
      {"<E xml:lang='en'/>", u"xml:lang", "en"},
      {"<E xmlns='urn:x' xml:lang='en'/>", u"xml:lang", "en"},
      {"<E xml:lang='en'/>", u"{http://www.w3.org/XML/1998/namespace}lang",
       "en"},
      {"<E xml:lang='en'/>", u"lang", "-"},
      {"<E lang='en'/>", u"xml:lang", "-"},
  };
  for (const auto& lookup : lookups) {
    SCOPED_TRACE(std::string(lookup.document) + " " +
                 xmlfactory::toUtf8(lookup.name));
    std::string value;
    bool has = false;
    EXPECT_EQ(lookUp(lookup.document,
                     [&](const Element& element) {
                       // The fallback "-" marks a failed lookup, so no row may use it as a real
                       // value. The comparison of `has` below relies on the same mark.
                       value = element.get<std::string>(lookup.name, "-");
                       has = element.has(lookup.name);
                     }),
              "");
    EXPECT_EQ(value, lookup.value);
    EXPECT_EQ(has, value != "-");
  }
}

// allowOnly takes the names that lookups take; a refusal, and a bad value,
// name the attribute as the document writes it.
TEST_F(ElementTest, ChecksAndReportsAttributesByTheSameNames) {
  // Rows with an empty allowed list still reach the read, since their attributes belong to another
  // namespace or to xml: and are not subject to the check. A missing attribute is reported by the
  // name asked for, as the document offers none.
  const struct {
    const char* document;
    std::vector<std::u16string_view> allowed;
    const char16_t* read;  // read as an int, after the check
    const char* error;
  } checks[] = {
      {"<p:E xmlns:p='urn:x' p:size='1'/>", {u"{urn:x}size"}, u"size", ""},
      {"<q:E xmlns:q='urn:x' q:size='1'/>", {u"{urn:x}size"}, u"size", ""},
      {"<p:E xmlns:p='urn:x' p:size='1'/>", {u"size"}, u"{urn:x}size", ""},
      {"<E size='1' xml:lang='en'/>", {u"{}size", u"xml:lang"}, u"size", ""},
      {"<p:E xmlns:p='urn:x' p:size='1'/>",
       {u"{urn:y}size"},
       u"size",
       "Unknown attribute. : element=p:E attribute=p:size value=1"},
      {"<E size='1' width='2'/>",
       {u"size"},
       u"size",
       "Unknown attribute. : element=E attribute=width value=2"},
      {"<E xmlns:b='urn:x' b:size='big'/>",
       {},
       u"{urn:x}size",
       "Bad value. : element=E attribute=b:size value=big"},
      {"<p:E xmlns:p='urn:x' p:size='big'/>",
       {u"size"},
       u"size",
       "Bad value. : element=p:E attribute=p:size value=big"},
      {"<E xml:space='wide'/>",
       {},
       u"xml:space",
       "Bad value. : element=E attribute=xml:space value=wide"},
      {"<E xmlns:b='urn:x' b:width='1'/>",
       {},
       u"{urn:x}size",
       "Missing attribute. : element=E attribute={urn:x}size"},
  };
  for (const auto& check : checks) {
    SCOPED_TRACE(check.document);
    EXPECT_EQ(lookUp(check.document,
                     [&](const Element& element) {
                       // Comes before the read, so an unknown attribute is reported even when the
                       // requested one is fine, as for size='1' width='2'.
                       element.allowOnly(check.allowed.begin(),
                                         check.allowed.end());
                       EXPECT_EQ(element.get<int>(check.read), 1);
                     }),
              check.error);
  }
}

// Items are separated by whitespace, one comma, or both; an empty item, or
// one that is no T, is refused by its number, counted from 1.
TEST_F(ElementTest, ReadsListsSeparatedByWhitespaceOrAComma) {
  // Tabs and line breaks are written as character references because an XML parser turns literal
  // ones in an attribute into spaces; the references keep the real characters.
  const struct {
    const char* value;
    std::vector<int> items;
    const char* error;  // "" when the list is read
  } lists[] = {
      {"1,2 3,4", {1, 2, 3, 4}, ""},
      {" 1 , 2&#9;,3&#10;&#13;4 ", {1, 2, 3, 4}, ""},
      {"1  ,  2", {1, 2}, ""},
      {"+7,-7", {7, -7}, ""},
      {"7", {7}, ""},
      {"", {}, ""},
      {" &#9; ", {}, ""},
      {"1,,2", {}, "Bad value. : element=E attribute=a value=1,,2 item=2"},
      {"1 , ,2", {}, "Bad value. : element=E attribute=a value=1 , ,2 item=2"},
      {",1", {}, "Bad value. : element=E attribute=a value=,1 item=1"},
      {"1,", {}, "Bad value. : element=E attribute=a value=1, item=2"},
      {"1 2 , ", {}, "Bad value. : element=E attribute=a value=1 2 ,  item=3"},
      {",", {}, "Bad value. : element=E attribute=a value=, item=1"},
      {"1 x 3", {}, "Bad value. : element=E attribute=a value=1 x 3 item=2"},
      {"1 2 3px",
       {},
       "Bad value. : element=E attribute=a value=1 2 3px item=3"},
      {"1;2", {}, "Bad value. : element=E attribute=a value=1;2 item=1"},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.value);
    std::vector<int> items;
    // The value is pasted into markup, so it must be valid attribute text: no apostrophe, and
    // special characters as references.
    EXPECT_EQ(lookUp(std::string("<E a='") + list.value + "'/>",
                     [&](const Element& e) { items = e.getList<int>(u"a"); }),
              list.error);
    // A refused list throws before the assignment, so `items` stays empty and those rows expect
    // {}.
    EXPECT_EQ(items, list.items);
  }
}

// A count is checked once every item is read; a fallback is taken only for
// an absent attribute, and is not checked.
TEST_F(ElementTest, ChecksTheCountOfAListAndFallsBackWhenAbsent) {
  using xmlfactory::ItemCount;
  // "0 0 x" has three items where four are required, yet the error names item 3 and not the count:
  // a bad item is found first.
  const struct {
    const char* value;
    ItemCount count;
    const char* error;  // "" when the list is read
  } lists[] = {
      {"0 0 16 16", ItemCount::exactly(4), ""},
      {"0 0 16", ItemCount::exactly(4),
       "Bad value. : element=E attribute=a value=0 0 16 count=3"},
      {"0 0 16 16 1", ItemCount::exactly(4),
       "Bad value. : element=E attribute=a value=0 0 16 16 1 count=5"},
      {"0 0 x", ItemCount::exactly(4),
       "Bad value. : element=E attribute=a value=0 0 x item=3"},
      {"1,2", ItemCount::atLeast(2), ""},
      {"1", ItemCount::atLeast(2),
       "Bad value. : element=E attribute=a value=1 count=1"},
      {"", ItemCount::atLeast(1),
       "Bad value. : element=E attribute=a value= count=0"},
      {"1 2 3", ItemCount::between(2, 3), ""},
      {"1 2 3 4", ItemCount::between(2, 3),
       "Bad value. : element=E attribute=a value=1 2 3 4 count=4"},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.value);
    EXPECT_EQ(lookUp(std::string("<E a='") + list.value + "'/>",
                     [&](const Element& e) {
                       e.getList<int>(u"a", list.count);
                       // With a fallback, a present value is read alike.
                       e.getList<int>(u"a", list.count, {1, 2, 3, 4});
                     }),
              list.error);
  }
  std::vector<std::vector<int>> read;
  // Five reads but four results: the present a='1 2' wins over {9}, the absent b yields its
  // fallbacks, {7} passes although exactly 4 items are asked for, and the last read has no
  // fallback and throws.
  const std::string error = lookUp("<E a='1 2'/>", [&](const Element& e) {
    read.push_back(e.getList<int>(u"a", {9}));
    read.push_back(e.getList<int>(u"b", {5, 6}));
    read.push_back(e.getList<int>(u"b", {}));
    read.push_back(e.getList<int>(u"b", ItemCount::exactly(4), {7}));
    read.push_back(e.getList<int>(u"b", ItemCount::exactly(4)));
  });
  EXPECT_EQ(read, (std::vector<std::vector<int>>{{1, 2}, {5, 6}, {}, {7}}));
  EXPECT_EQ(error, "Missing attribute. : element=E attribute=b");
  EXPECT_EQ(lookUp("<E/>", [](const Element& e) { e.getList<int>(u"a"); }),
            "Missing attribute. : element=E attribute=a");
}

// Each item is read by the reader of its type, a type of one's own too.
TEST_F(ElementTest, ReadsListsOfEveryType) {
  std::vector<std::string> words;
  std::vector<Colour> colours;
  std::vector<xmlfactory::Finite<double>> numbers;
  // The separators differ between the lists on purpose: a comma, a blank and a comma with a blank
  // each divide the items. The comma is thus never part of a string item.
  EXPECT_EQ(lookUp("<E w='a,b c' c='#000000, #0a0b0c' n='1.5,-2e1'/>",
                   [&](const Element& e) {
                     words = e.getList<std::string>(u"w");
                     colours = e.getList<Colour>(u"c");
                     numbers = e.getList<xmlfactory::Finite<double>>(u"n");
                   }),
            "");
  EXPECT_EQ(words, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(colours, (std::vector<Colour>{{0, 0, 0}, {10, 11, 12}}));
  // Stops the test before the two elements are accessed if the list has another length.
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_EQ(numbers[0], 1.5);
  EXPECT_EQ(numbers[1], -20.0);
  // NaN is refused as an item just as INF is as a single value, and the message gives its number
  // in the list.
  EXPECT_EQ(lookUp("<E n='1 2 NaN'/>",
                   [](const Element& e) {
                     e.getList<xmlfactory::Finite<double>>(u"n");
                   }),
            "Bad value. : element=E attribute=n value=1 2 NaN item=3");
  // An empty item is refused even where an empty value would be read.
  EXPECT_EQ(lookUp("<E w='a,,b'/>",
                   [](const Element& e) { e.getList<std::string>(u"w"); }),
            "Bad value. : element=E attribute=w value=a,,b item=2");
  // The same rule holds for float and for the negative infinity, here outside a list, so the
  // message has no item number.
  EXPECT_EQ(
      lookUp("<E n='-INF'/>",
             [](const Element& e) { e.get<xmlfactory::Finite<float>>(u"n"); }),
      "Bad value. : element=E attribute=n value=-INF");
}

}  // namespace
