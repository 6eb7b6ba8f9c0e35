#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/RuntimeException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xmlfactory/factory_using_xml.h>

#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

using xmlfactory::CreateError;
using Kind = CreateError::Kind;

using Calls = std::vector<std::pair<std::u16string, std::u16string>>;

class FactoryUsingXmlTest : public XercesTest {
 protected:
  // Runs after the locals of the test body are gone, so a product still counted was leaked. The
  // second check catches the opposite mistake, a product deleted twice.
  void TearDown() override {
    EXPECT_EQ(Node::alive(), 0) << "products left undeleted";
    EXPECT_EQ(Node::deletedTwice, 0);
  }
  // The test framework makes a new fixture object for each test, so the recorded calls start
  // empty.
  NodeFactory factory;
};

// The tree a(b,c(d)). Besides its own tests it serves as the document built after a failure, to
// show that the factory still works.
const char* const kNested =
    R"(<Node name="a"><Node name="b"/><Node name="c"><Node name="d"/></Node></Node>)";

TEST_F(FactoryUsingXmlTest, SingleElementIsTheRoot) {
  std::unique_ptr<Node> root = build(factory, R"(<Node name="only"/>)");
  EXPECT_EQ(root->name, u"only");
  EXPECT_TRUE(root->children.empty());
  // The root has no parent to be handed to, so a document of one element records no hand-off.
  EXPECT_TRUE(factory.calls.empty());
}

TEST_F(FactoryUsingXmlTest, HandsChildrenOverCompleteAndInDocumentOrder) {
  std::unique_ptr<Node> root = build(factory, kNested);
  // A child is handed over at its end tag. Hence d goes to c before c goes to a, and each parent
  // receives children that already hold their own.
  EXPECT_EQ(factory.calls, (Calls{{u"a", u"b"}, {u"c", u"d"}, {u"a", u"c"}}));
  ASSERT_EQ(root->name, u"a");
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(root->children[1]->children.at(0)->name, u"d");
  EXPECT_EQ(Node::created, 4);
}

TEST_F(FactoryUsingXmlTest, IgnoresTextCommentsAndProcessingInstructions) {
  // The CDATA section contains text that looks like an element named z. Treated as markup it would
  // add a fourth hand-off, but the three expected are those of kNested.
  build(factory,
        "<?xml version='1.0'?>\n<!-- c -->\n<Node name='a'>text<?pi x?>\n"
        "  <Node name='b'/><!-- c --> more <Node name='c'> <Node name='d'/>"
        "</Node><![CDATA[<Node name='z'/>]]></Node>\n");
  EXPECT_EQ(factory.calls, (Calls{{u"a", u"b"}, {u"c", u"d"}, {u"a", u"c"}}));
}

TEST_F(FactoryUsingXmlTest, LooksPrefixedElementsUpByQualifiedName) {
  // Both prefixes stand for the same namespace, yet p:Node is found and q:Node is not: under the
  // default options the key is the name as written, prefix included.
  std::unique_ptr<Node> root =
      build(factory, R"(<p:Node xmlns:p="urn:a" name="x"><Node/></p:Node>)");
  EXPECT_EQ(root->name, u"x");
  EXPECT_EQ(errorOf(factory, R"(<q:Node xmlns:q="urn:a"/>)"),
            "Key not found. : key=q:Node");
}

// One document that must fail, with everything its error must say. Places count from 1 and lie
// just after the markup read last. In UnknownKey the third line starts with tags of 6, 7 and 10
// characters, 23 in all, so the column is 24.
struct Failure {
  const char* name;
  const char* document;
  const char* message;
  std::uint64_t line;  // where the failure is placed, 0 for nowhere
  std::uint64_t column;
  CreateError::Kind kind;
};

// Called by the test framework when it prints the parameter, so a failing case shows its XML
// instead of raw bytes.
void PrintTo(const Failure& failure, std::ostream* out) {
  *out << failure.document;
}

// The fixture is an ordinary one, so the parameter comes from a second base class. It pairs a
// failure with the kind of source the document is read from.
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
  // Stops the test if the build succeeded, since the lines below read the optional without asking
  // again.
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(std::string(error->what()), failure.message);
  EXPECT_EQ(error->line(), failure.line);
  EXPECT_EQ(error->column(), failure.column);
  EXPECT_EQ(error->kind(), failure.kind);
  // A placed error names its document as the build was given it.
  const std::string names[] = {(dir.path() / "doc.xml").string(), "doc.xml",
                               "stdin"};
  // The array is indexed by the numeric value of source, so its entries must keep the order kFile,
  // kMemory, kStdin. An error without a place has no document name either.
  EXPECT_EQ(error->document(),
            failure.line == 0 ? "" : names[static_cast<int>(source)]);
  // Counted while the error is still held, so the products are gone by the time the caller has the
  // exception. The build after it uses the same factory and the same kind of source.
  EXPECT_EQ(Node::alive(), 0);
  std::unique_ptr<Node> root = build(factory, kNested, source);
  EXPECT_EQ(root->name, u"a");
}

// Combine runs each failure with each source. Some places need a trace. ChildRefused fails at the
// hand-off, after 7 characters of child and 7 of end tag, so at column 15. CreatorPlaces keeps the
// place its own error carries, 7:3, though the document has just two lines. ExternalEntity stops
// at column 58, just after the declaration (16 characters of DOCTYPE and 41 of ENTITY), so before
// the reference in the content is reached. Parameter entities are named with a leading percent
// sign.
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
                    "Out of memory", 2, 13, Kind::kOutOfMemory}),
        ::testing::Values(Source::kFile, Source::kMemory, Source::kStdin)),
    [](const auto& info) {
      // Test names may hold just letters, digits and underscores and must be unique, so the source
      // is added to tell apart the runs of one failure.
      return std::string(std::get<0>(info.param).name) + "_" +
             nameOf(std::get<1>(info.param));
    });

// Out of memory, the products are deleted before the error is made, and not
// while it is on its way out: the error needs memory too.
TEST_F(FactoryUsingXmlTest, FreesTheProductsBeforeReportingOutOfMemory) {
  std::optional<CreateError> error =
      failureOf(factory, "<Node><Node/><Node><Exhausted/></Node></Node>");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind(), Kind::kOutOfMemory);
  // Three products exist when the third level runs out of memory: the root, its finished first
  // child and the open second child. All three are destroyed, and the zero below shows that none
  // was destroyed during unwinding.
  EXPECT_EQ(Node::destroyed, 3);
  EXPECT_EQ(Node::destroyedUnwinding, 0);
}

// Declarations that can never expand pass: an unparsed entity, which XML
// never expands in content, and a predefined entity declared again, which
// the parser keeps as it was.
TEST_F(FactoryUsingXmlTest, AcceptsDeclarationsThatCannotExpand) {
  const char* const documents[] = {
      "<!DOCTYPE Node [<!NOTATION n SYSTEM 'x'>"
      "<!ENTITY u SYSTEM 'u.bin' NDATA n>]><Node name='u'/>",
      "<!DOCTYPE Node [<!ENTITY lt '&#38;#60;'>]><Node name='&lt;'/>",
  };
  // The temporary pointer lives until the end of the full expression, so the tree is still there
  // while shapeOf reads it. In the second document the reference in the attribute still yields a
  // plain "<".
  EXPECT_EQ(shapeOf(*build(factory, documents[0])), "u");
  EXPECT_EQ(shapeOf(*build(factory, documents[1])), "<");
}

TEST_F(FactoryUsingXmlTest, ReportsAMissingFileWithoutAPlace) {
  try {
    factory.create((dir.path() / "absent.xml").c_str());
    FAIL() << "no exception";
  } catch (const CreateError& error) {
    // The failure comes before any of the document is read, so there is no line to point to and
    // the path in the message has to say which file was meant.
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
  // The CreateError handler stands first, so such an error is reported under its own name
  // whichever standard class it derives from. The other two handlers catch unrelated classes. An
  // exception of another type leaves the function and fails the test.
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
    // The creator's std::runtime_error must arrive as that type, not turned into a CreateError. At
    // that point the root and two children exist and have to be deleted on the way out.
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
    // The failing hand-off was recorded before it threw and is still the last entry, so no further
    // hand-off followed it.
    EXPECT_EQ(factory.calls.back().second, u"explode");
  }
}

