// The surface a vocabulary sees, compiled as C++17 with -Woverloaded-virtual:
// hooks to override, entry points that no override hides, options set by
// name, and creators that reach the build through their element.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xmlfactory/xmlfactory.h>

#include "support/nodes.h"
#include "support/xerces_test.h"

static_assert(__cplusplus == 201703L, "this test checks the C++17 surface");

namespace {

using xmlfactory::CreateError;
using xmlfactory::DuplicateIds;
using xmlfactory::ElementKey;
using xmlfactory::ElementOf;
using xmlfactory::Entities;
using xmlfactory::ExternalDtd;
using xmlfactory::FactoryOptions;
using xmlfactory::Ids;
using xmlfactory::TextRuns;
using xmlfactory::UnknownElements;
using Kind = CreateError::Kind;
using Log = std::vector<std::string>;

std::string ascii(std::u16string_view text) {
  return std::string(text.begin(), text.end());
}

std::string nameOf(const Node* node) {
  return node != nullptr ? ascii(node->name) : "-";
}

// <Node name="..."/> makes a node of that name; <Include href="..."/> one
// named "I" holding the included root, by a creator that captures nothing.
const auto makeNode = [](const ElementOf<Node>& element) {
  return std::make_unique<Node>(element.get<std::u16string>(u"name", u"Node"));
};
const auto makeInclude = [](const ElementOf<Node>& element) {
  auto node = std::make_unique<Node>(u"I");
  node->children.push_back(
      element.include(element.get<std::u16string>(u"href")).release());
  return node;
};
static_assert(
    std::is_convertible_v<decltype(makeInclude),
                          std::unique_ptr<Node> (*)(const ElementOf<Node>&)>,
    "a creator that captures nothing");

// Logs each hook it hears with the name of the product it is handed ("-"
// for none). Its finish refuses a node named "bad", and places the refusal
// itself for one named "placed".
class Recorder : public xmlfactory::FactoryUsingXml<Node> {
 public:
  explicit Recorder(const FactoryOptions& options =
                        FactoryOptions().withText(TextRuns::kNonBlank))
      : FactoryUsingXml(options) {
    addCreator(u"Node", makeNode);
    addCreator(u"Include", makeInclude);
    addCreator(u"Fail", [](const ElementOf<Node>&) -> std::unique_ptr<Node> {
      throw CreateError("Failed.");
    });
  }

  Log log;

 protected:
  void addChild(Node* parent, std::unique_ptr<Node> child) override {
    log.push_back("addChild " + nameOf(parent) + "<" + nameOf(child.get()));
    parent->children.push_back(std::move(child));
  }
  void addText(Node* product, std::u16string_view text) override {
    log.push_back("addText " + nameOf(product) + " " + ascii(text));
  }
  void finish(Node* product) override {
    log.push_back("finish " + nameOf(product));
    if (product->name == u"bad") throw CreateError("Unfinished.");
    if (product->name == u"placed") throw CreateError("Placed.", 9, 4);
  }
  void comment(Node* product, std::u16string_view text) override {
    log.push_back("comment " + nameOf(product) + " " + ascii(text));
  }
  void processingInstruction(Node* product, std::u16string_view target,
                             std::u16string_view data) override {
    log.push_back("pi " + nameOf(product) + " " + ascii(target) + " " +
                  ascii(data));
  }
};

// Overrides every hook again: notes that it was the one called, then
// passes the call on.
class Marked : public Recorder {
 public:
  explicit Marked(const FactoryOptions& options) : Recorder(options) {}

  std::set<std::string> marks;

 protected:
  void addChild(Node* parent, std::unique_ptr<Node> child) override {
    marks.insert("addChild");
    Recorder::addChild(parent, std::move(child));
  }
  void addText(Node* product, std::u16string_view text) override {
    marks.insert("addText");
    Recorder::addText(product, text);
  }
  void finish(Node* product) override {
    marks.insert("finish");
    Recorder::finish(product);
  }
  void comment(Node* product, std::u16string_view text) override {
    marks.insert("comment");
    Recorder::comment(product, text);
  }
  void processingInstruction(Node* product, std::u16string_view target,
                             std::u16string_view data) override {
    marks.insert("pi");
    Recorder::processingInstruction(product, target, data);
  }
};

class PublicSurfaceTest : public XercesTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(Node::alive(), 0) << "products left undeleted";
  }

  // Where `error` is, its documents named from the test's folder.
  std::string whereOf(const CreateError& error) const {
    return XercesTest::whereOf(error, dir.path().string() + "/");
  }
};

