#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <xmlfactory/xmlfactory.h>

#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

using xmlfactory::CreateError;
using xmlfactory::Element;
using Kind = CreateError::Kind;

// Nodes whose creator reads an integer "x", with text delivered, collecting
// up to `maxErrors` errors.
class CollectingFactory : public NodeFactory {
 public:
  explicit CollectingFactory(std::size_t maxErrors)
      : NodeFactory({xmlfactory::ElementKey::kQualifiedName,
                     xmlfactory::TextRuns::kNonBlank, 100, 16,
                     std::size_t{1} << 20, xmlfactory::UnknownElements::kRefuse,
                     maxErrors}) {
    // Builds a document with two errors of its own, named "inner".
    addCreator(u"Inc", [this](const Element&) {
      return createFromString("<N>\n<A/><N x='q'/></N>", "inner");
    });
    // Builds a document with an error of content, then one of form.
    addCreator(u"Bad", [this](const Element&) {
      return createFromString("<N>\n<A/><N></M></N>", "bad");
    });
    addCreator(u"N", [](const Element& element) {
      element.get<int>(u"x", 0);
      return std::make_unique<Node>(u"n");
    });
  }
  void addText(Node*, std::u16string_view text) override {
    texts.emplace_back(text);
    if (text == u"bad") throw CreateError("Bad text.");
  }
  std::vector<std::u16string> texts;
};

struct Entry {
  Kind kind;
  std::string message;
  std::uint64_t line, column;
};

std::vector<Entry> entriesOf(const CreateError& error) {
  std::vector<Entry> entries;
  for (const CreateError& each : error.errors()) {
    EXPECT_EQ(each.document(), "doc");
    entries.push_back({each.kind(), each.what(), each.line(), each.column()});
  }
  return entries;
}

bool operator==(const Entry& a, const Entry& b) {
  return a.kind == b.kind && a.message == b.message && a.line == b.line &&
         a.column == b.column;
}

void PrintTo(const Entry& entry, std::ostream* out) {
  *out << to_string(entry.kind) << " " << entry.message << " " << entry.line
       << ":" << entry.column;
}

class ErrorListTest : public XercesTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(Node::alive(), 0) << "products left undeleted";
    EXPECT_EQ(Node::deletedTwice, 0);
  }

  // The error that building `document` with `factory` ends with.
  static CreateError failure(NodeFactory& factory,
                             const std::string& document) {
    try {
      factory.createFromString(document, "doc");
    } catch (const CreateError& error) {
      return error;
    }
    return CreateError("(no error)");
  }
};

// Unknown elements, with errors of their own inside, count once each; so do
// elements with bad values, whose children are passed over too.
const char* const kSixErrors =
    "<N>\n"
    "<A><N x='1'/><B/></A>\n"
    "<N x='1'/><N x='one'><C/></N>\n"
    "<N><Refuse/><D/></N>\n"
    "<N x='2.5'/><E/>\n"
    "</N>";

const std::vector<Entry> kSix = {
    {Kind::kKeyNotFound, "Key not found. : key=A", 2, 4},
    {Kind::kBadValue, "Bad value. : element=N attribute=x value=one", 3, 22},
    {Kind::kCreator, "Refused.", 4, 13},
    {Kind::kKeyNotFound, "Key not found. : key=D", 4, 17},
    {Kind::kBadValue, "Bad value. : element=N attribute=x value=2.5", 5, 13},
    {Kind::kKeyNotFound, "Key not found. : key=E", 5, 17},
};

TEST_F(ErrorListTest, ListsEveryErrorOfContentInDocumentOrder) {
  CollectingFactory factory(10);
  const CreateError error = failure(factory, kSixErrors);
  EXPECT_STREQ(error.what(), "Key not found. : key=A");
  EXPECT_EQ(error.line(), 2u);
  EXPECT_EQ(error.column(), 4u);
  EXPECT_EQ(entriesOf(error), kSix);
  // Only the root, and its two children without errors, were made.
  EXPECT_EQ(Node::created, 3);
  EXPECT_EQ(factory.calls.size(), 2u);
}

