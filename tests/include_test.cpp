#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include <xmlfactory/factory_using_xml.h>

#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

using xmlfactory::CreateError;
using xmlfactory::Element;
using xmlfactory::ElementOf;
using xmlfactory::FactoryOptions;
using Kind = CreateError::Kind;
namespace fs = std::filesystem;

// A folder "root" of documents to include, beside a file and a folder that
// lie outside it, reached by links from inside.
class IncludeTest : public XercesTest {
 protected:
  void SetUp() override {
    XercesTest::SetUp();
    fs::create_directories(dir.path() / "root/sub/inner");
    dir.write("outside.xml", "<Node name='outside'/>");
    dir.write("root/a.xml", "<Node name='a'/>");
    dir.write("root/sub/b.xml", "<Node name='b'/>");
    dir.write("root/sub/c.xml",
              "<Node name='c'><Include href='../a.xml'/></Node>");
    dir.write("root/loop1.xml", "<Node>\n<Include href='loop2.xml'/></Node>");
    dir.write("root/loop2.xml", "<Node>\n\n<Include href='loop1.xml'/></Node>");
    fs::create_symlink("sub/b.xml", dir.path() / "root/link-in.xml");
    fs::create_symlink("../outside.xml", dir.path() / "root/link-out.xml");
    fs::create_directory_symlink("..", dir.path() / "root/up");
    fs::create_directory_symlink("sub/inner", dir.path() / "root/deep");
    dir.write("root/sub/broken.xml", "<Node>\n<Unknown/></Node>");
    // A next line (0x85) where a space should be.
    dir.write("root/nel.xml",
              "<?xml version=\"1.1\"\x85"
              "encoding=\"iso-8859-1\"?><Node/>");
    if (mkfifo((dir.path() / "root/fifo.xml").c_str(), 0600) != 0) {
      throw std::runtime_error("mkfifo failed");
    }
  }

  // The name of a document, relative to the test's folder.
  std::string relative(const std::string& name) const {
    return fs::path(name).lexically_relative(dir.path()).string();
  }

  // The message of the error that building the file `path` raises.
  std::string errorOfFile(const std::string& path) {
    try {
      factory.create(path.c_str());
    } catch (const CreateError& error) {
      return error.what();
    }
    return "(no error)";
  }

  IncludeFactory factory;
};

struct IncludeCase {
  const char* name;
  const char* href;  // included by root/main.xml, at line 2 ({root}: its path)
  const char* result;
  Kind kind;
  // The error's document, its place, and the includes that lead there.
  const char* where;
};

void PrintTo(const IncludeCase& includeCase, std::ostream* out) {
  *out << includeCase.name;
}

class IncludePaths : public IncludeTest,
                     public ::testing::WithParamInterface<IncludeCase> {};