TEST_F(FactoryUsingXmlTest, BuildsTheSameTreeFromEverySource) {
  // The three bytes in the name are the UTF-8 form of U+65E5, so each source has to decode the
  // text and not just widen its bytes.
  const std::string document =
      "<?xml version='1.0' encoding='UTF-8'?>\n<Node name='\xE6\x97\xA5'>"
      "<Node name='b'/><Node name='c'><Node name='d'/></Node></Node>";
  for (Source source : {Source::kFile, Source::kMemory, Source::kStdin}) {
    SCOPED_TRACE(nameOf(source));
    // The same factory serves all three sources, so the record is emptied to keep one build's
    // hand-offs out of the next comparison.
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
  // The root has no name attribute and takes the default declared in the DTD, while the child's
  // own value wins over that default.
  EXPECT_EQ(root->name, u"dflt");
  EXPECT_EQ(root->children.at(0)->name, u"set");
}

TEST_F(FactoryUsingXmlTest, RefusesAnExternalDtdBeforeReadingIt) {
  // The contents are malformed, so if the DTD were read the message would complain of its syntax
  // instead of refusing it.
  dir.write("broken.dtd", "<!ELEMENT this is not a DTD");
  for (const char* doctype : {"<!DOCTYPE Node SYSTEM 'broken.dtd'>",
                              "<!DOCTYPE Node PUBLIC 'p' 'broken.dtd' [ ]>"}) {
    SCOPED_TRACE(doctype);
    EXPECT_EQ(errorOf(factory, doctype + std::string("<Node name='r'/>")),
              "External DTD not allowed. : systemId=broken.dtd");
    // The refusal comes at the DOCTYPE, before the root element, so no product was made.
    EXPECT_EQ(Node::created, 0);
  }
}

// Makes depth elements, each inside the one before: depth 2 gives two start tags followed by two
// end tags.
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
    // Exactly the limit still builds, which fixes the boundary: 10000 levels pass and 10001 fail.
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
  // Each start tag has 6 characters, and the refusal comes after the start tag that exceeds the
  // limit: 6 * 10001 + 1 = 60007.
  EXPECT_EQ(error->column(), 6 * (limit + 1) + 1);
  // Both builds made 10000 products. The element beyond the limit got none, so the depth is
  // checked before its creator runs.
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
  // create takes a filesystem path and a std::string alike, and both open the same file.
  EXPECT_EQ(factory.create(path)->name, u"a");
  EXPECT_EQ(factory.create(path.string())->name, u"a");
}

// The parser takes a NUL for the end of its input: a document that a NUL
// ends after its root is refused at the NUL, from every source and as an
// include, and what follows is never read.
TEST_F(FactoryUsingXmlTest, RefusesADocumentThatANulEndsEarly) {
  xmlfactory::FactoryOptions options;
  options.maxErrors = 5;
  IncludeFactory collecting(options);
  const std::string main =
      dir.write("main.xml", "<Node>\n<Include href='nul.xml'/></Node>");
  for (const std::string& document :
       {std::string("<Node/>\0<<< not &xml;", 21),
        std::string("<Node/>\0<Node/><Unknown/>", 25)}) {
    SCOPED_TRACE(document.substr(8));
    std::vector<std::optional<CreateError>> errors;
    for (const Source source :
         {Source::kFile, Source::kMemory, Source::kStdin}) {
      errors.push_back(failureOf(collecting, document, source));
    }
    errors.push_back(
        failureOf([&] { collecting.createFromString(document, "doc.xml"); }));
    dir.write("nul.xml", document);
    errors.push_back(failureOf([&] { collecting.create(main.c_str()); }));
    for (const std::optional<CreateError>& error : errors) {
      ASSERT_TRUE(error.has_value());
      EXPECT_STREQ(error->what(),
                   "Document not read to its end. : character=U+0000");
      EXPECT_EQ(error->kind(), Kind::kParseError);
      EXPECT_EQ(error->errors().size(), 1u);
    }
    EXPECT_EQ(whereOf(*errors[1]), "doc.xml:1:8");
    EXPECT_EQ(whereOf(*errors[3]), "doc.xml:1:8");
    EXPECT_EQ(whereOf(*errors[4], dir.path().string() + "/"),
              "nul.xml:1:8 from main.xml:2:26");
  }
}

// Elements are keyed by their names as written, and runs of text that are blank throughout are
// left out.
const xmlfactory::FactoryOptions kTextOptions{
    xmlfactory::ElementKey::kQualifiedName, xmlfactory::TextRuns::kNonBlank};

// Records each run of text in `calls` as (product, "'" + text), beside the
// hand-offs. A run "refuse" is refused. A product named "include" builds the
// document its text names and adopts its root, and so does an <Include
// href="..."/> element, whose product is named "I": both build with this
// same factory while a build of it is under way.
class TextNodeFactory : public NodeFactory {
 public:
  // Includes find their documents in `folder`.
  explicit TextNodeFactory(
      const xmlfactory::FactoryOptions& options = kTextOptions,
      std::filesystem::path folder = {})
      : NodeFactory(options), folder(std::move(folder)) {
    // The creator refers back to the factory that owns it. The reference holds as long as the
    // creator is registered, provided the factory stays at its address.
    addCreator(std::make_unique<IncludeCreator>(*this));
  }

  // The leading quote tells a run of text from a hand-off, as both go into one list: "hello" in a
  // is recorded as (a, 'hello). The entry is made before the checks, so a refused run is recorded
  // too. An included root is put straight into the children, without a hand-off being recorded for
  // it.
  void addText(Node* product, std::u16string_view text) override {
    calls.emplace_back(product->name, u"'" + std::u16string(text));
    if (text == u"refuse") throw CreateError("Text refused.");
    if (product->name == u"include") {
      product->children.push_back(include(text));
    }
  }

  // Builds the document `name` (ASCII) of the folder with this factory.
  std::unique_ptr<Node> include(std::u16string_view name) {
    // Each UTF-16 unit is narrowed to one char, which is right for ASCII names alone. A failure of
    // the inner build leaves through here into the hook or creator that asked for it, and so into
    // the outer build.
    return create(folder / std::string(name.begin(), name.end()));
  }

 private:
  class IncludeCreator : public xmlfactory::CreatorUsingXml<Node> {
   public:
    explicit IncludeCreator(TextNodeFactory& factory) : factory(factory) {}
    const XMLCh* getKey() const override { return u"Include"; }
    std::unique_ptr<Node> create(
        const xercesc::Attributes& args) const override {
      auto node = std::make_unique<Node>(u"I");
      // The inner document is built completely before this product is returned, while the outer
      // parse waits. If the inner build throws, the new node is freed by its own pointer.
      node->children.push_back(factory.include(args.getValue(u"href")));
      return node;
    }

   private:
    TextNodeFactory& factory;
  };

  // Left empty by default, in which case a document name is taken relative to the current
  // directory.
  std::filesystem::path folder;
};

// The ASCII of `text`, other characters as '?'.
std::string narrowed(const XMLCh* text) {
  // The loop ends at the zero unit, so the text must be zero-terminated. U+65E5 followed by 'a'
  // becomes "?a".
  std::string ascii;
  for (; *text != 0; ++text) ascii += *text < 0x80 ? char(*text) : '?';
  return ascii;
}

// Where a test factory throws, and what.
enum class Where {
  kCreator,                // the creator of <Throw/>
  kAddChild,               // addChild, handed the child named "throw"
  kAddText,                // addText, handed the run "throw"
  kProcessingInstruction,  // the hook of <?throw?>
  kFinish,                 // finish, handed the node named "throw"
};
enum class What {
  kRuntimeError,    // std::runtime_error("thrown")
  kCreateError,     // CreateError("thrown"), without a place
  kXercesWarning,   // an XMLException with a warning code
  kXercesParseInt,  // what XMLString::parseInt throws on "12px"
  kBadAlloc,        // std::bad_alloc
  kInt,             // an int: no exception class at all
};

// Throws `what` at `where`, once, in a document whose root is followed by
// three more children, so that a build that stops early shows as a short
// tree.
class ThrowingFactory : public NodeFactory {
 public:
  ThrowingFactory(Where where, What what)
      : NodeFactory(kTextOptions), where(where), what(what) {
    // The lambda captures this, so it reads the members when an element is made. Inside the
    // constructor the plain name would mean the parameter, which is not captured, hence
    // this->where.
    addCreator(u"Throw", [this](const xmlfactory::Element&) {
      if (this->where == Where::kCreator) raise();
      return std::make_unique<Node>(u"Throw");
    });
  }

 protected:
  void addChild(Node* parent, std::unique_ptr<Node> child) override {
    // The name is read before the child is moved away. When this throws, the parameter still owns
    // the child, so unwinding deletes it; otherwise the base class attaches it to the parent.
    if (where == Where::kAddChild && child->name == u"throw") raise();
    NodeFactory::addChild(parent, std::move(child));
  }
  // Text is checked and then dropped, so runs do not show in the resulting tree.
  void addText(Node*, std::u16string_view text) override {
    if (where == Where::kAddText && text == u"throw") raise();
  }
  void processingInstruction(Node*, std::u16string_view,
                             std::u16string_view) override {
    if (where == Where::kProcessingInstruction) raise();
  }
  void finish(Node* node) override {
    // finish is called for every element, so the name picks out the one node that is to fail.
    if (where == Where::kFinish && node->name == u"throw") raise();
  }

