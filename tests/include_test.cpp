#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <xmlfactory/factory_using_xml.h>

#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

using xmlfactory::CreateError;
using xmlfactory::Element;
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
  EXPECT_THROW(factory.include("a.xml"), std::logic_error);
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

}  // namespace
