// Includes opened by an include source of the tests' own: documents in a map,
// as an archive would hold them.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xmlfactory/factory_using_xml.h>
#include <xmlfactory/include_source.h>
#include <xmlfactory/tree.h>

#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

using xmlfactory::CreateError;
using xmlfactory::FactoryOptions;
using xmlfactory::SourceDocument;
using Kind = CreateError::Kind;
using Documents = std::map<std::string, std::string>;

// The name that `href` gives from the document named `from`, taken from
// that document's folder; none when it is absolute or leaves the root.
std::optional<std::string> resolve(std::string_view from,
                                   const std::string& href) {
  if (href.empty() || href.front() == '/') return std::nullopt;
  const std::size_t slash = from.rfind('/');
  const std::string path = (slash == std::string_view::npos
                                ? ""
                                : std::string(from.substr(0, slash + 1))) +
                           href;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string name;
  for (const std::string& part : parts)
    name += (name.empty() ? "" : "/") + part;
  return name;
}

// Serves the documents of a map by name, named "pack:NAME" in errors, and
// logs each open as "FROM HREF".
class MapSource : public xmlfactory::IncludeSource {
 public:
  MapSource(Documents documents, std::vector<std::string>& opened)
      : documents(std::move(documents)), opened(opened) {}

  SourceDocument open(std::string_view from,
                      std::u16string_view href) override {
    const std::string written = xmlfactory::toUtf8(href);
    opened.push_back(std::string(from) + " " + written);
    const std::optional<std::string> name = resolve(from, written);
    if (!name) {
      throw CreateError("Include refused. : href=" + written,
                        Kind::kIncludeRefused);
    }
    const auto found = documents.find(*name);
    if (found == documents.end()) {
      throw CreateError("Include not found. : href=" + written,
                        Kind::kIncludeNotFound);
    }
    SourceDocument document;
    document.identity = *name;
    document.name = "pack:" + *name;
    document.input = std::make_unique<xercesc::MemBufInputSource>(
        reinterpret_cast<const XMLByte*>(found->second.data()),
        found->second.size(), document.name.c_str());
    return document;
  }

 private:
  Documents documents;
  std::vector<std::string>& opened;
};

// A map whose "gone.xml" opens without an input, and whose "broken.xml"
// cannot be opened for a reason of its own.
class OddSource : public MapSource {
 public:
  using MapSource::MapSource;

  SourceDocument open(std::string_view from,
                      std::u16string_view href) override {
    if (href == u"gone.xml") return SourceDocument{"gone.xml", "gone", nullptr};
    if (href == u"broken.xml") throw std::runtime_error("archive unreadable");
    return MapSource::open(from, href);
  }
};

class IncludeSourceTest : public XercesTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(Node::alive(), 0) << "products left undeleted";
    EXPECT_EQ(Node::deletedTwice, 0);
  }

  // Makes `factory` open its includes from `documents`.
  void serve(IncludeFactory& factory, Documents documents) {
    factory.setIncludeSource(
        std::make_unique<MapSource>(std::move(documents), opened));
  }

  // The opens the source was asked for, "FROM HREF" each.
  std::vector<std::string> opened;
  IncludeFactory factory;
};

// Nested includes come from the source, each taken from the folder of the
// document that includes it, with no include root set.
TEST_F(IncludeSourceTest, BuildsNestedIncludes) {
  serve(factory,
        {{"a.xml", "<Node name='a'><Include href='sub/b.xml'/></Node>"},
         {"sub/b.xml",
          "<Node name='b'><Include href='../c.xml'/><Include href='d.xml'/>"
          "</Node>"},
         {"c.xml", "<Node name='c'/>"},
         {"sub/d.xml", "<Node name='d'/>"}});
  const std::unique_ptr<Node> root = factory.createFromString(
      "<Node name='m'><Include href='a.xml'/></Node>", "main.xml");
  EXPECT_EQ(shapeOf(*root), "m(I(a(I(b(I(c),I(d))))))");
  EXPECT_EQ(opened, (std::vector<std::string>{
                        "main.xml a.xml", "a.xml sub/b.xml",
                        "sub/b.xml ../c.xml", "sub/b.xml d.xml"}));
}

