#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <xmlfactory/factory_using_xml.h>

#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

using xmlfactory::CreateError;
using Kind = CreateError::Kind;

using Calls = std::vector<std::pair<std::u16string, std::u16string>>;

class FactoryUsingXmlTest : public XercesTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(Node::alive(), 0) << "products left undeleted";
    EXPECT_EQ(Node::deletedTwice, 0);
  }
  NodeFactory factory;
};

const char* const kNested =
    R"(<Node name="a"><Node name="b"/><Node name="c"><Node name="d"/></Node></Node>)";

TEST_F(FactoryUsingXmlTest, SingleElementIsTheRoot) {
  std::unique_ptr<Node> root = build(factory, R"(<Node name="only"/>)");
  EXPECT_EQ(root->name, u"only");
  EXPECT_TRUE(root->children.empty());
  EXPECT_TRUE(factory.calls.empty());
}

TEST_F(FactoryUsingXmlTest, HandsChildrenOverCompleteAndInDocumentOrder) {
  std::unique_ptr<Node> root = build(factory, kNested);
  EXPECT_EQ(factory.calls, (Calls{{u"a", u"b"}, {u"c", u"d"}, {u"a", u"c"}}));
  ASSERT_EQ(root->name, u"a");
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(root->children[1]->children.at(0)->name, u"d");
  EXPECT_EQ(Node::created, 4);
}

TEST_F(FactoryUsingXmlTest, IgnoresTextCommentsAndProcessingInstructions) {
  build(factory,
        "<?xml version='1.0'?>\n<!-- c -->\n<Node name='a'>text<?pi x?>\n"
        "  <Node name='b'/><!-- c --> more <Node name='c'> <Node name='d'/>"
        "</Node><![CDATA[<Node name='z'/>]]></Node>\n");
  EXPECT_EQ(factory.calls, (Calls{{u"a", u"b"}, {u"c", u"d"}, {u"a", u"c"}}));
}

TEST_F(FactoryUsingXmlTest, LooksPrefixedElementsUpByQualifiedName) {
  std::unique_ptr<Node> root =
      build(factory, R"(<p:Node xmlns:p="urn:a" name="x"><Node/></p:Node>)");
  EXPECT_EQ(root->name, u"x");
  EXPECT_EQ(errorOf(factory, R"(<q:Node xmlns:q="urn:a"/>)"),
            "Key not found. : key=q:Node");
}

struct Failure {
  const char* name;
  const char* document;
  const char* message;
  std::uint64_t line;  // where the failure is placed, 0 for nowhere
  std::uint64_t column;
  CreateError::Kind kind;
};

void PrintTo(const Failure& failure, std::ostream* out) {
  *out << failure.document;
}

class FactoryUsingXmlFailure
    : public FactoryUsingXmlTest,
      public ::testing::WithParamInterface<std::tuple<Failure, Source>> {};

// Each failure is placed on its own line of the document, and read from each
// kind of source. A failed build deletes every product, places the error, and
// leaves the factory usable.
TEST_P(FactoryUsingXmlFailure, FailsCleanly) {
  const auto& [failure, source] = GetParam();
  std::optional<CreateError> error =
      failureOf(factory, failure.document, source);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(std::string(error->what()), failure.message);
  EXPECT_EQ(error->line(), failure.line);
  EXPECT_EQ(error->column(), failure.column);
  EXPECT_EQ(error->kind(), failure.kind);
  EXPECT_EQ(Node::alive(), 0);
  std::unique_ptr<Node> root = build(factory, kNested, source);
  EXPECT_EQ(root->name, u"a");
}