TEST_F(ErrorListTest, AlsoListsErrorsOfTextAndOfAddChild) {
  CollectingFactory factory(10);
  const CreateError error = failure(
      factory,
      "<N>bad<Node name='refuse'/>\n<N>bad</N>\n<Node name='refuse'/><N/></N>");
  const std::vector<Entry> expected = {
      {Kind::kCreator, "Bad text.", 1, 7},  // where the run ends
      {Kind::kCreator, "Child refused.", 1, 28},
      {Kind::kCreator, "Bad text.", 2, 7},
      {Kind::kCreator, "Child refused.", 3, 22},
  };
  EXPECT_EQ(entriesOf(error), expected);
  // A run whose delivery failed is not delivered again.
  EXPECT_EQ(factory.texts, (std::vector<std::u16string>{u"bad", u"bad"}));
}

// The errors of a build within the build join the list, in document order,
// and name the place of the include.
TEST_F(ErrorListTest, ListsTheErrorsOfABuildWithinTheBuild) {
  CollectingFactory factory(10);
  const CreateError error = failure(factory, "<N>\n<B/><Inc/><C/>\n<Inc/></N>");
  std::vector<std::string> where;
  for (const CreateError& each : error.errors()) {
    std::string line = xmlfactory::formatError(each);
    for (const auto& place : each.includedFrom()) {
      line += " from " + place.document + ":" + std::to_string(place.line) +
              ":" + std::to_string(place.column);
    }
    where.push_back(line);
  }
  const std::vector<std::string> expected = {
      "doc:2:5: key-not-found: Key not found. : key=B",
      "inner:2:5: key-not-found: Key not found. : key=A from doc:2:11",
      "inner:2:15: bad-value: Bad value. : element=N attribute=x value=q "
      "from doc:2:11",
      "doc:2:15: key-not-found: Key not found. : key=C",
      "inner:2:5: key-not-found: Key not found. : key=A from doc:3:7",
      "inner:2:15: bad-value: Bad value. : element=N attribute=x value=q "
      "from doc:3:7",
  };
  EXPECT_EQ(where, expected);
  // A list that reaches the limit ends the parse, and ends the list.
  CollectingFactory three(3);
  const std::vector<CreateError> ended =
      failure(three, "<N>\n<B/><Inc/><C/>\n<Inc/></N>").errors();
  ASSERT_EQ(ended.size(), 3u);
  EXPECT_EQ(ended[2].kind(), Kind::kBadValue);
  EXPECT_EQ(ended[2].includedFrom().size(), 1u);
}

TEST_F(ErrorListTest, StopsAtTheLimit) {
  CollectingFactory factory(2);
  const CreateError error = failure(factory, kSixErrors);
  EXPECT_EQ(entriesOf(error), (std::vector<Entry>{kSix[0], kSix[1]}));
}

TEST_F(ErrorListTest, EndsTheListWithAnErrorOfForm) {
  CollectingFactory factory(10);
  const CreateError error = failure(factory, "<N>\n<A/>\n<N x='z'/>\n</M>");
  const std::vector<Entry> expected = {
      {Kind::kKeyNotFound, "Key not found. : key=A", 2, 5},
      {Kind::kBadValue, "Bad value. : element=N attribute=x value=z", 3, 11},
      {Kind::kParseError, "SAXParseException : expected end of tag 'N'", 4, 3},
  };
  EXPECT_EQ(entriesOf(error), expected);
  // A limit, too, ends the list.
  std::string deep = "<N><A/>";
  for (int i = 0; i < 100; ++i) deep += "<N>";
  const std::vector<Entry> entries = entriesOf(failure(factory, deep));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].kind, Kind::kNestingTooDeep);
  // So does an empty product, and a run of text over the limit, which
  // arise where errors of content are kept.
  const std::vector<Entry> empty =
      entriesOf(failure(factory, "<N><A/><Null/><B/></N>"));
  ASSERT_EQ(empty.size(), 2u);
  EXPECT_EQ(empty[1].kind, Kind::kConstruction);
  const std::vector<Entry> text = entriesOf(
      failure(factory, "<N><A/>" + std::string(2 << 20, 'x') + "<B/></N>"));
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text[1].kind, Kind::kTextTooLong);
}