struct Refusal {
  const char* name;
  const char* main;  // built as "main.xml"
  const char* message;
  Kind kind;
  const char* where;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

class IncludeSourceRefusal : public IncludeSourceTest,
                             public ::testing::WithParamInterface<Refusal> {};

// A cycle, a name the source refuses or has no document for, and an error
// within a source's document are placed where they are, in the document
// the source named, after the includes that lead there.
TEST_P(IncludeSourceRefusal, IsPlacedWhereItIs) {
  const Refusal& param = GetParam();
  serve(factory,
        {{"a.xml", "<Node name='a'>\n\n<Include href='b.xml'/></Node>"},
         {"b.xml", "<Node name='b'><Include href='a.xml'/></Node>"},
         {"self.xml", "<Node>\n<Include href='self.xml'/></Node>"},
         {"back.xml", "<Node>\n<Include href='main.xml'/></Node>"},
         {"main.xml", "<Node/>"},
         {"sub/deep.xml", "<Node>\n<Include href='../../a.xml'/></Node>"},
         {"malformed.xml", "<Node>\n</Nope>"}});
  std::optional<CreateError> error =
      failureOf([&] { factory.createFromString(param.main, "main.xml"); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->what(), std::string(param.message));
  EXPECT_EQ(error->kind(), param.kind);
  EXPECT_EQ(whereOf(*error), param.where);
  // The factory builds again.
  EXPECT_EQ(shapeOf(*factory.createFromString("<Node/>")), "Node");
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, IncludeSourceRefusal,
    ::testing::Values(
        Refusal{"TwoDocumentCycle", "<Node>\n<Include href='a.xml'/></Node>",
                "Include cycle. : file=pack:a.xml", Kind::kIncludeCycle,
                "pack:b.xml:1:39 from main.xml:2:24 from pack:a.xml:3:24"},
        Refusal{"Itself", "<Node>\n<Include href='self.xml'/></Node>",
                "Include cycle. : file=pack:self.xml", Kind::kIncludeCycle,
                "pack:self.xml:2:27 from main.xml:2:27"},
        // The outermost document is known by the name it was built under.
        Refusal{"BackToTheOutermost",
                "<Node>\n<Include href='back.xml'/></Node>",
                "Include cycle. : file=pack:main.xml", Kind::kIncludeCycle,
                "pack:back.xml:2:27 from main.xml:2:27"},
        Refusal{"Parent", "<Node>\n<Include href='../a.xml'/></Node>",
                "Include refused. : href=../a.xml", Kind::kIncludeRefused,
                "main.xml:2:27"},
        Refusal{"Absolute", "<Node>\n<Include href='/a.xml'/></Node>",
                "Include refused. : href=/a.xml", Kind::kIncludeRefused,
                "main.xml:2:25"},
        Refusal{"ParentOfAFolder",
                "<Node>\n<Include href='sub/deep.xml'/></Node>",
                "Include refused. : href=../../a.xml", Kind::kIncludeRefused,
                "pack:sub/deep.xml:2:30 from main.xml:2:31"},
        Refusal{"Missing", "<Node>\n<Include href='absent.xml'/></Node>",
                "Include not found. : href=absent.xml", Kind::kIncludeNotFound,
                "main.xml:2:29"},
        Refusal{"Malformed", "<Node>\n<Include href='malformed.xml'/></Node>",
                "SAXParseException : expected end of tag 'Node'",
                Kind::kParseError,
                "pack:malformed.xml:2:3 from main.xml:2:32"}),
    [](const auto& info) { return std::string(info.param.name); });

// A source that opens no input has no document; one that fails for a
// reason of its own ends the build with that very exception, and every
// product made by then is deleted.
TEST_F(IncludeSourceTest, PassesOnWhatTheSourceCannotOpen) {
  factory.setIncludeSource(std::make_unique<OddSource>(
      Documents{
          {"a.xml", "<Node name='a'>\n<Include href='broken.xml'/></Node>"}},
      opened));
  std::optional<CreateError> error = failureOf([&] {
    factory.createFromString("<Node>\n <Include href='gone.xml'/></Node>",
                             "main.xml");
  });
  ASSERT_TRUE(error.has_value());
  EXPECT_STREQ(error->what(), "Include not found. : href=gone.xml");
  EXPECT_EQ(error->kind(), Kind::kIncludeNotFound);
  EXPECT_EQ(whereOf(*error), "main.xml:2:28");

  Node::resetCounters();
  try {
    factory.createFromString("<Node><Node/><Include href='a.xml'/></Node>",
                             "main.xml");
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& thrown) {
    EXPECT_EQ(dynamic_cast<const CreateError*>(&thrown), nullptr);
    EXPECT_STREQ(thrown.what(), "archive unreadable");
  }
  // The outer root, its child, the include's node, a's root and its
  // include's node.
  EXPECT_EQ(Node::created, 5);
  EXPECT_EQ(Node::alive(), 0);
}

struct Budget {
  std::uint64_t limit;
  const char* outcome;  // the tree, or where the error is
};

// The source's documents are charged to the build's byte budget, all
// together: a build whose includes read more than the limit fails at the
// include that crosses it, and one that reads exactly the limit builds.
TEST_F(IncludeSourceTest, ChargesTheBytesItReads) {
  const std::string big =
      "<Node name='big'>" + std::string(200, ' ') + "</Node>";
  const std::string document =
      "<Node>\n<Include href='big.xml'/>\n<Include href='big.xml'/></Node>";
  const std::uint64_t size = big.size();
  const Budget budgets[] = {
      {2 * size, "Node(I(big),I(big))"},
      {2 * size - 1, "memory:3:26"},
      {size - 1, "memory:2:26"},
  };
  for (const Budget& budget : budgets) {
    SCOPED_TRACE(budget.limit);
    IncludeFactory capped(FactoryOptions().withMaxIncludeBytes(budget.limit));
    serve(capped, {{"big.xml", big}});
    // Read from an input source, the outermost document raises no limit.
    const xercesc::MemBufInputSource input(
        reinterpret_cast<const XMLByte*>(document.data()), document.size(),
        "memory");
    try {
      EXPECT_EQ(shapeOf(*capped.create(input)), budget.outcome);
    } catch (const CreateError& error) {
      EXPECT_EQ(error.what(),
                "Includes too large. : limit=" + std::to_string(budget.limit));
      EXPECT_EQ(error.kind(), Kind::kIncludesTooLarge);
      EXPECT_EQ(whereOf(error), budget.outcome);
    }
    EXPECT_EQ(Node::alive(), 0);
  }
}

// The ids of a source's documents join the build's index: references reach
// into them and out of them, and the tree finds them.
TEST_F(IncludeSourceTest, IndexesTheIdsOfItsDocuments) {
  IncludeFactory indexed(FactoryOptions().withIds(xmlfactory::Ids::kIndex));
  addRefCreator(indexed);
  serve(indexed, {{"part.xml", "<Node name='P' id='p'><Ref to='m'/></Node>"},
                  {"lost.xml", "<Node>\n<Ref to='nowhere'/></Node>"}});
  xmlfactory::Tree<Node> tree = indexed.createTreeFromString(
      "<Node name='M' id='m'><Ref to='p'/>\n<Include href='part.xml'/></Node>",
      "main.xml");
  EXPECT_EQ(shapeOf(*tree.root()), "M(ref->P,I(P(ref->M)))");
  EXPECT_EQ(tree.get<Node>(u"p").name, u"P");
  EXPECT_EQ(tree.place(u"p").document, "pack:part.xml");
  std::optional<CreateError> error = failureOf([&] {
    indexed.createFromString("<Node>\n<Include href='lost.xml'/></Node>",
                             "main.xml");
  });
  ASSERT_TRUE(error.has_value());
  EXPECT_STREQ(error->what(), "Unknown id. : id=nowhere");
  EXPECT_EQ(whereOf(*error), "pack:lost.xml:2:20 from main.xml:2:27");
}

// A factory that collects errors lists those of each document the source
// opened, each placed in its own document.
TEST_F(IncludeSourceTest, CollectsTheErrorsOfItsDocuments) {
  IncludeFactory collecting(FactoryOptions().withMaxErrors(20));
  serve(collecting, {{"one.xml", "<Node>\n<Unknown/></Node>"},
                     {"two.xml", "<Node>\n\n<Bad/><Node/></Node>"}});
  std::optional<CreateError> error = failureOf([&] {
    collecting.createFromString(
        "<Node>\n<Include href='one.xml'/>\n<Include href='two.xml'/>\n"
        "<Missing/></Node>",
        "main.xml");
  });
  ASSERT_TRUE(error.has_value());
  std::vector<std::string> listed;
  for (const CreateError& each : error->errors()) {
    listed.push_back(whereOf(each) + " " + each.what());
  }
  EXPECT_EQ(listed,
            (std::vector<std::string>{
                "pack:one.xml:2:11 from main.xml:2:26 Key not found. : "
                "key=Unknown",
                "pack:two.xml:3:7 from main.xml:3:26 Key not found. : key=Bad",
                "main.xml:4:11 Key not found. : key=Missing"}));
}

// Without a source, includes come from the file system again.
TEST_F(IncludeSourceTest, GoesBackToTheFileSystem) {
  dir.write("a.xml", "<Node name='file'/>");
  factory.setIncludeRoot(dir.path());
  serve(factory, {{"a.xml", "<Node name='packed'/>"}});
  const char* const document = "<Node><Include href='a.xml'/></Node>";
  EXPECT_EQ(shapeOf(*factory.createFromString(document)), "Node(I(packed))");
  factory.setIncludeSource(nullptr);
  EXPECT_EQ(shapeOf(*factory.createFromString(document)), "Node(I(file))");
  EXPECT_EQ(opened.size(), 1u);
}

// An element of a document the source opened knows that document by the
// name the source gave it, as its errors do.
TEST_F(IncludeSourceTest, NamesItsDocumentsAsTheSourceDoes) {
  serve(factory, {{"a.xml", "<Node name='a'><Where/></Node>"}});
  std::vector<std::string> documents;
  factory.addCreator(u"Where",
                     [&documents](const xmlfactory::Element& element) {
                       documents.emplace_back(element.document());
                       return std::make_unique<Node>(u"w");
                     });
  factory.createFromString("<Node><Where/><Include href='a.xml'/></Node>",
                           "main.xml");
  EXPECT_EQ(documents, (std::vector<std::string>{"main.xml", "pack:a.xml"}));
}

}  // namespace