INSTANTIATE_TEST_SUITE_P(
    Failure, FactoryUsingXmlFailure,
    ::testing::Combine(
        ::testing::Values(
            Failure{"UnknownKey",
                    "<Node>\n<Node/>\n<Node><Node/><Unknown/></Node></Node>",
                    "Key not found. : key=Unknown", 3, 24, Kind::kKeyNotFound},
            Failure{"KeyInOtherCase", "<Node><Node/>\n  <node/></Node>",
                    "Key not found. : key=node", 2, 10, Kind::kKeyNotFound},
            Failure{"EmptyProduct", "<Node>\n<Node>\n<Null/></Node></Node>",
                    "Error in Construction", 3, 8, Kind::kConstruction},
            Failure{"CreatorRefuses", "<Node>\n<Refuse/></Node>", "Refused.", 2,
                    10, Kind::kCreator},
            Failure{"CreatorPlaces", "<Node>\n<Placed/></Node>", "Placed.", 7,
                    3, Kind::kCreator},
            Failure{"ChildRefused",
                    "<Node><Node/>\n<Node name='refuse'>\n<Node/></Node>"
                    "</Node>",
                    "Child refused.", 3, 15, Kind::kCreator},
            Failure{"Unclosed", "<Node><Node>\n</Node>",
                    "SAXParseException : input ended before all started tags "
                    "were ended; last tag started is 'Node'",
                    2, 8, Kind::kParseError},
            Failure{"EmptyDocument", "",
                    "SAXParseException : invalid document structure", 1, 1,
                    Kind::kParseError},
            Failure{"WrongEndTag", "<Node><Node/>\n\n</Nope>",
                    "SAXParseException : expected end of tag 'Node'", 3, 3,
                    Kind::kParseError},
            // The parser loses its partial content model here unless the
            // parse's memory frees it.
            Failure{"BadContentModel",
                    "<!DOCTYPE Node [\n<!ELEMENT Node ((#PCDATA))>]><Node/>",
                    "SAXParseException : element name expected", 2, 18,
                    Kind::kParseError},
            Failure{"Entity", "<!DOCTYPE Node [\n<!ENTITY e 'x'>]><Node/>",
                    "Entity declaration not allowed. : name=e", 2, 16,
                    Kind::kEntityDeclaration},
            Failure{"ParameterEntity",
                    "<!DOCTYPE Node [<!ENTITY % pe 'x'>]><Node/>",
                    "Entity declaration not allowed. : name=%pe", 1, 35,
                    Kind::kEntityDeclaration},
            Failure{
                "ExternalEntity",
                "<!DOCTYPE Node [<!ENTITY ext SYSTEM 'file:///etc/passwd'>]>"
                "<Node>&ext;</Node>",
                "Entity declaration not allowed. : name=ext", 1, 58,
                Kind::kEntityDeclaration},
            Failure{"ExternalParameterEntity",
                    "<!DOCTYPE Node [<!ENTITY % ext SYSTEM 'x.dtd'> %ext;]>"
                    "<Node/>",
                    "Entity declaration not allowed. : name=%ext", 1, 47,
                    Kind::kEntityDeclaration},
            Failure{"ExternalDtd",
                    "<?xml version='1.0'?>\n<!DOCTYPE Node SYSTEM 'x.dtd'>"
                    "<Node name='a&foo;b'/>",
                    "External DTD not allowed. : systemId=x.dtd", 2, 30,
                    Kind::kExternalDtd},
            // A message that quotes the document stays on one line.
            Failure{
                "BadEncoding",
                "<?xml version=\"1.0\" encoding=\"UTF-8?>\n<Node name=\"w\"/>",
                "SAXParseException : invalid XML encoding declaration "
                "'UTF-8?> <Node name='",
                2, 13, Kind::kParseError},
            Failure{"OutOfMemory", "<Node>\n<Exhausted/></Node>",
                    "Out of memory", 0, 0, Kind::kOutOfMemory}),
        ::testing::Values(Source::kFile, Source::kMemory, Source::kStdin)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" +
             nameOf(std::get<1>(info.param));
    });

TEST_F(FactoryUsingXmlTest, ReportsAMissingFileWithoutAPlace) {
  try {
    factory.create((dir.path() / "absent.xml").c_str());
    FAIL() << "no exception";
  } catch (const CreateError& error) {
    EXPECT_EQ(std::string(error.what()),
              "SAXParseException : unable to open primary document entity '" +
                  (dir.path() / "absent.xml").string() + "'");
    EXPECT_EQ(error.line(), 0u);
    EXPECT_EQ(error.column(), 0u);
    EXPECT_EQ(error.kind(), Kind::kParseError);
  }
}

// Returns "TYPE: MESSAGE" of the exception that `build` throws.
template <class Build>
std::string exceptionOf(const Build& build) {
  try {
    build();
  } catch (const CreateError& error) {
    return std::string("CreateError: ") + error.what();
  } catch (const std::logic_error& error) {
    return std::string("logic_error: ") + error.what();
  } catch (const std::runtime_error& error) {
    return std::string("runtime_error: ") + error.what();
  }
  return "(no exception)";
}

TEST_F(FactoryUsingXmlTest, PassesCreatorAndAddChildFailuresThrough) {
  for (Source source : {Source::kFile, Source::kMemory}) {
    SCOPED_TRACE(nameOf(source));
    EXPECT_EQ(exceptionOf([&] {
                build(factory, "<Node><Node/><Node><Boom/></Node></Node>",
                      source);
              }),
              "runtime_error: creator failed");
    EXPECT_EQ(Node::alive(), 0);
    EXPECT_EQ(
        exceptionOf([&] {
          build(factory,
                R"(<Node><Node/><Node name="explode"><Node/></Node></Node>)",
                source);
        }),
        "logic_error: addChild failed");
    EXPECT_EQ(Node::alive(), 0);
    EXPECT_EQ(factory.calls.back().second, u"explode");
  }
}