// Each entry point, as a derived factory calls it.
template <class Factory>
struct EntryPoint {
  const char* name;
  std::function<std::unique_ptr<Node>(Factory&, const std::string& path,
                                      const std::string& text)>
      build;
};

template <class Factory>
std::vector<EntryPoint<Factory>> entryPoints() {
  using Path = const std::string&;
  using Text = const std::string&;
  const auto memory = [](Text text) {
    return xercesc::MemBufInputSource(
        reinterpret_cast<const XMLByte*>(text.data()), text.size(), "memory");
  };
  return {
      {"create(const char*)",
       [](Factory& f, Path path, Text) { return f.create(path.c_str()); }},
      {"create(std::string)",
       [](Factory& f, Path path, Text) { return f.create(path); }},
      {"create(std::filesystem::path)",
       [](Factory& f, Path path, Text) {
         return f.create(std::filesystem::path(path));
       }},
      {"create(InputSource)",
       [memory](Factory& f, Path, Text text) {
         return f.create(memory(text));
       }},
      {"createFromString",
       [](Factory& f, Path, Text text) { return f.createFromString(text); }},
      {"createTree(const char*)",
       [](Factory& f, Path path, Text) {
         return f.createTree(path.c_str()).release();
       }},
      {"createTree(std::string)",
       [](Factory& f, Path path, Text) {
         return f.createTree(path).release();
       }},
      {"createTree(std::filesystem::path)",
       [](Factory& f, Path path, Text) {
         return f.createTree(std::filesystem::path(path)).release();
       }},
      {"createTree(InputSource)",
       [memory](Factory& f, Path, Text text) {
         return f.createTree(memory(text)).release();
       }},
      {"createTreeFromString",
       [](Factory& f, Path, Text text) {
         return f.createTreeFromString(text).release();
       }},
  };
}

// Builds the file `path`, which holds `text`, through each entry point of a
// `Factory`; each hears the same hooks.
template <class Factory>
void buildThroughEveryEntryPoint(const std::string& path,
                                 const std::string& text) {
  const Log expected = {"pi - pi data", "comment - c",  "addText r t",
                        "finish c",     "addChild r<c", "finish r"};
  for (const auto& entry : entryPoints<Factory>()) {
    SCOPED_TRACE(entry.name);
    Factory factory(
        FactoryOptions().withText(TextRuns::kAll).withIds(Ids::kIndex));
    const std::unique_ptr<Node> root = entry.build(factory, path, text);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(shapeOf(*root), "r(c)");
    EXPECT_EQ(factory.log, expected);
    if constexpr (std::is_same_v<Factory, Marked>) {
      EXPECT_EQ(factory.marks,
                (std::set<std::string>{"addChild", "addText", "comment",
                                       "finish", "pi"}));
    }
  }
}

// A factory that overrides every hook, and one derived from it that
// overrides them all again, still build through every overload of create
// without a using-declaration.
TEST_F(PublicSurfaceTest, BuildsThroughEveryOverloadWithHooksOverridden) {
  const std::string text =
      "<?pi data?><!--c--><Node name='r'>t<Node name='c'/></Node>";
  const std::string path = dir.write("doc.xml", text);
  {
    SCOPED_TRACE("Recorder");
    buildThroughEveryEntryPoint<Recorder>(path, text);
  }
  {
    SCOPED_TRACE("Marked");
    buildThroughEveryEntryPoint<Marked>(path, text);
  }
}

// The hooks are the factory's own business: not part of its public face.
static_assert(!std::is_base_of_v<xercesc::ContentHandler, Recorder>);
static_assert(!std::is_convertible_v<Recorder*, xercesc::DefaultHandler*>);

// Each setter is usable in a constant expression.
static_assert(FactoryOptions().withKeys(ElementKey::kNamespace).keys ==
              ElementKey::kNamespace);
static_assert(FactoryOptions().withText(TextRuns::kAll).text == TextRuns::kAll);
static_assert(FactoryOptions().withMaxDepth(3).maxDepth == 3);
static_assert(FactoryOptions().withMaxBuilds(4).maxBuilds == 4);
static_assert(FactoryOptions().withMaxTextRun(5).maxTextRun == 5);
static_assert(FactoryOptions().withUnknown(UnknownElements::kSkip).unknown ==
              UnknownElements::kSkip);