// An include opens a file of the root folder, resolved as the file system
// resolves it; it is refused when the path leads anywhere else.
TEST_P(IncludePaths, StayInTheRootFolder) {
  const IncludeCase& param = GetParam();
  const std::string root = (dir.path() / "root").string();
  std::string href = param.href;
  if (auto at = href.find("{root}"); at != std::string::npos) {
    href.replace(at, 6, root);
  }
  const std::string main =
      dir.write("root/main.xml",
                "<Node name='M'>\n<Include href='" + href + "'/></Node>");
  try {
    EXPECT_EQ(shapeOf(*factory.create(main.c_str())), param.result);
  } catch (const CreateError& error) {
    std::string message = param.result;
    if (auto at = message.find("{root}"); at != std::string::npos) {
      message.replace(at, 6, root);
    }
    EXPECT_EQ(error.what(), message);
    EXPECT_EQ(error.kind(), param.kind);
    std::string where =
        relative(error.document()) + ":" + std::to_string(error.line());
    for (const auto& outer : error.includedFrom()) {
      where += " from " + relative(outer.document) + ":" +
               std::to_string(outer.line);
    }
    EXPECT_EQ(where, param.where);
    // An include of main.xml fails where the include element's start tag
    // ends.
    if (error.includedFrom().empty()) {
      EXPECT_EQ(error.column(), 19 + href.size());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Includes, IncludePaths,
    ::testing::Values(
        IncludeCase{"Relative", "a.xml", "M(I(a))", Kind::kCreator, ""},
        IncludeCase{"NestedFolder", "sub/b.xml", "M(I(b))", Kind::kCreator, ""},
        IncludeCase{"DotDotInside", "sub/../a.xml", "M(I(a))", Kind::kCreator,
                    ""},
        IncludeCase{"DotDotFromSubfolder", "sub/c.xml", "M(I(c(I(a))))",
                    Kind::kCreator, ""},
        IncludeCase{"DotDotOut", "../outside.xml",
                    "Include refused. : href=../outside.xml",
                    Kind::kIncludeRefused, "root/main.xml:2"},
        IncludeCase{"DotDotOutAndBack", "../root/a.xml", "M(I(a))",
                    Kind::kCreator, ""},
        IncludeCase{"AbsoluteInside", "{root}/a.xml",
                    "Include refused. : href={root}/a.xml",
                    Kind::kIncludeRefused, "root/main.xml:2"},
        IncludeCase{"DotDotOutThroughALink", "deep/../../a.xml",
                    "Include refused. : href=deep/../../a.xml",
                    Kind::kIncludeRefused, "root/main.xml:2"},
        IncludeCase{"Absolute", "/etc/hostname",
                    "Include refused. : href=/etc/hostname",
                    Kind::kIncludeRefused, "root/main.xml:2"},
        IncludeCase{"SymlinkIn", "link-in.xml", "M(I(b))", Kind::kCreator, ""},
        IncludeCase{"SymlinkOut", "link-out.xml",
                    "Include refused. : href=link-out.xml",
                    Kind::kIncludeRefused, "root/main.xml:2"},
        IncludeCase{"FolderLinkOut", "up/outside.xml",
                    "Include refused. : href=up/outside.xml",
                    Kind::kIncludeRefused, "root/main.xml:2"},
        IncludeCase{"Missing", "absent.xml",
                    "Include not found. : href=absent.xml",
                    Kind::kIncludeNotFound, "root/main.xml:2"},
        // A message stays on one line.
        IncludeCase{"LineBreak", "sub/&#10;b.xml",
                    "Include not found. : href=sub/ b.xml",
                    Kind::kIncludeNotFound, "root/main.xml:2"},
        IncludeCase{"Folder", "sub", "Include not a file. : href=sub",
                    Kind::kIncludeNotFound, "root/main.xml:2"},
        // A FIFO is refused as it is opened, without waiting for a writer.
        IncludeCase{"Fifo", "fifo.xml", "Include not a file. : href=fifo.xml",
                    Kind::kIncludeNotFound, "root/main.xml:2"},
        // The parser names the file it reads by its path.
        IncludeCase{"ParserNamesTheFile", "nel.xml",
                    "SAXParseException : unable to decode first line in "
                    "entity '{root}/nel.xml'",
                    Kind::kParseError, "root/main.xml:2"},
        // Errors name the file that was read: through the link, "deep/.."
        // is root/sub, not the root.
        IncludeCase{"DotDotAfterAFolderLink", "deep/../broken.xml",
                    "Key not found. : key=Unknown", Kind::kKeyNotFound,
                    "root/sub/broken.xml:2 from root/main.xml:2"},
        IncludeCase{"Itself", "main.xml",
                    "Include cycle. : file={root}/main.xml",
                    Kind::kIncludeCycle, "root/main.xml:2"},
        IncludeCase{"TwoFileCycle", "loop1.xml",
                    "Include cycle. : file={root}/loop1.xml",
                    Kind::kIncludeCycle,
                    "root/loop2.xml:3 from root/main.xml:2 from "
                    "root/loop1.xml:2"}),
    [](const auto& info) { return std::string(info.param.name); });

// A document from a string has no folder: it includes only from a root it
// is given, and relative to that root.
TEST_F(IncludeTest, IncludesFromAStringOnlyWithARoot) {
  const char* const document = "<Node name='S'><Include href='a.xml'/></Node>";
  try {
    factory.createFromString(document, "memory");
    ADD_FAILURE() << "included without a root";
  } catch (const CreateError& error) {
    EXPECT_STREQ(error.what(), "Include refused. : href=a.xml");
    EXPECT_EQ(error.document(), "memory");
  }
  factory.setIncludeRoot(dir.path() / "root");
  EXPECT_EQ(shapeOf(*factory.createFromString(document)), "S(I(a))");
  // A root also confines a file's includes, from the file's own folder.
  factory.setIncludeRoot(dir.path() / "root/sub");
  const std::string main = dir.write("root/sub/main.xml",
                                     "<Node name='M'><Include href='b.xml'/>"
                                     "<Include href='../a.xml'/></Node>");
  EXPECT_EQ(errorOfFile(main), "Include refused. : href=../a.xml");
}

TEST_F(IncludeTest, IncludesOnlyDuringABuild) {
  EXPECT_THROW(factory.include(u"a.xml"), std::logic_error);
}

// A factory that collects errors goes on after a refused include.
TEST_F(IncludeTest, ListsRefusedIncludesWithTheOtherErrors) {
  IncludeFactory collecting({.maxErrors = 10});
  const std::string main =
      dir.write("root/main.xml",
                "<Node><Include href='/abs.xml'/><Include href='a.xml'/>"
                "<Include href='absent.xml'/><Unknown/></Node>");
  try {
    collecting.create(main.c_str());
    ADD_FAILURE() << "no error";
  } catch (const CreateError& error) {
    std::string kinds;
    for (const CreateError& each : error.errors()) {
      kinds += std::string(to_string(each.kind())) + " ";
    }
    EXPECT_EQ(kinds, "include-refused include-not-found key-not-found ");
  }
}

// Each document of a fan-out of includes is small, but together they hold
// more elements than one build may read.
TEST_F(IncludeTest, CapsTheElementsOfABuildAndItsIncludes) {
  dir.write("root/fan3.xml", "<Node><Node/></Node>");
  dir.write("root/fan2.xml",
            "<Node><Include href='fan3.xml'/><Include href='fan3.xml'/>"
            "</Node>");
  std::string fan1 = "<Node>";
  for (int i = 0; i < 10; ++i) fan1 += "<Include href='fan2.xml'/>";
  fan1 = dir.write("root/fan1.xml", fan1 + "</Node>");
  // fan1: 1 + 10 * (Include + fan2: 1 + 2 * (Include + fan3: 2)) = 81.
  IncludeFactory exact({.maxElements = 81});
  EXPECT_NO_THROW(exact.create(fan1.c_str()));
  IncludeFactory capped({.maxElements = 80});
  try {
    capped.create(fan1.c_str());
    ADD_FAILURE() << "no error";
  } catch (const CreateError& error) {
    EXPECT_STREQ(error.what(), "Too many elements. : limit=80");
    EXPECT_EQ(error.kind(), Kind::kTooManyElements);
    EXPECT_EQ(relative(error.document()), "root/fan3.xml");
  }
  // The count starts again with each build.
  EXPECT_NO_THROW(exact.create(fan1.c_str()));
  // A build that a creator starts with create counts too.
  const std::string open =
      dir.write("root/open.xml", "<Node><Open href='fan2.xml'/><Node/></Node>");
  IncludeFactory opened({.maxElements = 9});
  EXPECT_NO_THROW(opened.create((dir.path() / "root/a.xml").c_str()));
  try {
    opened.create(open.c_str());
    ADD_FAILURE() << "no error";
  } catch (const CreateError& error) {
    EXPECT_STREQ(error.what(), "Too many elements. : limit=9");
    EXPECT_EQ(relative(error.document()), "root/open.xml");
  }
  EXPECT_EQ(xmlfactory::FactoryOptions().maxElements, std::size_t{1} << 24);
}

// The file checked is the file read: a swap of the included file for a link
// out of the root, at any moment, never makes the build read outside it.
TEST_F(IncludeTest, ReadsTheFileItChecked) {
  const fs::path root = dir.path() / "root";
  const std::string main = dir.write(
      "root/main.xml", "<Node name='M'><Include href='swap.xml'/></Node>");
  std::atomic<bool> done{false};
  std::thread swapper([&] {
    for (int i = 0; i < 20000 && !done; ++i) {
      std::error_code ignored;
      if (i % 2 == 0) {
        fs::create_symlink("../outside.xml", root / "swap-next", ignored);
      } else {
        std::ofstream(root / "swap-next") << "<Node name='in'/>";
      }
      fs::rename(root / "swap-next", root / "swap.xml", ignored);
    }
  });
  for (int i = 0; i < 300; ++i) {
    try {
      const std::string shape = shapeOf(*factory.create(main.c_str()));
      EXPECT_EQ(shape, "M(I(in))");
    } catch (const CreateError& error) {
      // Refused as a link out, or not there yet before the first swap.
      EXPECT_TRUE(error.kind() == Kind::kIncludeRefused ||
                  error.kind() == Kind::kIncludeNotFound)
          << error.what();
    }
  }
  done = true;
  swapper.join();
  EXPECT_EQ(Node::alive(), 0);
}

// The include root, set by a relative path or taken from a relatively named
// document, is resolved once: a change of the working directory during a
// build does not move it.
TEST_F(IncludeTest, ResolvesTheRootOnce) {
  EXPECT_THROW(factory.setIncludeRoot(dir.path() / "absent"),
               std::system_error);
  const fs::path before = fs::current_path();
  factory.addCreator(u"Away", [](const Element&) {
    fs::current_path("/");
    return std::make_unique<Node>(u"away");
  });
  dir.write("root/away.xml",
            "<Node name='M'><Away/><Include href='a.xml'/></Node>");
  fs::current_path(dir.path());
  factory.setIncludeRoot("root");
  const char* const document =
      "<Node name='S'><Away/><Include href='a.xml'/></Node>";
  std::string fromString = shapeOf(*factory.createFromString(document));
  IncludeFactory byDocument;
  byDocument.addCreator(u"Away", [](const Element&) {
    fs::current_path("/");
    return std::make_unique<Node>(u"away");
  });
  fs::current_path(dir.path());
  std::string fromFile = shapeOf(*byDocument.create("root/away.xml"));
  fs::current_path(before);
  EXPECT_EQ(fromString, "S(away,I(a))");
  EXPECT_EQ(fromFile, "M(away,I(a))");
}

// The bytes that includes read are bounded, whatever the element count: a
// small document that includes a large one many times is refused at the
// include that crosses the bound.
TEST_F(IncludeTest, CapsTheBytesThatIncludesRead) {
  const std::string document =
      "<Node>\n<Include href='big.xml'/>\n<Include href='big.xml'/></Node>";
  // The bound is 64 times the outermost document, when that is more than
  // the option: the first include fits, the second crosses it.
  const std::uint64_t limit = 64 * document.size();
  dir.write("root/big.xml",
            "<Node>" + std::string(limit * 2 / 3, 'x') + "</Node>");
  const std::string main = dir.write("root/main.xml", document);
  IncludeFactory capped({.maxIncludeBytes = 1000});
  try {
    capped.create(main.c_str());
    ADD_FAILURE() << "no error";
  } catch (const CreateError& error) {
    EXPECT_EQ(error.what(),
              "Includes too large. : limit=" + std::to_string(limit));
    EXPECT_EQ(error.kind(), Kind::kIncludesTooLarge);
    EXPECT_EQ(relative(error.document()) + ":" + std::to_string(error.line()),
              "root/main.xml:3");
    EXPECT_TRUE(error.includedFrom().empty());
  }
  EXPECT_EQ(Node::alive(), 0);
  // A larger option allows more.
  IncludeFactory roomy({.maxIncludeBytes = 2 * limit});
  EXPECT_NO_THROW(roomy.create(main.c_str()));
  EXPECT_EQ(xmlfactory::FactoryOptions().maxIncludeBytes,
            std::uint64_t{1} << 24);
}

// The bound grows with what the build has read of the outermost document,
// not with the size the file claims: a hole that extends it to 64 MiB
// (no bytes on disk) reads as zeros, which end the document, and grants
// nothing; a build within the build reads for itself.
TEST_F(IncludeTest, GrantsWhatTheOutermostDocumentRead) {
  dir.write("root/big.xml",
            "<Node name='big'>" + std::string(1 << 20, 'x') + "</Node>");
  // 160 KiB of comment: 64 times that (10 MiB) admits the includes.
  const std::string comment = "<!--" + std::string(160 << 10, ' ') + "-->";
  dir.write("root/pad.xml", "<Node name='pad'>" + comment + "</Node>");
  std::string includes;
  std::string built = "M(";
  for (int i = 0; i < 8; ++i) {
    includes += "<Include href='big.xml'/>";
    built += i == 0 ? "I(big)" : ",I(big)";
  }
  const std::string refused = "Includes too large. : limit=4194304";
  struct Case {
    const char* name;
    std::string before;   // in the root, before the includes on line 2
    std::uintmax_t size;  // the file's apparent size, 0 for its own
    std::string result;
  };
  const Case cases[] = {
      {"Hole", "", std::uintmax_t{64} << 20, refused},
      {"Read", comment, 0, built + ")"},
      {"ReadByABuildWithin", "<Open href='pad.xml'/>", 0, refused},
  };
  IncludeFactory capped({.maxIncludeBytes = std::uint64_t{4} << 20});
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const std::string main =
        dir.write("root/main.xml", "<Node name='M'>" + each.before + "\n" +
                                       includes + "</Node>");
    if (each.size != 0) fs::resize_file(main, each.size);
    try {
      EXPECT_EQ(shapeOf(*capped.create(main.c_str())), each.result);
    } catch (const CreateError& error) {
      EXPECT_EQ(error.what(), each.result);
      EXPECT_EQ(error.kind(), Kind::kIncludesTooLarge);
      EXPECT_EQ(error.line(), 2u);
    }
    EXPECT_EQ(Node::alive(), 0);
  }
}

// A document that includes nothing holds only its own file open: its
// folder is opened as the include root at its first include.
TEST_F(IncludeTest, OpensTheRootAtTheFirstInclude) {
  const auto open = [] {
    return static_cast<int>(std::distance(
        fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
  };
  const int before = open();
  std::string counts;
  factory.addCreator(u"Count", [&](const Element&) {
    counts += std::to_string(open() - before) + " ";
    return std::make_unique<Node>(u"n");
  });
  const std::string main = dir.write(
      "root/main.xml", "<Node><Count/><Include href='a.xml'/><Count/></Node>");
  EXPECT_EQ(shapeOf(*factory.create(main.c_str())), "Node(n,I(a),n)");
  EXPECT_EQ(counts, "1 2 ");
  EXPECT_EQ(open(), before);
}

// The ids of an included document count once its root is adopted: a creator
// that drops the root leaves no id behind for a reference to find.
TEST_F(IncludeTest, ForgetsTheIdsOfADroppedInclude) {
  IncludeFactory indexed({.ids = xmlfactory::Ids::kIndex});
  indexed.addCreator(u"Peek", [&indexed](const Element& element) {
    auto defs = indexed.include(element.get<std::u16string>(u"href"));
    return std::make_unique<Node>(u"peek:" + defs->name);
  });
  std::u16string found;
  indexed.addCreator(u"Ref", [&](const Element& element) {
    indexed.refer<Node>(element.get<std::u16string>(u"to"),
                        [&found](Node& node) { found = node.name; });
    return std::make_unique<Node>(u"ref");
  });
  dir.write("root/defs.xml",
            "<Node name='defs'><Node id='x' name='x'/></Node>");
  const std::string dropped =
      dir.write("root/dropped.xml",
                "<Node><Peek href='defs.xml'/>\n<Ref to='x'/></Node>");
  try {
    indexed.create(dropped.c_str());
    ADD_FAILURE() << "no error";
  } catch (const CreateError& error) {
    EXPECT_STREQ(error.what(), "Unknown id. : id=x");
    EXPECT_EQ(error.line(), 2u);
  }
  EXPECT_EQ(found, u"");
  const std::string kept =
      dir.write("root/kept.xml",
                "<Node><Include href='defs.xml'/>\n<Ref to='x'/></Node>");
  EXPECT_EQ(shapeOf(*indexed.create(kept.c_str())), "Node(I(defs(x)),ref)");
  EXPECT_EQ(found, u"x");
  EXPECT_EQ(Node::alive(), 0);
}

// A node that keeps an include's handle as it is, root and all.
class Keeper : public Node {
 public:
  explicit Keeper(xmlfactory::Included<Node> kept)
      : Node(u"keep"), kept(std::move(kept)) {}
  xmlfactory::Included<Node> kept;
};

// A handle kept as it is holds its root: the references made in its
// document run, and its ids count, while the build runs; a tree lists only
// the ids of roots it adopted, since a kept handle may go with its root.
TEST_F(IncludeTest, CountsAKeptIncludeWhileTheBuildRuns) {
  IncludeFactory indexed({.ids = xmlfactory::Ids::kIndex});
  addRefCreator(indexed);
  indexed.addCreator(u"Keep", [&indexed](const Element& element) {
    return std::make_unique<Keeper>(
        indexed.include(element.get<std::u16string>(u"href")));
  });
  dir.write("root/kept.xml", "<Node id='k' name='k'><Ref to='top'/></Node>");
  const std::string main = dir.write(
      "root/main.xml",
      "<Node id='top' name='top'><Keep href='kept.xml'/><Ref to='k'/></Node>");
  xmlfactory::Tree<Node> tree = indexed.createTree(main);
  const auto* keeper =
      static_cast<const Keeper*>(tree.root()->children[0].get());
  EXPECT_EQ(shapeOf(*keeper->kept), "k(ref->top)");
  EXPECT_EQ(shapeOf(*tree.root()->children[1]), "ref->k");
  EXPECT_TRUE(tree.contains(u"top"));
  EXPECT_FALSE(tree.contains(u"k"));
}

// A build that a creator starts has the include root of its own document;
// a document from a string started so has none, as on its own.
TEST_F(IncludeTest, GivesABuildWithinABuildItsOwnRoot) {
  fs::create_directories(dir.path() / "other");
  dir.write("other/leaf.xml", "<Node name='leaf'/>");
  dir.write("other/inner.xml",
            "<Node name='in'><Include href='leaf.xml'/></Node>");
  const std::string open = dir.write(
      "root/open.xml", "<Node><Open href='../other/inner.xml'/></Node>");
  EXPECT_EQ(shapeOf(*factory.create(open.c_str())), "Node(O(in(I(leaf))))");
  factory.addCreator(u"String", [this](const Element&) {
    return factory.createFromString("<Node><Include href='a.xml'/></Node>",
                                    "s");
  });
  const std::string string =
      dir.write("root/string.xml", "<Node><String/></Node>");
  EXPECT_EQ(errorOfFile(string), "Include refused. : href=a.xml");
}

// The root, held open, survives a rename: files under its new name include
// from it.
TEST_F(IncludeTest, KeepsTheRootThroughARename) {
  factory.setIncludeRoot(dir.path() / "root");
  fs::rename(dir.path() / "root", dir.path() / "moved");
  const std::string main = dir.write(
      "moved/main.xml", "<Node name='M'><Include href='sub/b.xml'/></Node>");
  EXPECT_EQ(shapeOf(*factory.create(main.c_str())), "M(I(b))");
  fs::rename(dir.path() / "moved", dir.path() / "root");
}

// A root that is set holds for a file below it too, not only its folder.
TEST_F(IncludeTest, KeepsASetRootForAFile) {
  const std::string main = dir.write(
      "root/sub/main.xml", "<Node name='M'><Include href='../a.xml'/></Node>");
  EXPECT_EQ(errorOfFile(main), "Include refused. : href=../a.xml");
  factory.setIncludeRoot(dir.path() / "root");
  EXPECT_EQ(shapeOf(*factory.create(main.c_str())), "M(I(a))");
}

// Registers with `factory` <Maybe to="x"/>, which asks for x if it is
// there; <Warn say="..."/>, which warns; <UseBuilds to="x"/>, whose
// reference's use builds a document that warns; and <Peek href="..."/>,
// which includes a document and drops it.
void addWarningCreators(IncludeFactory& factory) {
  factory.addCreator(u"Maybe", [](const ElementOf<Node>& element) {
    element.referIfPresent<Node>(element.get<std::u16string>(u"to"),
                                 [](Node&) {});
    return std::make_unique<Node>(u"maybe");
  });
  factory.addCreator(u"Warn", [](const ElementOf<Node>& element) {
    element.warn(element.get<std::string>(u"say"));
    return std::make_unique<Node>(u"warn");
  });
  factory.addCreator(u"UseBuilds", [&factory](const ElementOf<Node>& element) {
    auto node = std::make_unique<Node>(u"uses");
    element.refer<Node>(
        element.get<std::u16string>(u"to"),
        [&factory, self = node.get()](Node&) {
          self->children.push_back(factory.createFromString(
              "<Node>\n<Warn say='Deep.'/></Node>", "deep.xml"));
        });
    return node;
  });
  factory.addCreator(u"Peek", [](const ElementOf<Node>& element) {
    auto dropped = element.include(element.get<std::u16string>(u"href"));
    return std::make_unique<Node>(u"peek");
  });
}

// An included document's warnings join the including build's, each naming
// the includes that lead to it, in document order: a reference's warning
// among those of the elements around it, and the warning of a build that a
// reference's use starts at that reference.
TEST_F(IncludeTest, WarnsAcrossIncludes) {
  IncludeFactory indexed(
      FactoryOptions()
          .withIds(xmlfactory::Ids::kIndex)
          .withDuplicateIds(xmlfactory::DuplicateIds::kFirstWins));
  addWarningCreators(indexed);
  dir.write("root/part.xml",
            "<Node id='m'>\n<Maybe to='none'/><Warn say='In part.'/>"
            "<UseBuilds to='m'/></Node>");
  const std::string main = dir.write("root/main.xml",
                                     "<Node id='m'>\n<Include href='part.xml'/>"
                                     "<Warn say='After.'/></Node>");
  EXPECT_EQ(shapeOf(*indexed.create(main)),
            "Node(I(Node(maybe,warn,uses(Node(warn)))),warn)");
  std::string listed;
  for (const CreateError& warning : indexed.warnings()) {
    listed += "\n" + formatError(warning);
    for (const xmlfactory::Place& outer : warning.includedFrom()) {
      listed += " from " + relative(outer.document) + ":" +
                std::to_string(outer.line) + ":" + std::to_string(outer.column);
    }
  }
  const std::string root = (dir.path() / "root/").string();
  EXPECT_EQ(
      listed,
      "\n" + root +
          "part.xml:1:14: warning: duplicate-id: Duplicate id. "
          ": id=m first=" +
          main +
          ":1:14 from root/main.xml:2:27"
          "\n" +
          root +
          "part.xml:2:19: warning: unknown-id: Unknown id. : "
          "id=none from root/main.xml:2:27"
          "\n" +
          root +
          "part.xml:2:41: warning: creator: In part. from "
          "root/main.xml:2:27"
          "\ndeep.xml:2:20: warning: creator: Deep. from root/main.xml:2:27 "
          "from root/part.xml:2:60"
          "\n" +
          main + ":2:47: warning: creator: After.");
}

// A failed build lists the errors of the references of the documents it
// kept, and of none it dropped.
TEST_F(IncludeTest, ChecksTheReferencesOfTheDocumentsKept) {
  IncludeFactory collecting(
      FactoryOptions().withIds(xmlfactory::Ids::kIndex).withMaxErrors(10));
  addRefCreator(collecting);
  addWarningCreators(collecting);
  dir.write("root/refs.xml", "<Node><Ref to='gone'/></Node>");
  const std::string main =
      dir.write("root/main.xml",
                "<Node>\n<Peek href='refs.xml'/><Include href='refs.xml'/>"
                "<Unknown/></Node>");
  const std::optional<CreateError> error =
      failureOf([&] { collecting.create(main); });
  ASSERT_TRUE(error);
  std::string listed;
  for (const CreateError& each : error->errors()) {
    listed += std::string(each.what()) + " at " +
              whereOf(each, dir.path().string() + "/") + "; ";
  }
  EXPECT_EQ(listed,
            "Unknown id. : id=gone at root/refs.xml:1:23 from "
            "root/main.xml:2:50; Key not found. : key=Unknown at "
            "root/main.xml:2:60; ");
  EXPECT_EQ(Node::alive(), 0);
}

}  // namespace