 private:
  void raise() {
    if (!armed) return;
    // Disarmed before throwing, so one factory throws once. Should the parser go on after the
    // exception, no second one would cover it up, and the later build with the same factory can
    // succeed.
    armed = false;
    switch (what) {
      case What::kRuntimeError:
        throw std::runtime_error("thrown");
      case What::kCreateError:
        throw CreateError("thrown");
      case What::kXercesWarning:
        throw xercesc::RuntimeException(
            __FILE__, __LINE__,
            xercesc::XMLExcepts::Scan_CouldNotOpenSource_Warning);
      case What::kXercesParseInt:
        // parseInt itself throws on the letters after the digits, so the break below is reached
        // just if it does not.
        xercesc::XMLString::parseInt(u"12px");
        break;
      case What::kBadAlloc:
        throw std::bad_alloc();
      case What::kInt:
        // A type outside the exception classes shows that the build carries whatever is thrown,
        // not just what derives from std::exception.
        throw 7;
    }
  }

  Where where;
  What what;
  bool armed = true;
};

// One place to throw, one thing to throw, and what the caller must catch. Kind, line and column
// are compared for a CreateError alone, so the other rows leave the place at 0.
struct Thrown {
  const char* name;
  Where where;
  What what;
  const char* caught;  // "TYPE: MESSAGE" of what the caller catches
  Kind kind;           // for a CreateError
  std::uint64_t line;
  std::uint64_t column;
};

void PrintTo(const Thrown& thrown, std::ostream* out) { *out << thrown.name; }

class FactoryUsingXmlThrown : public FactoryUsingXmlTest,
                              public ::testing::WithParamInterface<Thrown> {};

// Whatever the factory's own code throws ends the build, all or nothing:
// the caller catches it unchanged (running out of memory as "Out of
// memory"), placed where the parser stood, and no product is left.
TEST_P(FactoryUsingXmlThrown, EndsTheBuildWithWhatWasThrown) {
  const Thrown& thrown = GetParam();
  ThrowingFactory throwing(thrown.where, thrown.what);
  std::string caught = "(no exception)";
  std::optional<CreateError> error;
  // The handlers go from the special to the general: std::exception would take the runtime errors
  // if it stood before them. XMLException is not derived from std::exception and needs its own
  // handler.
  try {
    build(throwing,
          "<Node>\n<Throw/><Node name='throw'/><?throw?>"
          "<Node>throw</Node><Node/><Node/></Node>");
  } catch (const CreateError& e) {
    caught = std::string("CreateError: ") + e.what();
    // Copied, because the caught object ends with its handler and the place is compared further
    // down.
    error = e;
  } catch (const xercesc::XMLException& e) {
    caught = "XMLException: " + narrowed(e.getMessage());
  } catch (const std::runtime_error& e) {
    caught = std::string("runtime_error: ") + e.what();
  } catch (const std::exception& e) {
    caught = std::string("exception: ") + e.what();
  } catch (int number) {
    caught = "int: " + std::to_string(number);
  }
  EXPECT_EQ(caught, thrown.caught);
  if (error) {
    EXPECT_EQ(error->kind(), thrown.kind);
    EXPECT_EQ(error->line(), thrown.line);
    EXPECT_EQ(error->column(), thrown.column);
  }
  EXPECT_EQ(Node::alive(), 0);
  // After the failure the same factory must give a complete tree, which also shows that nothing of
  // the broken build was kept.
  EXPECT_EQ(shapeOf(*build(throwing, kNested)), "a(b,c(d))");
}

// Places are traced on the second line of the document. The Throw element has 8 characters, so its
// creator fails at column 9. The node named throw adds 20, so its finish and its hand-off are both
// at column 29, and the instruction adds 9 more for column 38. std::bad_alloc is the one exception
// that changes its type on the way, to a CreateError with a kind of its own. The "{0}" stays in
// the text because the exception is thrown without a value for it.
INSTANTIATE_TEST_SUITE_P(
    Thrown, FactoryUsingXmlThrown,
    ::testing::Values(
        Thrown{"CreatorWarning", Where::kCreator, What::kXercesWarning,
               "XMLException: unable to open primary document entity '{0}'",
               Kind::kCreator, 0, 0},
        Thrown{"CreatorParseInt", Where::kCreator, What::kXercesParseInt,
               "XMLException: invalid character encountered", Kind::kCreator, 0,
               0},
        Thrown{"CreatorInt", Where::kCreator, What::kInt, "int: 7",
               Kind::kCreator, 0, 0},
        Thrown{"CreatorOutOfMemory", Where::kCreator, What::kBadAlloc,
               "CreateError: Out of memory", Kind::kOutOfMemory, 2, 9},
        Thrown{"AddChildWarning", Where::kAddChild, What::kXercesWarning,
               "XMLException: unable to open primary document entity '{0}'",
               Kind::kCreator, 0, 0},
        Thrown{"AddChildOutOfMemory", Where::kAddChild, What::kBadAlloc,
               "CreateError: Out of memory", Kind::kOutOfMemory, 2, 29},
        Thrown{"AddTextParseInt", Where::kAddText, What::kXercesParseInt,
               "XMLException: invalid character encountered", Kind::kCreator, 0,
               0},
        Thrown{"AddTextRuntimeError", Where::kAddText, What::kRuntimeError,
               "runtime_error: thrown", Kind::kCreator, 0, 0},
        Thrown{"OverrideCreateError", Where::kProcessingInstruction,
               What::kCreateError, "CreateError: thrown", Kind::kCreator, 2,
               38},
        Thrown{"OverrideWarning", Where::kProcessingInstruction,
               What::kXercesWarning,
               "XMLException: unable to open primary document entity '{0}'",
               Kind::kCreator, 0, 0},
        Thrown{"OverrideOutOfMemory", Where::kProcessingInstruction,
               What::kBadAlloc, "CreateError: Out of memory",
               Kind::kOutOfMemory, 2, 38},
        Thrown{"FinishWarning", Where::kFinish, What::kXercesWarning,
               "XMLException: unable to open primary document entity '{0}'",
               Kind::kCreator, 0, 0},
        Thrown{"FinishCreateError", Where::kFinish, What::kCreateError,
               "CreateError: thrown", Kind::kCreator, 2, 29}),
    [](const auto& info) { return std::string(info.param.name); });

// Supplies `bytes`, then fails with an exception of the parser's own that
// it reports as a warning and stops at, saying nothing else.
class FailingSource : public xercesc::InputSource {
 public:
  explicit FailingSource(std::string bytes) : bytes(std::move(bytes)) {}
  // The caller owns the new stream. The stream refers to the bytes of this source, so the source
  // has to outlive it.
  xercesc::BinInputStream* makeStream() const override {
    return new Stream(bytes);
  }

 private:
  class Stream : public xercesc::BinInputStream {
   public:
    explicit Stream(const std::string& bytes) : bytes(bytes) {}
    XMLFilePos curPos() const override { return position; }
    // Hands out at most the number of bytes asked for: with 10 left and 4 asked for, the calls
    // return 4, 4 and 2. An ordinary stream would then return 0 to signal the end, but here the
    // next call throws, so the parser never sees a regular end of input.
    XMLSize_t readBytes(XMLByte* const to, const XMLSize_t most) override {
      if (position == bytes.size()) {
        throw xercesc::RuntimeException(
            __FILE__, __LINE__,
            xercesc::XMLExcepts::Scan_CouldNotOpenSource_Warning);
      }
      const XMLSize_t count = std::min(most, bytes.size() - position);
      bytes.copy(reinterpret_cast<char*>(to), count, position);
      position += count;
      return count;
    }
    const XMLCh* getContentType() const override { return nullptr; }

   private:
    // A reference into the enclosing source, not a copy, so that several streams can read the same
    // bytes from their own positions.
    const std::string& bytes;
    XMLSize_t position = 0;
  };

  std::string bytes;
};

// The document is a std::string because some are put together from long pieces. Text entries carry
// the leading quote that addText gives them, so their order relative to the hand-offs can be
// compared in one list.
struct TextCase {
  const char* name;
  std::string document;
  xmlfactory::TextRuns text;
  Calls calls;  // the runs and hand-offs, in order
};

// Prints the name and not the document, which can be more than 140000 characters long.
void PrintTo(const TextCase& textCase, std::ostream* out) {
  *out << textCase.name;
}

class FactoryUsingXmlText : public FactoryUsingXmlTest,
                            public ::testing::WithParamInterface<TextCase> {};