static_assert(FactoryOptions().withMaxErrors(6).maxErrors == 6);
static_assert(FactoryOptions().withMaxElements(7).maxElements == 7);
static_assert(FactoryOptions().withIds(Ids::kIndex).ids == Ids::kIndex);
static_assert(FactoryOptions().withMaxIncludeBytes(8).maxIncludeBytes == 8);
constexpr FactoryOptions kChained = FactoryOptions()
                                        .withMaxErrors(20)
                                        .withText(TextRuns::kAll)
                                        .withMaxErrors(21);
static_assert(kChained.maxErrors == 21 && kChained.text == TextRuns::kAll &&
              kChained.maxDepth == 10000);

// Every field of `options`, in order.
auto fieldsOf(const FactoryOptions& options) {
  return std::make_tuple(options.keys, options.text, options.maxDepth,
                         options.maxBuilds, options.maxTextRun, options.unknown,
                         options.maxErrors, options.maxElements, options.ids,
                         options.maxIncludeBytes, options.externalDtd,
                         options.defaultNamespace, options.entities,
                         options.maxEntityRatio, options.entityRatioThreshold,
                         options.maxEntityBytes, options.duplicateIds,
                         options.warnSkipped, options.maxWarnings);
}

// The default options with `field` set to `value` by hand.
template <class Field, class Value>
FactoryOptions assigned(Field FactoryOptions::*field, Value value) {
  FactoryOptions options;
  options.*field = static_cast<Field>(value);
  return options;
}

struct Setter {
  const char* name;
  FactoryOptions set;       // by the setter
  FactoryOptions expected;  // by assigning the field
};

// Each setter sets its own field, and leaves every other at its default.
TEST_F(PublicSurfaceTest, SetsEachOptionByName) {
  const FactoryOptions o;
  const Setter setters[] = {
      {"withKeys", o.withKeys(ElementKey::kNamespace),
       assigned(&FactoryOptions::keys, ElementKey::kNamespace)},
      {"withText", o.withText(TextRuns::kNonBlank),
       assigned(&FactoryOptions::text, TextRuns::kNonBlank)},
      {"withMaxDepth", o.withMaxDepth(12),
       assigned(&FactoryOptions::maxDepth, 12)},
      {"withMaxBuilds", o.withMaxBuilds(13),
       assigned(&FactoryOptions::maxBuilds, 13)},
      {"withMaxTextRun", o.withMaxTextRun(14),
       assigned(&FactoryOptions::maxTextRun, 14)},
      {"withUnknown", o.withUnknown(UnknownElements::kFallback),
       assigned(&FactoryOptions::unknown, UnknownElements::kFallback)},
      {"withMaxErrors", o.withMaxErrors(15),
       assigned(&FactoryOptions::maxErrors, 15)},
      {"withMaxElements", o.withMaxElements(16),
       assigned(&FactoryOptions::maxElements, 16)},
      {"withIds", o.withIds(Ids::kIndex),
       assigned(&FactoryOptions::ids, Ids::kIndex)},
      {"withMaxIncludeBytes", o.withMaxIncludeBytes(std::uint64_t{1} << 40),
       assigned(&FactoryOptions::maxIncludeBytes, std::uint64_t{1} << 40)},
      {"withExternalDtd", o.withExternalDtd(ExternalDtd::kIgnore),
       assigned(&FactoryOptions::externalDtd, ExternalDtd::kIgnore)},
      {"withDefaultNamespace", o.withDefaultNamespace(u"urn:x"),
       assigned(&FactoryOptions::defaultNamespace, u"urn:x")},
      {"withEntities", o.withEntities(Entities::kExpand),
       assigned(&FactoryOptions::entities, Entities::kExpand)},
      {"withMaxEntityRatio", o.withMaxEntityRatio(17),
       assigned(&FactoryOptions::maxEntityRatio, 17)},
      {"withEntityRatioThreshold", o.withEntityRatioThreshold(18),
       assigned(&FactoryOptions::entityRatioThreshold, 18)},
      {"withMaxEntityBytes", o.withMaxEntityBytes(19),
       assigned(&FactoryOptions::maxEntityBytes, 19)},
      {"withDuplicateIds", o.withDuplicateIds(DuplicateIds::kFirstWins),
       assigned(&FactoryOptions::duplicateIds, DuplicateIds::kFirstWins)},
      {"withWarnSkipped", o.withWarnSkipped(true),
       assigned(&FactoryOptions::warnSkipped, true)},
      {"withMaxWarnings", o.withMaxWarnings(20),
       assigned(&FactoryOptions::maxWarnings, 20)},
  };
  for (const Setter& setter : setters) {
    SCOPED_TRACE(setter.name);
    EXPECT_EQ(fieldsOf(setter.set), fieldsOf(setter.expected));
    EXPECT_NE(fieldsOf(setter.set), fieldsOf(o));
  }
  // The options it was set from are left as they were.
  EXPECT_EQ(fieldsOf(o), fieldsOf(FactoryOptions()));
  // A factory keeps the options it was made with.
  Recorder factory(o.withMaxErrors(7).withIds(Ids::kIndex));
  EXPECT_EQ(fieldsOf(factory.options()),
            fieldsOf(o.withIds(Ids::kIndex).withMaxErrors(7)));
}