TEST_F(FactoryUsingXmlTest, BuildsTheSameTreeFromEverySource) {
  const std::string document =
      "<?xml version='1.0' encoding='UTF-8'?>\n<Node name='\xE6\x97\xA5'>"
      "<Node name='b'/><Node name='c'><Node name='d'/></Node></Node>";
  for (Source source : {Source::kFile, Source::kMemory, Source::kStdin}) {
    SCOPED_TRACE(nameOf(source));
    factory.calls.clear();
    std::unique_ptr<Node> root = build(factory, document, source);
    EXPECT_EQ(root->name, u"\u65E5");
    EXPECT_EQ(factory.calls,
              (Calls{{u"\u65E5", u"b"}, {u"c", u"d"}, {u"\u65E5", u"c"}}));
  }
}

TEST_F(FactoryUsingXmlTest, KeepsDeclarationsThatDefineNoEntity) {
  std::unique_ptr<Node> root = build(
      factory,
      "<!DOCTYPE Node [<!ELEMENT Node ANY><!ATTLIST Node name CDATA 'dflt'>"
      "<!NOTATION n SYSTEM 'n'>]><Node><Node name='set'/></Node>");
  EXPECT_EQ(root->name, u"dflt");
  EXPECT_EQ(root->children.at(0)->name, u"set");
}

TEST_F(FactoryUsingXmlTest, RefusesAnExternalDtdBeforeReadingIt) {
  dir.write("broken.dtd", "<!ELEMENT this is not a DTD");
  for (const char* doctype : {"<!DOCTYPE Node SYSTEM 'broken.dtd'>",
                              "<!DOCTYPE Node PUBLIC 'p' 'broken.dtd' [ ]>"}) {
    SCOPED_TRACE(doctype);
    EXPECT_EQ(errorOf(factory, doctype + std::string("<Node name='r'/>")),
              "External DTD not allowed. : systemId=broken.dtd");
    EXPECT_EQ(Node::created, 0);
  }
}

std::string nested(std::size_t depth) {
  std::string document;
  for (std::size_t i = 0; i < depth; ++i) document += "<Node>";
  for (std::size_t i = 0; i < depth; ++i) document += "</Node>";
  return document;
}

TEST_F(FactoryUsingXmlTest, CapsNesting) {
  const std::size_t limit = NodeFactory::maxDepth;
  EXPECT_EQ(limit, 10000u);
  {
    std::unique_ptr<Node> root = build(factory, nested(limit));
    EXPECT_EQ(Node::alive(), static_cast<int>(limit));
    // Unlink iteratively, so that the deletion does not recurse 10,000 deep.
    while (!root->children.empty()) root = std::move(root->children[0]);
  }
  std::optional<CreateError> error = failureOf(factory, nested(limit + 1));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(std::string(error->what()), "Nesting too deep. : limit=10000");
  EXPECT_EQ(error->kind(), Kind::kNestingTooDeep);
  EXPECT_EQ(error->line(), 1u);
  EXPECT_EQ(error->column(), 6 * (limit + 1) + 1);
  EXPECT_EQ(Node::created, static_cast<int>(2 * limit));
}

TEST_F(FactoryUsingXmlTest, BuildsFromAStringAndFromAPath) {
  EXPECT_EQ(factory.createFromString(kNested)->children.size(), 2u);
  try {
    factory.createFromString("<Node>\n<Nope/></Node>", "inline");
    ADD_FAILURE() << "no exception";
  } catch (const CreateError& error) {
    EXPECT_STREQ(error.what(), "Key not found. : key=Nope");
    EXPECT_EQ(error.line(), 2u);
    EXPECT_EQ(error.kind(), Kind::kKeyNotFound);
  }
  const std::filesystem::path path = dir.write("doc.xml", kNested);
  EXPECT_EQ(factory.create(path)->name, u"a");
  EXPECT_EQ(factory.create(path.string())->name, u"a");
}

// Before the parser library is started, and after it has been stopped, a
// build fails cleanly.
TEST(FactoryUsingXmlWithoutParser, RefusesToBuild) {
  NodeFactory factory;
  for (const char* when : {"before Initialize", "after Terminate"}) {
    SCOPED_TRACE(when);
    try {
      factory.create("doc.xml");
      ADD_FAILURE() << "no exception";
    } catch (const CreateError& error) {
      EXPECT_STREQ(error.what(), "Parser library not initialized.");
      EXPECT_EQ(error.line(), 0u);
      EXPECT_EQ(error.kind(), Kind::kParserNotStarted);
    }
    try {
      factory.createFromString("<Node/>");
      ADD_FAILURE() << "no exception";
    } catch (const CreateError& error) {
      EXPECT_EQ(error.kind(), Kind::kParserNotStarted);
    }
    xercesc::XMLPlatformUtils::Initialize();
    xercesc::XMLPlatformUtils::Terminate();
  }
}

}  // namespace
