#include "factory/factory_using_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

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
  const char* document;
  const char* message;
};

void PrintTo(const Failure& failure, std::ostream* out) {
  *out << failure.document;
}

class FactoryUsingXmlFailure : public FactoryUsingXmlTest,
                               public ::testing::WithParamInterface<Failure> {};

TEST_P(FactoryUsingXmlFailure, DeletesEveryProductAndStaysUsable) {
  EXPECT_EQ(errorOf(factory, GetParam().document), GetParam().message);
  EXPECT_EQ(Node::alive(), 0);
  std::unique_ptr<Node> root = build(factory, kNested);
  EXPECT_EQ(root->name, u"a");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FactoryUsingXmlFailure,
    ::testing::Values(
        Failure{"<Node><Node/><Node><Node/><Unknown/></Node></Node>",
                "Key not found. : key=Unknown"},
        Failure{"<Node><Node/><node/></Node>", "Key not found. : key=node"},
        Failure{"<Node><Node><Null/></Node></Node>", "Error in Construction"},
        Failure{"<Node><Node></Node>",
                "SAXParseException : input ended before all started tags "
                "were ended; last tag started is 'Node'"},
        Failure{"", "SAXParseException : invalid document structure"},
        Failure{"<Node><Node/></Nope>",
                "SAXParseException : expected end of tag 'Node'"},
        // The parser loses its partial content model here unless the
        // parse's memory frees it.
        Failure{"<!DOCTYPE Node [<!ELEMENT Node ((#PCDATA))>]><Node/>",
                "SAXParseException : element name expected"},
        Failure{"<!DOCTYPE Node [<!ENTITY e 'x'>]><Node/>",
                "Entity declaration not allowed. : name=e"},
        Failure{"<!DOCTYPE Node [<!ENTITY % pe 'x'>]><Node/>",
                "Entity declaration not allowed. : name=%pe"},
        Failure{"<!DOCTYPE Node [<!ENTITY ext SYSTEM 'file:///etc/passwd'>]>"
                "<Node>&ext;</Node>",
                "Entity declaration not allowed. : name=ext"},
        Failure{"<!DOCTYPE Node [<!ENTITY % ext SYSTEM 'x.dtd'> %ext;]><Node/>",
                "Entity declaration not allowed. : name=%ext"}));

TEST_F(FactoryUsingXmlTest, ReportsAMissingFile) {
  try {
    factory.create((dir.path() / "absent.xml").c_str());
    FAIL() << "no exception";
  } catch (const CreateError& error) {
    EXPECT_EQ(std::string(error.what()),
              "SAXParseException : unable to open primary document entity '" +
                  (dir.path() / "absent.xml").string() + "'");
  }
}

TEST_F(FactoryUsingXmlTest, PassesCreatorAndAddChildFailuresThrough) {
  EXPECT_THROW(build(factory, "<Node><Node/><Node><Boom/></Node></Node>"),
               std::runtime_error);
  EXPECT_EQ(Node::alive(), 0);
  EXPECT_THROW(
      build(
          factory,
          R"(<Node><Node/><Node name="explode"><Node/></Node><Node/></Node>)"),
      std::logic_error);
  EXPECT_EQ(Node::alive(), 0);
  EXPECT_EQ(factory.calls.back().second, u"explode");
}

TEST_F(FactoryUsingXmlTest, KeepsDeclarationsThatDefineNoEntity) {
  std::unique_ptr<Node> root = build(
      factory,
      "<!DOCTYPE Node [<!ELEMENT Node ANY><!ATTLIST Node name CDATA 'dflt'>"
      "<!NOTATION n SYSTEM 'n'>]><Node><Node name='set'/></Node>");
  EXPECT_EQ(root->name, u"dflt");
  EXPECT_EQ(root->children.at(0)->name, u"set");
}

TEST_F(FactoryUsingXmlTest, ReadsNoExternalDtd) {
  dir.write("broken.dtd", "<!ELEMENT this is not a DTD");
  std::unique_ptr<Node> root =
      build(factory, "<!DOCTYPE Node SYSTEM 'broken.dtd'><Node name='r'/>");
  EXPECT_EQ(root->name, u"r");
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
  EXPECT_EQ(errorOf(factory, nested(limit + 1)),
            "Nesting too deep. : limit=10000");
  EXPECT_EQ(Node::created, static_cast<int>(2 * limit));
}

}  // namespace