// Each run of text reaches the innermost product whole, in document order,
// before the child that follows it and before the product's own hand-off.
TEST_P(FactoryUsingXmlText, DeliversRunsOfText) {
  const TextCase& textCase = GetParam();
  TextNodeFactory texts(
      {xmlfactory::ElementKey::kQualifiedName, textCase.text});
  // The tree is thrown away at once. The record stays valid, as it holds copies of the names and
  // texts.
  build(texts, textCase.document);
  EXPECT_EQ(texts.calls, textCase.calls);
}

const std::string kChangingBlanks = [] {
  std::string blanks;
  // Of the 40 steps, the 14 divisible by 3 add a space and a tab and the other 26 a line feed, 54
  // characters in all. The kind of blank changes again and again, so the run cannot be described
  // as a few repeated characters.
  for (int i = 0; i < 40; ++i) blanks += i % 3 == 0 ? " \t" : "\n";
  return blanks;
}();
// Widened one character at a time, which is correct because the blanks are ASCII. It reads the
// string above, so it has to be defined after it.
const std::u16string kChangingBlanks16(kChangingBlanks.begin(),
                                       kChangingBlanks.end());

// The reference in the middle resolves to one character, so the run has 140001 characters, and the
// expected text must show no gap or split there.
const std::string kLongText =
    std::string(70000, 'x') + "&amp;" + std::string(70000, 'y');