TEST_F(ErrorListTest, LetsAnotherExceptionThrough) {
  CollectingFactory factory(10);
  EXPECT_THROW(factory.createFromString("<N><A/><Boom/><B/></N>"),
               std::runtime_error);
  try {
    factory.createFromString("<N><A/><Boom/><B/></N>");
  } catch (const CreateError&) {
    ADD_FAILURE() << "the creator's own exception became a CreateError";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "creator failed");
  }
}

// By default the first error ends the build, as it always has, and is the
// only one listed.
TEST_F(ErrorListTest, StopsAtTheFirstErrorByDefault) {
  CollectingFactory factory(1);
  const CreateError error = failure(factory, kSixErrors);
  EXPECT_STREQ(error.what(), "Key not found. : key=A");
  EXPECT_EQ(error.line(), 2u);
  EXPECT_EQ(entriesOf(error), (std::vector<Entry>{kSix[0]}));
  EXPECT_EQ(Node::created, 1);
}

// A warning that the parser goes on from is no error: a list holds the
// errors of content alone, in a document and in one it includes, whose
// including document goes on to list its own.
TEST_F(ErrorListTest, ListsNoWarningOfTheParser) {
  const struct {
    xmlfactory::ExternalDtd dtd;
    const char* subset;
  } subsets[] = {
      // An attribute declared twice.
      {xmlfactory::ExternalDtd::kRefuse,
       "<!ATTLIST a x CDATA #IMPLIED>\n<!ATTLIST a x CDATA #IMPLIED>"},
      // An attribute of an element that no declaration gives.
      {xmlfactory::ExternalDtd::kIgnore, "\n<!ATTLIST a x CDATA #IMPLIED>"},
  };
  const auto listOf = [this](const CreateError& error) {
    std::vector<std::string> list;
    for (const CreateError& each : error.errors()) {
      list.push_back(whereOf(each, dir.path().string() + "/") + " " +
                     each.what());
    }
    return list;
  };
  for (const auto& subset : subsets) {
    SCOPED_TRACE(subset.subset);
    xmlfactory::FactoryOptions options;
    options.maxErrors = 5;
    options.externalDtd = subset.dtd;
    IncludeFactory factory(options);
    const std::string document = std::string("<!DOCTYPE Node [\n") +
                                 subset.subset + "]>\n<Node><Unknown/></Node>";
    EXPECT_EQ(
        listOf(failure(factory, document)),
        std::vector<std::string>{"doc:4:17 Key not found. : key=Unknown"});
    dir.write("inner.xml", document);
    const std::string main = dir.write(
        "main.xml", "<Node>\n<Include href='inner.xml'/>\n<Later/></Node>");
    const std::optional<CreateError> error =
        failureOf([&] { factory.create(main.c_str()); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(listOf(*error),
              (std::vector<std::string>{
                  "inner.xml:4:17 from main.xml:2:28 Key not found. : "
                  "key=Unknown",
                  "main.xml:3:9 Key not found. : key=Later"}));
  }
}

TEST_F(ErrorListTest, BuildsAgainAfterAList) {
  CollectingFactory factory(10);
  failure(factory, kSixErrors);
  EXPECT_EQ(factory.createFromString("<N x='1'><N/></N>")->children.size(), 1u);
}

TEST(FormatErrorTest, WritesTheFormOfCompilers) {
  const struct {
    CreateError error;
    const char* line;
  } cases[] = {
      {CreateError("Key not found. : key=A", "a.xml", 3, 7, Kind::kKeyNotFound),
       "a.xml:3:7: key-not-found: Key not found. : key=A"},
      {CreateError("Refused.", "", 2, 1), "2:1: creator: Refused."},
      {CreateError("XMLException : no file", Kind::kParserFailure),
       "parser-failure: XMLException : no file"},
      {CreateError("Bad value. : element=N attribute=x value=", "dir/b.xml", 1,
                   12, Kind::kBadValue),
       "dir/b.xml:1:12: bad-value: Bad value. : element=N attribute=x value="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xmlfactory::formatError(c.error), c.line);
  }
}

// formatError writes UTF-8 whatever the process locale: in the C locale,
// where what() writes '?' for what the locale cannot hold, the line keeps
// the document's own text.
TEST_F(ErrorListTest, FormatsInUtf8InEveryLocale) {
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  CollectingFactory factory(10);
  CreateError error =
      failure(factory, "<!DOCTYPE N [<!ENTITY \u00e9t\u00e9 'x'>]><N/>");
  EXPECT_STREQ(error.what(), "Entity declaration not allowed. : name=?t?");
  EXPECT_EQ(xmlfactory::formatError(error),
            "doc:1:31: entity-declaration: Entity declaration not allowed. : "
            "name=\u00e9t\u00e9");
  xmlfactory::FactoryOptions indexed;
  indexed.ids = xmlfactory::Ids::kIndex;
  NodeFactory ids(indexed);
  // A creator that picks its product with a factory of its own lets that
  // factory's error through: the line names the key it missed.
  xmlfactory::Factory<Node, xmlfactory::Creator<Node, const char16_t*, int>,
                      xmlfactory::str::less<char16_t>>
      picker;
  factory.addCreator(u"Pick", [&picker](const Element& element) {
    return picker.create(element.get<std::u16string>(u"kind").c_str(), 0);
  });
  const struct {
    NodeFactory* factory;
    const char* document;
    const char* line;
  } cases[] = {
      {&factory, "<N>\n<\u00c9/></N>",
       "doc:2:5: key-not-found: Key not found. : key=\u00c9"},
      {&factory, "<N x='\u00e9'/>",
       "doc:1:11: bad-value: Bad value. : element=N attribute=x "
       "value=\u00e9"},
      {&ids, "<Node><Node id='\u00e9'/><Node id='\u00e9'/></Node>",
       "doc:1:35: duplicate-id: Duplicate id. : id=\u00e9 first=doc:1:21"},
      {&factory, "<N><Pick kind='hex\u00e9'/></N>",
       "doc:1:23: key-not-found: Key not found. : key=hex\u00e9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xmlfactory::formatError(failure(*c.factory, c.document)), c.line);
  }
}

// One policy decides whether a build goes on after an error, wherever the
// error arises: from the whole error and its list, never from its first
// entry alone, and never past the limit.
TEST_F(ErrorListTest, DecidesInOnePlace) {
  const struct {
    const char* name;
    std::size_t limit;
    const char* document;
    const char* kinds;  // of the errors listed, in order
  } cases[] = {
      // An included document that is malformed after an unknown element
      // ends the list, as one that is malformed at once does.
      {"FormAfterContentInAnInclude", 10, "<N><Bad/><A/></N>",
       "key-not-found parse-error "},
      // A run ended by a comment is collected as one ended by a tag.
      {"TextEndedByAComment", 10, "<N>bad<!--c--><A/></N>",
       "creator key-not-found "},
      {"TextEndedByATag", 10, "<N>bad<N/><A/></N>", "creator key-not-found "},
      // The list of an include fills the list up to the limit, no further.
      {"IncludeBeyondTheLimit", 3, "<N><A/><Inc/><B/></N>",
       "key-not-found key-not-found bad-value "},
      {"IncludeAtTheLimit", 3, "<N><A/><B/><Inc/></N>",
       "key-not-found key-not-found key-not-found "},
  };
  for (const auto& each : cases) {
    CollectingFactory factory(each.limit);
    std::string kinds;
    for (const CreateError& error : failure(factory, each.document).errors()) {
      kinds += std::string(to_string(error.kind())) + " ";
    }
    EXPECT_EQ(kinds, each.kinds) << each.name;
  }
}

// A list that a build of another factory brings through a creator holds no
// more than this factory's limit.
TEST_F(ErrorListTest, CutsABroughtListToTheLimit) {
  CollectingFactory wide(10);
  for (const std::size_t limit : {1, 2}) {
    CollectingFactory narrow(limit);
    narrow.addCreator(u"Other", [&wide](const Element&) {
      return wide.createFromString("<N><A/><B/><C/></N>", "other");
    });
    EXPECT_EQ(failure(narrow, "<N><Other/></N>").errors().size(), limit);
  }
}

TEST(FormatErrorTest, KeepsADocumentNameOnOneLine) {
  EXPECT_EQ(
      xmlfactory::formatError(CreateError("Refused.", "a\nb\rc.xml", 1, 2)),
      "a b c.xml:1:2: creator: Refused.");
}

}  // namespace