// finish is called once an element's product is complete, its children
// added and its text delivered, and before it goes to its parent.
TEST_F(PublicSurfaceTest, FinishesAProductBeforeItsParentTakesIt) {
  Recorder factory(FactoryOptions().withText(TextRuns::kAll));
  factory.createFromString(
      "<Node name='r'>a<Node name='c'>b<Node name='g'/></Node>z</Node>");
  EXPECT_EQ(factory.log,
            (Log{"addText r a", "addText c b", "finish g", "addChild c<g",
                 "finish c", "addChild r<c", "addText r z", "finish r"}));
}

struct FinishFailure {
  const char* name;
  const char* main;  // the document built, as main.xml
  const char* part;  // part.xml, which it may include
  const char* where;
};

void PrintTo(const FinishFailure& failure, std::ostream* out) {
  *out << failure.name;
}

class FinishFailures : public PublicSurfaceTest,
                       public ::testing::WithParamInterface<FinishFailure> {};

// An error that finish throws is placed where the element's start tag
// ends, in the element's own document; one it places itself keeps its place.
TEST_P(FinishFailures, ArePlacedAtTheStartTag) {
  const FinishFailure& param = GetParam();
  dir.write("part.xml", param.part);
  const std::string main = dir.write("main.xml", param.main);
  Recorder factory;
  std::optional<CreateError> error =
      failureOf([&] { factory.create(main.c_str()); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind(), Kind::kCreator);
  EXPECT_EQ(whereOf(*error), param.where);
}

INSTANTIATE_TEST_SUITE_P(
    Finish, FinishFailures,
    ::testing::Values(
        FinishFailure{"Root", "<Node name='bad'>\n<Node/>\n</Node>", "",
                      "main.xml:1:18"},
        FinishFailure{"Nested",
                      "<Node>\n  <Node name='bad'><Node/>\n\n</Node></Node>",
                      "", "main.xml:2:20"},
        FinishFailure{"PlacedByTheHook", "<Node>\n<Node name='placed'/></Node>",
                      "", "main.xml:9:4"},
        FinishFailure{"IncludedRoot",
                      "<Node>\n <Include href='part.xml'/></Node>",
                      "<Node name='bad'>\n<Node/></Node>",
                      "part.xml:1:18 from main.xml:2:28"},
        FinishFailure{"InAnInclude",
                      "<Node>\n <Include href='part.xml'/></Node>",
                      "<Node>\n<Node/><Node name='bad'/></Node>",
                      "part.xml:2:26 from main.xml:2:28"}),
    [](const auto& info) { return std::string(info.param.name); });

// A factory that collects errors keeps those of finish with the others, in
// document order.
TEST_F(PublicSurfaceTest, CollectsTheErrorsOfFinish) {
  Recorder factory(FactoryOptions().withMaxErrors(10));
  std::optional<CreateError> error = failureOf([&] {
    factory.createFromString(
        "<Node>\n<Node name='bad'/>\n<Unknown/>\n<Node name='bad'/><Fail/>\n"
        "<Node name='bad'><Unknown/></Node></Node>",
        "doc");
  });
  ASSERT_TRUE(error.has_value());
  std::string listed;
  for (const CreateError& each : error->errors()) {
    listed += whereOf(each) + " " + each.what() + "; ";
  }
  EXPECT_EQ(listed,
            "doc:2:19 Unfinished.; doc:3:11 Key not found. : key=Unknown; "
            "doc:4:19 Unfinished.; doc:4:26 Failed.; doc:5:18 Unfinished.; "
            "doc:5:28 Key not found. : key=Unknown; ");
}

struct PassedOver {
  const char* name;
  FactoryOptions options;
  const char* document;
  Log log;
};

void PrintTo(const PassedOver& passed, std::ostream* out) {
  *out << passed.name;
}

class FinishPassedOver : public PublicSurfaceTest,
                         public ::testing::WithParamInterface<PassedOver> {};

// An element that is passed over, and everything in it, has no product to
// finish.
TEST_P(FinishPassedOver, IsNotFinished) {
  const PassedOver& param = GetParam();
  Recorder factory(param.options);
  factory.setFallback([](const ElementOf<Node>&) { return nullptr; });
  try {
    factory.createFromString(param.document);
  } catch (const CreateError&) {
  }
  EXPECT_EQ(factory.log, param.log);
}

INSTANTIATE_TEST_SUITE_P(
    Finish, FinishPassedOver,
    ::testing::Values(
        PassedOver{"Skipped",
                   FactoryOptions().withUnknown(UnknownElements::kSkip),
                   "<Node name='r'><Unknown><Node name='in'/></Unknown>"
                   "<Node name='c'/></Node>",
                   {"finish c", "addChild r<c", "finish r"}},
        PassedOver{"FallbackDeclined",
                   FactoryOptions().withUnknown(UnknownElements::kFallback),
                   "<Node name='r'><Unknown><Node name='in'/></Unknown>"
                   "<Node name='c'/></Node>",
                   {"finish c", "addChild r<c", "finish r"}},
        PassedOver{"CreatorFailed",
                   FactoryOptions().withMaxErrors(10),
                   "<Node name='r'><Fail><Node name='in'/></Fail>"
                   "<Node name='c'/></Node>",
                   {"finish c", "addChild r<c", "finish r"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A creator is handed its element as an ElementOf<Product>: from it, a
// creator that captures nothing includes a document, refers to an id with
// a callback that can only be moved, and reads its parent's product typed.
TEST_F(PublicSurfaceTest, CreatorsReachTheBuildThroughTheirElement) {
  Recorder factory(FactoryOptions().withIds(Ids::kIndex));
  std::vector<std::string> parents;
  factory.addCreator(u"Parent", [&parents](const ElementOf<Node>& element) {
    static_assert(std::is_same_v<decltype(element.parent()), Node*>);
    parents.push_back(nameOf(element.parent()));
    return std::make_unique<Node>(u"p");
  });
  const auto makeRef = [](const ElementOf<Node>& element) {
    auto node = std::make_unique<Node>(u"ref");
    auto arrow = std::make_unique<std::u16string>(u"->");
    auto use = [self = node.get(), arrow = std::move(arrow)](Node& target) {
      self->name += *arrow + target.name;
    };
    static_assert(!std::is_copy_constructible_v<decltype(use)>);
    element.refer<Node>(element.get<std::u16string>(u"to"), std::move(use));
    return node;
  };
  static_assert(
      std::is_convertible_v<decltype(makeRef),
                            std::unique_ptr<Node> (*)(const ElementOf<Node>&)>);
  factory.addCreator(u"Ref", makeRef);
  dir.write("part.xml", "<Node name='P' id='p'><Parent/><Ref to='m'/></Node>");
  const std::string main =
      dir.write("main.xml",
                "<Node name='M' id='m'><Ref to='p'/><Include href='part.xml'/>"
                "<Parent/></Node>");
  EXPECT_EQ(shapeOf(*factory.create(main)), "M(ref->P,I(P(p,ref->M)),p)");
  EXPECT_EQ(parents, (std::vector<std::string>{"P", "M"}));
  // The root's creator sees no parent.
  factory.addCreator(u"Root", [&parents](const ElementOf<Node>& element) {
    parents.push_back(nameOf(element.parent()));
    return std::make_unique<Node>(u"root");
  });
  factory.createFromString("<Root/>");
  EXPECT_EQ(parents.back(), "-");
}

struct Lexical {
  const char* name;
  FactoryOptions options;
  const char* passedOver;  // the element passed over
};

void PrintTo(const Lexical& lexical, std::ostream* out) {
  *out << lexical.name;
}

class LexicalHooks : public PublicSurfaceTest,
                     public ::testing::WithParamInterface<Lexical> {};

// Comments and processing instructions come with the innermost product:
// none outside the root, and none within an element passed over.
TEST_P(LexicalHooks, ReceiveTheInnermostProduct) {
  const Lexical& param = GetParam();
  Recorder factory(param.options);
  const std::string tag = param.passedOver;
  try {
    factory.createFromString(
        "<?before?><!--before--><Node name='r'><!--r--><Node name='c'><?c?>"
        "</Node><!--r again--><" +
        tag +
        "><!--passed--><?passed?><Node name='in'><!--in passed--></Node></" +
        tag + "><?r?></Node><!--after--><?after?>");
  } catch (const CreateError& error) {
    EXPECT_STREQ(error.what(), "Failed.");
  }
  Log heard;
  for (const std::string& entry : factory.log) {
    if (entry.rfind("comment", 0) == 0 || entry.rfind("pi", 0) == 0) {
      heard.push_back(entry);
    }
  }
  EXPECT_EQ(heard, (Log{"pi - before ", "comment - before", "comment r r",
                        "pi c c ", "comment r r again", "comment - passed",
                        "pi - passed ", "comment - in passed", "pi r r ",
                        "comment - after", "pi - after "}));
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, LexicalHooks,
    ::testing::Values(
        Lexical{"Skipped", FactoryOptions().withUnknown(UnknownElements::kSkip),
                "Unknown"},
        Lexical{"FailedCreator", FactoryOptions().withMaxErrors(10), "Fail"}),
    [](const auto& info) { return std::string(info.param.name); });

// The attributes that give an id are named as every attribute is: by
// namespace, whatever prefix the document chose.
TEST_F(PublicSurfaceTest, NamesIdAttributesByNamespace) {
  Recorder factory(FactoryOptions().withIds(Ids::kIndex));
  factory.setIdAttributes({u"{urn:k}key"});
  const xmlfactory::Tree<Node> tree = factory.createTreeFromString(
      "<Node name='r' xmlns:k='urn:k' k:key='a' id='no'>"
      "<Node name='b' xmlns:q='urn:k' q:key='b'/></Node>");
  ASSERT_NE(tree.find<Node>(u"a"), nullptr);
  EXPECT_EQ(tree.find<Node>(u"a")->name, u"r");
  ASSERT_NE(tree.find<Node>(u"b"), nullptr);
  EXPECT_EQ(tree.find<Node>(u"b")->name, u"b");
  EXPECT_FALSE(tree.contains(u"no"));
}

// The fallback may hold what cannot be copied.
TEST_F(PublicSurfaceTest, TakesAMoveOnlyFallback) {
  Recorder factory(FactoryOptions().withUnknown(UnknownElements::kFallback));
  auto prefix = std::make_unique<std::u16string>(u"?");
  factory.setFallback(
      [prefix = std::move(prefix)](const xmlfactory::Element& element) {
        return std::make_unique<Node>(*prefix +
                                      std::u16string(element.localName()));
      });
  EXPECT_EQ(shapeOf(*factory.createFromString("<Node name='r'><Odd/></Node>")),
            "r(?Odd)");
}

// What a comment hook throws ends the build, and reaches the caller as it
// was thrown.
TEST_F(PublicSurfaceTest, PassesOnWhatTheCommentHookThrows) {
  class Throwing : public Recorder {
   protected:
    void comment(Node*, std::u16string_view text) override {
      if (text == u"throw") throw std::runtime_error("comment refused");
    }
  } factory;
  try {
    factory.createFromString("<Node name='r'><Node/><!--throw--></Node>");
    ADD_FAILURE() << "built";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "comment refused");
  }
}

// An href, as the document writes it, names its file in UTF-8.
TEST_F(PublicSurfaceTest, OpensAnIncludeNamedInUtf8) {
  Recorder factory;
  dir.write("caf\xc3\xa9.xml", "<Node name='cafe'/>");
  const std::string main = dir.write(
      "main.xml", "<Node name='m'><Include href='caf&#xE9;.xml'/></Node>");
  EXPECT_EQ(shapeOf(*factory.create(main)), "m(I(cafe))");
}

// An element whose finish fails, its error kept with the others, is passed
// over as one whose creator fails: its parent never takes its product,
// which goes with everything in it.
TEST_F(PublicSurfaceTest, PassesOverAnElementThatFailsToFinish) {
  Recorder factory(FactoryOptions().withMaxErrors(5).withIds(Ids::kIndex));
  const std::optional<CreateError> error = failureOf([&] {
    factory.createFromString(
        "<Node name='r'><Node name='bad' id='b'><Node name='in'/></Node>"
        "<Node name='ok'/></Node>");
  });
  ASSERT_TRUE(error.has_value());
  EXPECT_STREQ(error->what(), "Unfinished.");
  EXPECT_EQ(factory.log, (Log{"finish in", "addChild bad<in", "finish bad",
                              "finish ok", "addChild r<ok", "finish r"}));
}

// The ids made within an element that fails to finish go with it: a later
// element with one of them is no duplicate.
TEST_F(PublicSurfaceTest, TakesBackTheIdsOfAnUnfinishedElement) {
  Recorder factory(FactoryOptions().withMaxErrors(10).withIds(Ids::kIndex));
  const std::optional<CreateError> error = failureOf([&] {
    factory.createFromString(
        "<Node name='r'><Node name='bad' id='x'><Node id='in'/></Node>"
        "<Node id='x'/><Node id='in'/></Node>");
  });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->errors().size(), 1u);
  EXPECT_STREQ(error->what(), "Unfinished.");
}

// The fallback and the include source stay as they are while a build runs,
// which may be calling or reading them.
TEST_F(PublicSurfaceTest, KeepsFallbackAndSourceDuringABuild) {
  Recorder factory;
  std::vector<std::string> refused;
  factory.addCreator(u"Change", [&](const xmlfactory::Element&) {
    for (const auto& change : std::vector<std::function<void()>>{
             [&] { factory.setFallback(nullptr); },
             [&] { factory.setIncludeSource(nullptr); }}) {
      try {
        change();
      } catch (const std::logic_error& error) {
        refused.emplace_back(error.what());
      }
    }
    return std::make_unique<Node>(u"c");
  });
  factory.createFromString("<Node name='r'><Change/></Node>");
  EXPECT_EQ(refused, (std::vector<std::string>{
                         "setFallback: a build is under way",
                         "setIncludeSource: a build is under way"}));
}

// An empty fallback is none: an unknown element is then refused.
TEST_F(PublicSurfaceTest, TakesAnEmptyFallbackForNone) {
  Recorder factory(FactoryOptions().withUnknown(UnknownElements::kFallback));
  const auto makeOdd = [](const xmlfactory::Element&) {
    return std::make_unique<Node>(u"odd");
  };
  const std::function<std::unique_ptr<Node>(const ElementOf<Node>&)> empty;
  std::unique_ptr<Node> (*const none)(const xmlfactory::Element&) = nullptr;
  for (int clear = 0; clear < 3; ++clear) {
    factory.setFallback(makeOdd);
    if (clear == 0) factory.setFallback(nullptr);
    if (clear == 1) factory.setFallback(empty);
    if (clear == 2) factory.setFallback(none);
    const std::optional<CreateError> error = failureOf(
        [&] { factory.createFromString("<Node name='r'><Odd/></Node>"); });
    ASSERT_TRUE(error.has_value()) << clear;
    EXPECT_STREQ(error->what(), "Key not found. : key=Odd");
  }
}

// A callable of one's own that says whether it is set is a fallback all the
// same: only a null pointer and an empty std::function are none.
TEST_F(PublicSurfaceTest, KeepsAFallbackThatSaysItIsUnset) {
  struct Unset {
    explicit operator bool() const { return false; }
    std::unique_ptr<Node> operator()(const ElementOf<Node>& element) const {
      return std::make_unique<Node>(u"?" + std::u16string(element.localName()));
    }
  };
  Recorder factory(FactoryOptions().withUnknown(UnknownElements::kFallback));
  factory.setFallback(Unset());
  EXPECT_EQ(shapeOf(*factory.createFromString("<Node name='r'><Odd/></Node>")),
            "r(?Odd)");
}

}  // namespace