// In MixedContentInOrder b receives its own text before it is handed to a, and the text after b is
// a new run for a. CdataJoinsItsRun shows that a section does not end a run and that "&amp;"
// inside it stays as written. Surrounding blanks survive in a run that has other text, as "
// padded  " does, while a run of blanks alone is dropped under kNonBlank. Blanks outside the root
// are not delivered even under kAll.
INSTANTIATE_TEST_SUITE_P(
    Text, FactoryUsingXmlText,
    ::testing::Values(
        TextCase{"Plain",
                 "<Node name='a'>hello</Node>",
                 xmlfactory::TextRuns::kNonBlank,
                 {{u"a", u"'hello"}}},
        TextCase{"ReferencesResolved",
                 "<Node name='a'>x &amp; y&#x41;&#66;&lt;&gt;&quot;&apos;"
                 "</Node>",
                 xmlfactory::TextRuns::kNonBlank,
                 {{u"a", u"'x & yAB<>\"'"}}},
        TextCase{"CdataJoinsItsRun",
                 "<Node name='a'>one <![CDATA[<two> &amp;]]> three</Node>",
                 xmlfactory::TextRuns::kNonBlank,
                 {{u"a", u"'one <two> &amp; three"}}},
        // The parser hands a long run over in pieces.
        TextCase{"LongRunWhole",
                 "<Node name='a'>" + kLongText + "</Node>",
                 xmlfactory::TextRuns::kNonBlank,
                 {{u"a", u"'" + std::u16string(70000, u'x') + u"&" +
                             std::u16string(70000, u'y')}}},
        TextCase{"LineEndsNormalised",
                 "<Node name='a'>1\r\n2\r3</Node>",
                 xmlfactory::TextRuns::kNonBlank,
                 {{u"a", u"'1\n2\n3"}}},
        TextCase{"MixedContentInOrder",
                 "<Node name='a'>before <Node name='b'>in</Node> after"
                 "<Node name='c'/>end</Node>",
                 xmlfactory::TextRuns::kNonBlank,
                 {{u"a", u"'before "},
                  {u"b", u"'in"},
                  {u"a", u"b"},
                  {u"a", u"' after"},
                  {u"a", u"c"},
                  {u"a", u"'end"}}},
        TextCase{"CommentAndInstructionSplitARun",
                 "<Node name='a'>x<!-- c -->y<?pi z?>z</Node>",
                 xmlfactory::TextRuns::kNonBlank,
                 {{u"a", u"'x"}, {u"a", u"'y"}, {u"a", u"'z"}}},
        TextCase{"BlankRunsSkipped",
                 "<!-- top -->\n<Node name='a'>\n  <Node name='b'> \t</Node>"
                 "\n  <Node name='c'>  padded  </Node>\n</Node>\n<!-- end -->",
                 xmlfactory::TextRuns::kNonBlank,
                 {{u"a", u"b"}, {u"c", u"'  padded  "}, {u"a", u"c"}}},
        TextCase{"BlankRunsDelivered",
                 "<!-- top -->\n<Node name='a'>\n <Node name='b'/>\n</Node>\n",
                 xmlfactory::TextRuns::kAll,
                 {{u"a", u"'\n "}, {u"a", u"b"}, {u"a", u"'\n"}}},
        TextCase{"EmptyElementsGetNothing",
                 "<Node name='a'><Node name='b'></Node><![CDATA[]]></Node>",
                 xmlfactory::TextRuns::kAll,
                 {{u"a", u"b"}}},
        TextCase{"NothingAfterTheRoot",
                 "<Node name='a'>x</Node>\n<!-- c -->\n",
                 xmlfactory::TextRuns::kAll,
                 {{u"a", u"'x"}}},
        TextCase{"NoTextUnlessAskedFor",
                 "<Node name='a'>hello<Node name='b'>x</Node></Node>",
                 xmlfactory::TextRuns::kNone,
                 {{u"a", u"b"}}},
        // A blank start that changes often is held another way.
        TextCase{"ChangingBlanksThenText",
                 "<Node name='a'>" + kChangingBlanks + "x</Node>",
                 xmlfactory::TextRuns::kNonBlank,
                 {{u"a", u"'" + kChangingBlanks16 + u"x"}}},
        TextCase{"ChangingBlanksAlone",
                 "<Node name='a'>" + kChangingBlanks + "</Node>",
                 xmlfactory::TextRuns::kNonBlank,
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The result is either a tree or a message. Kind and column matter just for a row that fails; a
// row that succeeds fills them with values that are not compared.
struct LimitCase {
  const char* name;
  xmlfactory::FactoryOptions options;
  std::string document;
  const char* result;  // the tree, or the error's message
  Kind kind;
  std::uint64_t column;  // where the error is placed, on line 1: for a
                         // run of text, where the run ends
};

void PrintTo(const LimitCase& limitCase, std::ostream* out) {
  *out << limitCase.name;
}

class FactoryUsingXmlLimits : public FactoryUsingXmlTest,
                              public ::testing::WithParamInterface<LimitCase> {
};

// Each limit is the factory's own: a lower one holds, and is reported with
// its value where the document meets it.
TEST_P(FactoryUsingXmlLimits, HoldsTheFactorysLimit) {
  const LimitCase& limitCase = GetParam();
  TextNodeFactory limited(limitCase.options);
  EXPECT_EQ(limited.options().maxDepth, limitCase.options.maxDepth);
  try {
    // A build that succeeds where a failure is expected gives a tree that does not match the
    // message, so no separate check for a missing exception is needed.
    EXPECT_EQ(shapeOf(*build(limited, limitCase.document)), limitCase.result);
  } catch (const CreateError& error) {
    EXPECT_STREQ(error.what(), limitCase.result);
    EXPECT_EQ(error.kind(), limitCase.kind);
    EXPECT_EQ(error.line(), 1u);
    EXPECT_EQ(error.column(), limitCase.column);
  }
  EXPECT_EQ(Node::alive(), 0);
}

// The options are filled by position, so the order here must follow the order of the members of
// FactoryOptions.
xmlfactory::FactoryOptions withLimits(xmlfactory::TextRuns text,
                                      std::size_t maxDepth,
                                      std::size_t maxTextRun) {
  return {xmlfactory::ElementKey::kQualifiedName, text, maxDepth, 16,
          maxTextRun};
}

constexpr auto kNonBlank = xmlfactory::TextRuns::kNonBlank;

// Four start tags of 6 characters put the depth error at column 25. In RunInPieces the text is 1,
// &, 3, 4, 5 and 6: the pieces are short, but the run of six exceeds the limit of five. It ends
// after 28 characters, so at column 29. BlankRunBeyondIt shows that a run counts even if it would
// later be dropped as blank. With kNone no text is gathered and the limit has no effect.
INSTANTIATE_TEST_SUITE_P(
    Limits, FactoryUsingXmlLimits,
    ::testing::Values(
        LimitCase{"DepthAtTheLimit", withLimits(kNonBlank, 3, 100), nested(3),
                  "Node(Node(Node))", Kind::kCreator, 0},
        LimitCase{"DepthBeyondIt", withLimits(kNonBlank, 3, 100), nested(4),
                  "Nesting too deep. : limit=3", Kind::kNestingTooDeep, 25},
        LimitCase{"RunAtTheLimit", withLimits(kNonBlank, 10, 5),
                  "<Node>12345</Node>", "Node", Kind::kCreator, 0},
        LimitCase{"RunBeyondIt", withLimits(kNonBlank, 10, 5),
                  "<Node>123456</Node>", "Text run too long. : limit=5",
                  Kind::kTextTooLong, 13},
        LimitCase{"RunInPieces", withLimits(kNonBlank, 10, 5),
                  "<Node>1&amp;<![CDATA[34]]>56<Node/></Node>",
                  "Text run too long. : limit=5", Kind::kTextTooLong, 29},
        LimitCase{"BlankRunBeyondIt", withLimits(kNonBlank, 10, 5),
                  "<Node>      </Node>", "Text run too long. : limit=5",
                  Kind::kTextTooLong, 13},
        LimitCase{"NoTextNoLimit",
                  withLimits(xmlfactory::TextRuns::kNone, 10, 5),
                  "<Node>123456</Node>", "Node", Kind::kCreator, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FactoryUsingXmlTest, HoldsTheFactorysLimitOnBuilds) {
  xmlfactory::FactoryOptions options = kTextOptions;
  // The outer build is the first and the included copy the second. The include in that copy would
  // start a third, which is refused, so a document that includes itself ends instead of recursing
  // on.
  options.maxBuilds = 2;
  TextNodeFactory limited(options, dir.path());
  dir.write("self.xml", "<Node>\n<Include href='self.xml'/></Node>");
  std::optional<CreateError> error;
  try {
    limited.create(dir.path() / "self.xml");
  } catch (const CreateError& e) {
    error = e;
  }
  ASSERT_TRUE(error.has_value());
  EXPECT_STREQ(error->what(), "Nesting too deep. : builds=2");
  EXPECT_EQ(error->kind(), Kind::kNestingTooDeep);
  // The include stands on the second line, and the refusal is placed there and not at the start of
  // the document that was not opened.
  EXPECT_EQ(error->line(), 2u);
  EXPECT_EQ(Node::alive(), 0);
}

TEST_F(FactoryUsingXmlTest, PlacesAFailureOfTheTextHook) {
  TextNodeFactory texts;
  std::optional<CreateError> error =
      failureOf(texts, "<Node name='a'>ok<Node>\n<Node/>refuse</Node></Node>");
  ASSERT_TRUE(error.has_value());
  EXPECT_STREQ(error->what(), "Text refused.");
  EXPECT_EQ(error->kind(), Kind::kCreator);
  // Where the run ends, not after the markup that ends it.
  EXPECT_EQ(error->line(), 2u);
  // The second line has 7 characters of element and 6 of text before the end of the run, so the
  // column is 14. Counting the end tag as well would give 21.
  EXPECT_EQ(error->column(), 14u);
  EXPECT_EQ(Node::alive(), 0);
}

// Gathering text takes no hook away: a derived factory still receives the
// comments, with the product they are in, after the text before them.
TEST_F(FactoryUsingXmlTest, StillPassesCommentsOn) {
  class Lexical : public NodeFactory {
   public:
    Lexical() : NodeFactory(kTextOptions) {}
    std::u16string seen;

   protected:
    // A comment outside the root has no product, so node is null and must be tested before its
    // name is read.
    void comment(Node* node, std::u16string_view text) override {
      seen += u"<!--" + std::u16string(text) + u"@" +
              (node != nullptr ? node->name : u"none") + u"-->";
    }
    void addText(Node*, std::u16string_view text) override { seen += text; }
  } lexical;
  build(lexical, "<!--x--><Node>a<!--b--><![CDATA[c]]>d</Node>");
  // The comment ends the run "a", so "a" arrives before it. The CDATA section does not end one: c
  // and d come as one run after the comment. The node has no name attribute and goes by the key of
  // its creator.
  EXPECT_EQ(lexical.seen, u"<!--x@none-->a<!--b@Node-->cd");
}

// Records each hook it receives, once, in the order of the first call.
class CallbackRecorder : public NodeFactory {
 public:
  CallbackRecorder()
      : NodeFactory(
            xmlfactory::FactoryOptions().withText(xmlfactory::TextRuns::kAll)) {
  }
  std::vector<std::string> names;

 protected:
  void addText(Node*, std::u16string_view text) override {
    seen("addText:" + std::string(text.begin(), text.end()));
  }
  void finish(Node* node) override {
    seen("finish:" + std::string(node->name.begin(), node->name.end()));
  }
  void comment(Node* node, std::u16string_view text) override {
    seen("comment:" + std::string(text.begin(), text.end()) + "@" +
         (node != nullptr ? "Node" : "none"));
  }
  // The target and the data are joined by a space, which stays when there is no data: the
  // instruction "in" is recorded with a blank before the "@".
  void processingInstruction(Node* node, std::u16string_view target,
                             std::u16string_view data) override {
    seen("processingInstruction:" + std::string(target.begin(), target.end()) +
         " " + std::string(data.begin(), data.end()) + "@" +
         (node != nullptr ? "Node" : "none"));
  }

 private:
  // Looks through the list before adding, so a hook that repeats with the same arguments leaves
  // one entry and the order of first calls is kept.
  void seen(const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(name);
    }
  }
};

// A derived factory hears of comments and processing instructions, with the
// product they are in, and of each element's end; nothing else of what the
// reader reports reaches it. Whitespace that the DTD makes ignorable is
// text, since the reader does not validate.
TEST_F(FactoryUsingXmlTest, PassesCommentsAndInstructionsOn) {
  CallbackRecorder recorder;
  // The content model allows Node children alone, so a validating reader could report the blank
  // before the inner element as ignorable. The comment and instruction before the root have no
  // product and are recorded with "none".
  build(recorder,
        "<?xml version='1.0'?>\n<!DOCTYPE Node [\n"
        "<!ELEMENT Node (Node)*>\n<!ATTLIST Node name CDATA #IMPLIED>\n"
        "<!NOTATION n SYSTEM 'n'>]>\n<!-- c -->\n<?pi data?>\n"
        "<Node xmlns:p='urn:p'> <Node name='in'><![CDATA[x]]>&amp;<?in?></Node>"
        "\n<!--d--></Node>");
  // The inner element finishes before the line feed that follows it is delivered, and the root's
  // finish comes last. The DOCTYPE and the namespace declaration leave no entry.
  EXPECT_EQ(recorder.names,
            (std::vector<std::string>{
                "comment: c @none", "processingInstruction:pi data@none",
                "addText: ", "addText:x&", "processingInstruction:in @Node",
                "finish:in", "addText:\n", "comment:d@Node", "finish:Node"}));
}

// A parse that the parser ends early without a fatal error is no success:
// the tree read so far is deleted and the error says why it ended.
TEST_F(FactoryUsingXmlTest, FailsAParseThatEndsEarly) {
  // The parser reads ahead: a long comment makes it read the elements
  // before it asks for more and is refused. The document ends early within
  // the root, and after its end tag.
  const std::string comment = "<!--" + std::string(100000, 'c');
  // The comment is never closed, so the parser keeps asking for bytes until the source throws. In
  // the second document the root is already complete by then, and the build must still fail.
  for (const std::string& document :
       {"<Node>\n<Node/><Node/>" + comment, "<Node><Node/></Node>" + comment}) {
    SCOPED_TRACE(document.substr(0, 30));
    CallbackRecorder recorder;
    std::string caught = "(no exception)";
    try {
      // The temporary source lives until the whole expression ends, which covers the streams that
      // read from it. The product, if there were one, is dropped, and caught would keep its first
      // value.
      recorder.create(FailingSource(document));
    } catch (const CreateError& error) {
      caught = error.what();
      EXPECT_EQ(error.kind(), Kind::kParseError);
    }
    EXPECT_EQ(caught,
              "SAXParseException : unable to open primary document entity "
              "'{0}'");
    EXPECT_EQ(Node::alive(), 0);
  }
}

// A successful row gives the whole shape, in which a node without a name shows the key of its
// creator.
struct KeyCase {
  const char* name;
  const char* document;
  const char* result;  // the root's name, or the error's message
};

void PrintTo(const KeyCase& keyCase, std::ostream* out) {
  *out << keyCase.document;
}

class FactoryUsingXmlKeys : public FactoryUsingXmlTest,
                            public ::testing::WithParamInterface<KeyCase> {};

// Keyed by namespace, an element is found by its URI and local name,
// whatever prefix it is written with. A node without a name attribute is
// named by its creator's key, so the root's name says which creator made it.
TEST_P(FactoryUsingXmlKeys, MatchesByNamespace) {
  const KeyCase& keyCase = GetParam();
  NodeFactory keyed({xmlfactory::ElementKey::kNamespace});
  // A key for a namespace is the URI in braces followed by the local name. An element in no
  // namespace is looked up by its bare local name, so both creators can be registered side by
  // side.
  keyed.addCreator(std::make_unique<NodeCreator>(u"{urn:s}Group"));
  keyed.addCreator(std::make_unique<NodeCreator>(u"Group"));
  std::string result;
  try {
    std::unique_ptr<Node> root = build(keyed, keyCase.document);
    result = shapeOf(*root);
  } catch (const CreateError& error) {
    result = error.what();
  }
  EXPECT_EQ(result, keyCase.result);
  EXPECT_EQ(Node::alive(), 0);
}

// In Mixed the outer element and t:Group share a URI by different prefixes and get the same
// creator, while an empty xmlns takes the last child out of the namespace and gives it the plain
// one. QualifiedKeyIsNoMatch uses the familiar prefix s for another URI and is refused. An
// undeclared prefix fails in the parser, before any lookup.
INSTANTIATE_TEST_SUITE_P(
    Keys, FactoryUsingXmlKeys,
    ::testing::Values(
        KeyCase{"Prefixed", "<s:Group xmlns:s='urn:s'/>", "{urn:s}Group"},
        KeyCase{"Default", "<Group xmlns='urn:s'/>", "{urn:s}Group"},
        KeyCase{"NoNamespace", "<Group/>", "Group"},
        KeyCase{"Mixed",
                "<Group xmlns='urn:s' xmlns:t='urn:s'><t:Group/>"
                "<Group xmlns=''/></Group>",
                "{urn:s}Group({urn:s}Group,Group)"},
        KeyCase{"OtherNamespace", "<Group><Group xmlns='urn:other'/></Group>",
                "Key not found. : key={urn:other}Group"},
        KeyCase{"QualifiedKeyIsNoMatch", "<s:Group xmlns:s='urn:t'/>",
                "Key not found. : key={urn:t}Group"},
        KeyCase{"UndeclaredPrefix", "<Group><x:Group/></Group>",
                "SAXParseException : prefix 'x' can not be resolved to "
                "namespace URI"}),
    [](const auto& info) { return std::string(info.param.name); });

// Outer and inner are the contents of two files. For a row that succeeds the place is 0 and where
// is empty, as they are read in the handler alone.
struct NestedCase {
  const char* name;
  const char* outer;
  // inner.xml; inner2.xml always holds "<Node name='deep'/>", inner3.xml
  // an unknown element on its second line
  const char* inner;
  const char* result;  // the tree, or the error's message ({dir}: the folder)
  std::uint64_t line;  // where the error is placed
  std::uint64_t column;
  Kind kind;
  // The error's document, the place of the outermost include, and how many
  // includes lead to it
  const char* where;
};

void PrintTo(const NestedCase& nestedCase, std::ostream* out) {
  *out << nestedCase.name;
}

class FactoryUsingXmlNested : public FactoryUsingXmlTest,
                              public ::testing::WithParamInterface<NestedCase> {
};

// A creator or the text hook builds another document with the same factory;
// the outer build resumes where it stood, or fails with the inner failure.
TEST_P(FactoryUsingXmlNested, BuildsWithinABuild) {
  const NestedCase& nestedCase = GetParam();
  // One factory builds the outer document and all that it includes, so state of the outer build
  // must survive the inner one.
  TextNodeFactory nesting(kTextOptions, dir.path());
  dir.write("inner.xml", nestedCase.inner);
  dir.write("inner2.xml", "<Node name='deep'/>");
  dir.write("inner3.xml", "<Node>\n <Bad/></Node>");
  const std::string outer = dir.write("outer.xml", nestedCase.outer);
  try {
    std::unique_ptr<Node> root = nesting.create(outer.c_str());
    EXPECT_EQ(shapeOf(*root), nestedCase.result);
  } catch (const CreateError& error) {
    std::string message = nestedCase.result;
    // The folder differs from run to run, so the table writes {dir} for it. The 5 is the length of
    // that marker.
    if (auto at = message.find("{dir}"); at != std::string::npos) {
      message.replace(at, 5, dir.path().string());
    }
    EXPECT_EQ(error.what(), message);
    EXPECT_EQ(error.line(), nestedCase.line);
    EXPECT_EQ(error.column(), nestedCase.column);
    EXPECT_EQ(error.kind(), nestedCase.kind);
    // Cuts a path down to its file name, again because the folder varies.
    const auto name = [](const std::string& path) {
      return std::filesystem::path(path).filename().string();
    };
    std::string where = name(error.document());
    // The chain is empty when the error belongs to the outermost document. Its first entry is the
    // outermost include, and its size counts how many includes lead to the document of the error.
    const auto& chain = error.includedFrom();
    if (!chain.empty()) {
      where += " from " + name(chain[0].document) + ":" +
               std::to_string(chain[0].line) + ":" +
               std::to_string(chain[0].column) + " (" +
               std::to_string(chain.size()) + ")";
    }
    EXPECT_EQ(where, nestedCase.where);
  }
  EXPECT_EQ(Node::alive(), 0);
  // The nested builds must have left the factory ready for an ordinary build, whether they
  // succeeded or failed.
  EXPECT_EQ(shapeOf(*build(nesting, kNested)), "a(b,c(d))");
}

// In InnerKeyNotFound the outer line has 6, 7 and 27 characters up to the end of the include, so
// the chain says 1:41, while the error itself is at 2:13 in inner.xml. In SelfInclusion the
// outermost build and 15 includes make 16, and the next is refused, hence a chain of 15. In
// InnerMissing no inner document was opened, so the error belongs to outer.xml and the chain is
// empty. In InnerParseError 1:44 lies after the end tag that closes the file name.
INSTANTIATE_TEST_SUITE_P(
    Nested, FactoryUsingXmlNested,
    ::testing::Values(
        NestedCase{"ByCreator",
                   "<Node name='G'><Node name='L'/><Include href='inner.xml'/>"
                   "<Node name='L'/></Node>",
                   "<Node name='H'><Node name='L'/><Node name='L'/></Node>",
                   "G(L,I(H(L,L)),L)", 0, 0, Kind::kCreator, ""},
        NestedCase{"ByTextHook",
                   "<Node name='G'>t<Node name='include'>inner.xml</Node>u"
                   "<Node name='L'/></Node>",
                   "<Node name='H'>v<Include href='inner2.xml'/></Node>",
                   "G(include(H(I(deep))),L)", 0, 0, Kind::kCreator, ""},
        NestedCase{"OuterPlacesItsOwnError",
                   "<Node>\n<Include href='inner.xml'/>\n  <Unknown/></Node>",
                   "<Node>\n\n\n\n<Node/></Node>",
                   "Key not found. : key=Unknown", 3, 13, Kind::kKeyNotFound,
                   "outer.xml"},
        NestedCase{"InnerKeyNotFound",
                   "<Node><Node/><Include href='inner.xml'/></Node>",
                   "<Node><Node/>\n  <Unknown/></Node>",
                   "Key not found. : key=Unknown", 2, 13, Kind::kKeyNotFound,
                   "inner.xml from outer.xml:1:41 (1)"},
        NestedCase{"InnerParseError",
                   "<Node><Node name='include'>inner.xml</Node></Node>",
                   "<Node>\n<Node></Nope>",
                   "SAXParseException : expected "
                   "end of tag 'Node'",
                   2, 9, Kind::kParseError,
                   "inner.xml from outer.xml:1:44 (1)"},
        // An inner failure without a place is placed at the include.
        NestedCase{"InnerMissing", "<Node><Include href='absent.xml'/></Node>",
                   "<Node/>",
                   "SAXParseException : unable to open primary document "
                   "entity '{dir}/absent.xml'",
                   1, 35, Kind::kParseError, "outer.xml"},
        NestedCase{"SelfInclusion",
                   "<Node><Node/>\n<Include href='outer.xml'/></Node>",
                   "<Node/>", "Nesting too deep. : builds=16", 2, 28,
                   Kind::kNestingTooDeep, "outer.xml from outer.xml:2:28 (15)"},
        // Two includes deep; a missing file placed in the document between.
        NestedCase{"TwoLevels", "<Node><Include href='inner.xml'/></Node>",
                   "<Node>\n<Include href='inner3.xml'/></Node>",
                   "Key not found. : key=Bad", 2, 8, Kind::kKeyNotFound,
                   "inner3.xml from outer.xml:1:34 (2)"},
        NestedCase{"MissingBetween", "<Node><Include href='inner.xml'/></Node>",
                   "<Node>\n<Include href='absent.xml'/></Node>",
                   "SAXParseException : unable to open primary document "
                   "entity '{dir}/absent.xml'",
                   2, 29, Kind::kParseError,
                   "inner.xml from outer.xml:1:34 (1)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Before the parser library is started, and after it has been stopped, a
// build fails cleanly.
using xmlfactory::UnknownElements;

// Records the text that reaches each product; its fallback names a product
// after its element, and passes over an element named Drop.
class PolicyFactory : public NodeFactory {
 public:
  explicit PolicyFactory(UnknownElements unknown)
      : NodeFactory({xmlfactory::ElementKey::kQualifiedName,
                     xmlfactory::TextRuns::kNonBlank, 100, 16, 1000, unknown}) {
    // The fallback is set whatever the policy, so the tests also show that it is left unused under
    // the other two. A null product means that the element is passed over.
    setFallback([](const xmlfactory::Element& element) {
      // Declared first so that the lambda has one return type for both outcomes, a product or
      // null.
      std::unique_ptr<Node> product;
      if (element.localName() != u"Drop") {
        product =
            std::make_unique<Node>(u"?" + std::u16string(element.localName()));
      }
      return product;
    });
  }
  void addText(Node* node, std::u16string_view text) override {
    texts.push_back(node->name + u":" + std::u16string(text));
  }
  std::vector<std::u16string> texts;
};

// One document with its outcome under each of the three policies. A successful outcome reads tree,
// bar, then texts, such as "a(b) | a:t"; with no text it ends at the bar.
struct PolicyCase {
  const char* name;
  const char* document;
  // What each policy gives: the tree, then the text it received, or the
  // error.
  const char* refuse;
  const char* skip;
  const char* fallback;
};

void PrintTo(const PolicyCase& c, std::ostream* out) { *out << c.name; }

class FactoryUsingXmlPolicy : public FactoryUsingXmlTest,
                              public ::testing::WithParamInterface<PolicyCase> {
};

TEST_P(FactoryUsingXmlPolicy, HandlesUnknownElements) {
  const PolicyCase& c = GetParam();
  const std::pair<UnknownElements, const char*> policies[] = {
      {UnknownElements::kRefuse, c.refuse},
      {UnknownElements::kSkip, c.skip},
      {UnknownElements::kFallback, c.fallback}};
  for (const auto& [policy, expected] : policies) {
    SCOPED_TRACE(static_cast<int>(policy));
    // A new factory for each policy, so the texts recorded under one do not run into the next.
    PolicyFactory policyFactory(policy);
    std::string outcome;
    try {
      std::unique_ptr<Node> root =
          policyFactory.createFromString(c.document, "doc");
      outcome = shapeOf(*root) + " |";
      for (const auto& text : policyFactory.texts) {
        outcome += " " + std::string(text.begin(), text.end());
      }
    } catch (const CreateError& error) {
      outcome = error.what();
    }
    EXPECT_EQ(outcome, expected);
    // The root is local to the try block and already deleted here, so the count must be zero after
    // a success as well as after a failure.
    EXPECT_EQ(Node::alive(), 0);
  }
}

// In Middle, skipping X also drops its text u and its child b, and t and w reach a as two runs;
// the fallback keeps them all under "?X". Skipping cannot apply to the root, since no tree would
// remain, so that is refused, and a fallback that returns null for it is a construction error. In
// SkippedThenBad the first Refuse lies inside the skipped element and is not made; the second one
// fails the build.
INSTANTIATE_TEST_SUITE_P(
    Unknown, FactoryUsingXmlPolicy,
    ::testing::Values(
        PolicyCase{"Known", "<Node name='a'>t<Node name='b'/></Node>",
                   "a(b) | a:t", "a(b) | a:t", "a(b) | a:t"},
        PolicyCase{"Root", "<X>t<Node name='b'/></X>", "Key not found. : key=X",
                   "Key not found. : key=X", "?X(b) | ?X:t"},
        PolicyCase{"DroppedRoot", "<Drop/>", "Key not found. : key=Drop",
                   "Key not found. : key=Drop", "Error in Construction"},
        PolicyCase{"Middle",
                   "<Node name='a'>t<X>u<Node name='b'>v</Node></X>w</Node>",
                   "Key not found. : key=X", "a | a:t a:w",
                   "a(?X(b)) | a:t ?X:u b:v a:w"},
        PolicyCase{"NestedInUnknown",
                   "<Node name='a'><X><Y><Z/></Y></X><Node name='c'/></Node>",
                   "Key not found. : key=X", "a(c) |", "a(?X(?Y(?Z)),c) |"},
        PolicyCase{"Dropped",
                   "<Node name='a'><Drop>u<X/><Node/></Drop>v</Node>",
                   "Key not found. : key=Drop", "a | a:v", "a | a:v"},
        PolicyCase{"SkippedThenBad",
                   "<Node name='a'><X><Refuse/></X><Refuse/></Node>",
                   "Key not found. : key=X", "Refused.", "Refused."}));

TEST_F(FactoryUsingXmlTest, SkipsWithoutAnyCallbackSeeingTheElement) {
  PolicyFactory skipping(UnknownElements::kSkip);
  skipping.createFromString(
      "<Node name='a'><X><Node name='b'/><Node name='c'/></X></Node>");
  // The children inside the skipped element are known ones, yet neither is made or handed over:
  // skipping takes in the whole subtree, and the root is the one product created.
  EXPECT_TRUE(skipping.calls.empty());
  EXPECT_EQ(Node::created, 1);
}

// Without a fallback, the fallback policy refuses.
// No creator registers nothing: an empty pointer of either kind, nullptr
// itself, and a creator whose key is null.
TEST_F(FactoryUsingXmlTest, RefusesANullCreator) {
  const std::size_t known = factory.vocabulary().elements().size();
  EXPECT_FALSE(factory.addCreator(nullptr));
  EXPECT_FALSE(
      factory.addCreator(std::unique_ptr<xmlfactory::ElementCreator<Node>>()));
  EXPECT_FALSE(
      factory.addCreator(std::unique_ptr<xmlfactory::CreatorUsingXml<Node>>()));
  EXPECT_FALSE(factory.addCreator(std::make_unique<NodeCreator>(nullptr)));
  EXPECT_EQ(factory.vocabulary().elements().size(), known);
}

// Without a fallback, the fallback policy refuses.
TEST_F(FactoryUsingXmlTest, RefusesWithoutAFallback) {
  // This factory asks for the fallback but sets none, so an unknown element has nothing to make it
  // and is reported as a missing key.
  NodeFactory plain({xmlfactory::ElementKey::kQualifiedName,
                     xmlfactory::TextRuns::kNone, 100, 16, 1000,
                     UnknownElements::kFallback});
  EXPECT_EQ(errorOf(plain, "<Node><X/></Node>"), "Key not found. : key=X");
}

TEST(FactoryUsingXmlWithoutParser, RefusesToBuild) {
  // Made while the library is stopped, so constructing a factory and registering its creators must
  // not need the parser.
  NodeFactory factory;
  for (const char* when : {"before Initialize", "after Terminate"}) {
    SCOPED_TRACE(when);
    try {
      // The file need not exist: the state of the library is checked first, and the error names
      // that and not the file.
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
    // Starts and stops the library once, so the second pass meets the state after a stop. The
    // calls are paired, so the library is stopped again when the test ends.
    xercesc::XMLPlatformUtils::Initialize();
    xercesc::XMLPlatformUtils::Terminate();
  }
}

// A product that reads its parent in its destructor, as one that keeps the
// pointer `parent<P>()` gave it may, and records what it found.
class Watcher : public Node {
 public:
  // Keeps a bare pointer to the parent and a reference to the list, so the list must outlive the
  // products.
  Watcher(std::u16string name, Node* parent, std::vector<std::u16string>& seen)
      : Node(std::move(name)), parent(parent), seen(seen) {}
  // Reads the parent's name, which requires the parent to be still alive. The node's own name is
  // still there too, because the base class is destroyed after this body. A root has no parent and
  // records nothing.
  ~Watcher() override {
    if (parent != nullptr) seen.push_back(name + u" in " + parent->name);
  }

 private:
  Node* parent;
  std::vector<std::u16string>& seen;
};

// A failed build deletes its unfinished products innermost first, as
// unwinding would: each finds its parent alive.
TEST_F(FactoryUsingXmlTest, DeletesUnfinishedProductsInnermostFirst) {
  std::vector<std::u16string> seen;
  NodeFactory factory;
  // The parent given to the creator is the product of the enclosing element, still unfinished at
  // that time, and null for the root.
  factory.addCreator(u"W", [&seen](const xmlfactory::Element& element) {
    return std::make_unique<Watcher>(
        std::u16string(element.get<std::u16string>(u"name")),
        element.parent<Node>(), seen);
  });
  // All three products are open when the unknown element fails, so none has been handed to its
  // parent and the factory itself has to delete each of them.
  EXPECT_NE(errorOf(factory,
                    "<W name='a'><W name='b'><W name='c'><Unknown/>"
                    "</W></W></W>"),
            "(no error)");
  // Two entries for three products: a is the root and stays silent. The opposite order would make
  // c and b read a parent already deleted.
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"c in b", u"b in a"}));
}

// A creator may register creators while the factory builds: the creators
// grow under the one that runs (50 keys, Naa to Nxb), and the elements
// after it find the new keys, with errors collected around them.
TEST_F(FactoryUsingXmlTest, TakesCreatorsRegisteredDuringABuild) {
  NodeFactory factory({.maxErrors = 5});
  factory.addCreator(u"Grow", [&factory](const xmlfactory::Element&) {
    for (int i = 0; i < 50; ++i) {
      const std::u16string key = u"N" + std::u16string(1, u'a' + i % 26) +
                                 std::u16string(1, u'a' + i / 26);
      factory.addCreator(key, [key](const xmlfactory::Element&) {
        return std::make_unique<Node>(u"made " + key);
      });
    }
    return std::make_unique<Node>(u"grown");
  });
  std::vector<std::u16string> names;
  try {
    factory.createFromString(
        "<Node><Nha/><Grow/><Nha/><Nzb/><Unknown/><Nxb/></Node>");
    ADD_FAILURE() << "no exception";
  } catch (const CreateError& error) {
    std::vector<std::string> listed;
    for (const CreateError& each : error.errors()) listed.push_back(each.what());
    EXPECT_EQ(listed, (std::vector<std::string>{
                          "Key not found. : key=Nha",
                          "Key not found. : key=Nzb",  // the 52nd: none
                          "Key not found. : key=Unknown"}));
  }
  const auto root = factory.createFromString("<Node><Grow/><Nha/><Nxb/></Node>");
  for (const auto& child : root->children) names.push_back(child->name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"grown", u"made Nha",
                                                u"made Nxb"}));
}

// Notes, as it goes, its name and the default namespace that the factory's
// options give then; moved-from ones note nothing.
class Noting {
 public:
  Noting(const NodeFactory& factory, std::string name,
         std::vector<std::string>& log)
      : factory_(&factory), name_(std::move(name)), log_(&log) {}
  Noting(Noting&& other) noexcept
      : factory_(std::exchange(other.factory_, nullptr)),
        name_(std::move(other.name_)),
        log_(other.log_) {}
  Noting& operator=(Noting&&) = delete;
  ~Noting() {
    if (factory_ == nullptr) return;
    log_->push_back(name_ + " " +
                    xmlfactory::toUtf8(factory_->options().defaultNamespace));
  }

 private:
  const NodeFactory* factory_;
  std::string name_;
  std::vector<std::string>* log_;
};

// A factory deletes its creators before the rest of it, so that their
// destructors may still read its options: the fallback first, then the
// creators in ascending key order. A fallback may change what it holds (a
// mutable lambda), as a creator of its own may not.
TEST_F(FactoryUsingXmlTest, DeletesItsCreatorsFirstFallbackFirst) {
  std::vector<std::string> log;
  {
    NodeFactory factory({.keys = xmlfactory::ElementKey::kNamespace,
                         .unknown = UnknownElements::kFallback,
                         .defaultNamespace = u"urn:a-namespace-long-enough-"
                                             u"to-be-held-on-the-heap"});
    for (const char16_t* key : {u"{urn:k}B", u"{urn:k}C", u"{urn:k}A"}) {
      factory.addCreator(
          key, [noting = Noting(factory, xmlfactory::toUtf8(key), log)](
                   const xmlfactory::Element&) {
            return std::make_unique<Node>(u"made");
          });
    }
    int made = 0;
    factory.setFallback(
        [noting = Noting(factory, "fallback", log), made](
            const xmlfactory::ElementOf<Node>&) mutable {
          return std::make_unique<Node>(u"fallback " +
                                        std::u16string(1, u'0' + ++made));
        });
    EXPECT_EQ(factory.createFromString("<X/>")->name, u"fallback 1");
    EXPECT_EQ(factory.createFromString("<X/>")->name, u"fallback 2");
  }
  const std::string held = " urn:a-namespace-long-enough-to-be-held-on-the-heap";
  EXPECT_EQ(log, (std::vector<std::string>{
                     "fallback" + held, "{urn:k}A" + held, "{urn:k}B" + held,
                     "{urn:k}C" + held}));
}

// The fallback receives the element it makes, with its name, place and
// parent's product, typed.
TEST_F(FactoryUsingXmlTest, GivesTheFallbackItsElement) {
  // Just the policy is named here; the other options keep their defaults.
  NodeFactory factory({.unknown = UnknownElements::kFallback});
  std::u16string seen;
  factory.setFallback([&seen](const xmlfactory::ElementOf<Node>& element) {
    seen = std::u16string(element.qualifiedName()) + u"@" +
           std::u16string(1, u'0' + element.line()) + u" under " +
           element.parent()->name;
    return std::make_unique<Node>(u"seen");
  });
  // The fallback's product is placed in the tree like any other, as a child of the root.
  EXPECT_EQ(shapeOf(*build(factory, "<Node name='r'>\n<Other/></Node>")),
            "r(seen)");
  EXPECT_EQ(seen, u"Other@2 under r");
}

}  // namespace

namespace {

// A class made whose product base is not its first base, so that a pointer
// to it and one to its product differ.
struct Padding {
  virtual ~Padding() = default;
  long fill[3] = {-1, -1, -1};
};
struct Part {
  virtual ~Part() = default;
  std::u16string name;
  // What the hooks and the references found, in order.
  std::u16string seen;
};
struct TwoBased final : Padding, Part {
  explicit TwoBased(std::u16string named) {
    name = std::move(named);
    ++alive;
  }
  ~TwoBased() override { --alive; }
  static inline int alive = 0;
};

// Notes in each product what the build hands it.
class PartFactory : public xmlfactory::FactoryUsingXml<Part> {
 public:
  PartFactory()
      : FactoryUsingXml(xmlfactory::FactoryOptions()
                            .withIds(xmlfactory::Ids::kIndex)
                            .withText(xmlfactory::TextRuns::kAll)) {
    addCreator(u"P", [](const xmlfactory::ElementOf<Part>& element) {
      auto made =
          std::make_unique<TwoBased>(element.get<std::u16string>(u"id"));
      if (const Part* parent = element.parent()) {
        made->seen += u"in " + parent->name + u";";
      }
      if (element.has(u"ref")) {
        Part* self = made.get();
        element.refer<TwoBased>(
            element.get<std::u16string>(u"ref"),
            [self](TwoBased& to) { self->seen += u"ref " + to.name + u";"; });
      }
      return made;
    });
  }
  std::vector<std::unique_ptr<Part>> kept;

 protected:
  void addChild(Part* parent, std::unique_ptr<Part> child) override {
    parent->seen += u"child " + child->name + u";";
    kept.push_back(std::move(child));
  }
  void addText(Part* product, std::u16string_view text) override {
    product->seen += u"text " + std::u16string(text) + u";";
  }
  void finish(Part* product) override { product->seen += u"finish;"; }
  void comment(Part* product, std::u16string_view /*text*/) override {
    if (product != nullptr) product->seen += u"comment;";
  }
  void processingInstruction(Part* product, std::u16string_view /*target*/,
                             std::u16string_view /*data*/) override {
    if (product != nullptr) product->seen += u"pi;";
  }
};

// The build holds its products without their type: each comes back as the
// product it was made as, wherever the build hands it over (as a parent,
// to each hook, to a reference, in the tree), and a product the build does
// not keep is deleted as one.
TEST_F(FactoryUsingXmlTest, HandsOverTheProductBaseOfWhatItMade) {
  {
    PartFactory parts;
    xmlfactory::Tree<Part> tree = parts.createTreeFromString(
        "<P id='r'><?pi?><!--c-->text<P id='a'/><P id='b' ref='a'/></P>");
    ASSERT_NE(tree.root(), nullptr);
    EXPECT_EQ(tree.root()->seen,
              u"pi;comment;text text;child a;child b;finish;");
    EXPECT_EQ(tree.get<TwoBased>(u"a").seen, u"in r;finish;");
    EXPECT_EQ(tree.get<TwoBased>(u"b").seen, u"in r;finish;ref a;");
    EXPECT_EQ(&tree.get<Part>(u"b"),
              static_cast<Part*>(tree.find<TwoBased>(u"b")));
    EXPECT_EQ(tree.find<Part>(u"r"), tree.root());
    EXPECT_EQ(TwoBased::alive, 3);

    // Not well-formed: what was made by then is deleted.
    EXPECT_THROW(parts.createFromString("<P id='x'><P id='y'>"), CreateError);
    EXPECT_EQ(TwoBased::alive, 3);
  }
  EXPECT_EQ(TwoBased::alive, 0);
}

}  // namespace
