// Every entry point of a factory called from every callback of a build: each
// call either does what the guide says, checked by the tree it leaves, or is
// refused with std::logic_error, which fails the build cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <xmlfactory/factory_using_xml.h>
#include <xmlfactory/tree.h>

#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

using xmlfactory::CreateError;
using xmlfactory::Element;
namespace fs = std::filesystem;

// Where the call is made.
enum class Callback { kCreator, kFallback, kAddChild, kAddText, kUse };

// What is called.
enum class Call {
  kInclude,
  kRefer,
  kCreate,
  kCreateFromString,
  kCreateTree,
  kTreeLookup,
};

const char* nameOf(Callback callback) {
  switch (callback) {
    case Callback::kCreator:
      return "Creator";
    case Callback::kFallback:
      return "Fallback";
    case Callback::kAddChild:
      return "AddChild";
    case Callback::kAddText:
      return "AddText";
    case Callback::kUse:
      return "Use";
  }
  return "?";
}

const char* nameOf(Call call) {
  switch (call) {
    case Call::kInclude:
      return "Include";
    case Call::kRefer:
      return "Refer";
    case Call::kCreate:
      return "Create";
    case Call::kCreateFromString:
      return "CreateFromString";
    case Call::kCreateTree:
      return "CreateTree";
    case Call::kTreeLookup:
      return "TreeLookup";
  }
  return "?";
}

// The document each callback makes its call from, in "main.xml": the
// creator of <Call/> (into its node "C"), the fallback of <Unknown/> ("F"),
// addChild of the node named "A", addText of the run "call" (into "T"), and
// the use of <CallRef to="k"/> ("use", named "use->K" once resolved).
const char* documentOf(Callback callback) {
  switch (callback) {
    case Callback::kCreator:
      return "<Node name='R'><Node id='k' name='K'/><Call/></Node>";
    case Callback::kFallback:
      return "<Node name='R'><Node id='k' name='K'/><Unknown/></Node>";
    case Callback::kAddChild:
      return "<Node name='R'><Node id='k' name='K'/><Node name='A'/></Node>";
    case Callback::kAddText:
      return "<Node name='R'><Node id='k' name='K'/><Node name='T'>call</Node>"
             "</Node>";
    case Callback::kUse:
      return "<Node name='R'><Node id='k' name='K'/><CallRef to='k'/></Node>";
  }
  return "";
}

// The document that the calls build, beside main.xml; it refers to an id
// of its own.
constexpr const char* kInner = "<Node id='x' name='X'><Ref to='x'/></Node>";

// Makes, into a node of the build, the call under test:
// - include: includes inner.xml, adopting its root;
// - refer: asks for the node `referTo` ("k"), whose name it appends ("->K");
// - create: builds inner.xml by its path, adopting its root;
// - createFromString: builds a document like inner.xml with the id "y";
// - createTree: builds inner.xml as a tree, appends the name of its node
//   "x" (":X"), and adopts its root;
// - a tree lookup: appends the name of the node "x" of a tree built before
//   the build ("=X").
// <Ref to="ID"/> makes "ref", which takes "->NAME" from the node with that
// id once the document is read.
class EntryFactory : public IncludeFactory {
 public:
  EntryFactory(Call call, fs::path folder)
      : IncludeFactory(options()), call(call), folder(std::move(folder)) {
    addRefCreator(*this);
    addCreator(u"CallRef", [this](const Element& element) {
      auto node = std::make_unique<Node>(u"use");
      refer<Node>(element.get<std::u16string>(u"to"),
                  [this, self = node.get()](Node& target) {
                    self->name += u"->" + target.name;
                    perform(self);
                  });
      return node;
    });
    addCreator(u"Call", [this](const Element&) {
      auto node = std::make_unique<Node>(u"C");
      perform(node.get());
      return node;
    });
    setFallback([this](const Element&) {
      auto node = std::make_unique<Node>(u"F");
      perform(node.get());
      return node;
    });
  }

  void addChild(Node* parent, std::unique_ptr<Node> child) override {
    if (child->name == u"A") perform(child.get());
    NodeFactory::addChild(parent, std::move(child));
  }

  void addText(Node* node, std::u16string_view text) override {
    if (text == u"call") perform(node);
  }

  // The tree that a lookup reads.
  xmlfactory::Tree<Node> earlier;
  // The id that a reference asks for.
  std::u16string referTo = u"k";

 private:
  static xmlfactory::FactoryOptions options() {
    xmlfactory::FactoryOptions options;
    options.text = xmlfactory::TextRuns::kNonBlank;
    options.unknown = xmlfactory::UnknownElements::kFallback;
    options.ids = xmlfactory::Ids::kIndex;
    return options;
  }

  void perform(Node* into) {
    switch (call) {
      case Call::kInclude:
        into->children.push_back(include(u"inner.xml").release());
        break;
      case Call::kRefer:
        refer<Node>(referTo, [into](Node& target) {
          into->name += u"->" + target.name;
        });
        break;
      case Call::kCreate:
        into->children.push_back(create(folder / "inner.xml"));
        break;
      case Call::kCreateFromString:
        into->children.push_back(
            createFromString("<Node id='y' name='Y'><Ref to='y'/></Node>"));
        break;
      case Call::kCreateTree: {
        xmlfactory::Tree<Node> tree = createTree(folder / "inner.xml");
        into->name += u":" + tree.get<Node>(u"x").name;
        into->children.push_back(tree.release());
        break;
      }
      case Call::kTreeLookup:
        into->name += u"=" + earlier.get<Node>(u"x").name;
        break;
    }
  }

  Call call;
  fs::path folder;
};

struct EntryCase {
  Callback callback;
  Call call;
  const char* shape;  // of the tree built, or null for a std::logic_error
};

void PrintTo(const EntryCase& entryCase, std::ostream* out) {
  *out << nameOf(entryCase.callback) << ' ' << nameOf(entryCase.call);
}

class EntryPoints : public XercesTest,
                    public ::testing::WithParamInterface<EntryCase> {
 protected:
  void SetUp() override {
    XercesTest::SetUp();
    dir.write("inner.xml", kInner);
    mainPath = dir.write("main.xml", documentOf(GetParam().callback));
    factory.earlier = factory.createTree(dir.path() / "inner.xml");
    ASSERT_EQ(shapeOf(*factory.earlier.root()), "X(ref->X)");
    before = Node::alive();
  }

  // Deletes the tree built before, and sees that no product is left.
  void TearDown() override {
    factory.earlier = xmlfactory::Tree<Node>();
    EXPECT_EQ(Node::alive(), 0);
    EXPECT_EQ(Node::deletedTwice, 0);
  }

  EntryFactory factory{GetParam().call, dir.path()};
  std::string mainPath;
  int before = 0;  // the products of the tree built before
};

// The call does what the guide says, or fails the build, which leaves no
// product; either way the factory then builds a document whole.
TEST_P(EntryPoints, WorkOrFailTheBuildCleanly) {
  const EntryCase& param = GetParam();
  if (param.shape != nullptr) {
    EXPECT_EQ(shapeOf(*factory.create(mainPath)), param.shape);
  } else {
    EXPECT_THROW(factory.create(mainPath), std::logic_error);
  }
  EXPECT_EQ(Node::alive(), before);
  EXPECT_EQ(shapeOf(*factory.createFromString(
                "<Node name='R'><Node id='k' name='K'/><Ref to='k'/></Node>")),
            "R(K,ref->K)");
  EXPECT_EQ(Node::alive(), before);
}

// Every build that a callback starts is a build of its own, with its own
// ids; include is refused outside the reading of a document; a build that a
// reference's use starts runs as any build outside a parse, and a reference it
// asks for is placed where the running one is and resolved in the same pass.
const EntryCase kCases[] = {
    {Callback::kCreator, Call::kInclude, "R(K,C(X(ref->X)))"},
    {Callback::kCreator, Call::kRefer, "R(K,C->K)"},
    {Callback::kCreator, Call::kCreate, "R(K,C(X(ref->X)))"},
    {Callback::kCreator, Call::kCreateFromString, "R(K,C(Y(ref->Y)))"},
    {Callback::kCreator, Call::kCreateTree, "R(K,C:X(X(ref->X)))"},
    {Callback::kCreator, Call::kTreeLookup, "R(K,C=X)"},
    {Callback::kFallback, Call::kInclude, "R(K,F(X(ref->X)))"},
    {Callback::kFallback, Call::kRefer, "R(K,F->K)"},
    {Callback::kFallback, Call::kCreate, "R(K,F(X(ref->X)))"},
    {Callback::kFallback, Call::kCreateFromString, "R(K,F(Y(ref->Y)))"},
    {Callback::kFallback, Call::kCreateTree, "R(K,F:X(X(ref->X)))"},
    {Callback::kFallback, Call::kTreeLookup, "R(K,F=X)"},
    {Callback::kAddChild, Call::kInclude, "R(K,A(X(ref->X)))"},
    {Callback::kAddChild, Call::kRefer, "R(K,A->K)"},
    {Callback::kAddChild, Call::kCreate, "R(K,A(X(ref->X)))"},
    {Callback::kAddChild, Call::kCreateFromString, "R(K,A(Y(ref->Y)))"},
    {Callback::kAddChild, Call::kCreateTree, "R(K,A:X(X(ref->X)))"},
    {Callback::kAddChild, Call::kTreeLookup, "R(K,A=X)"},
    {Callback::kAddText, Call::kInclude, "R(K,T(X(ref->X)))"},
    {Callback::kAddText, Call::kRefer, "R(K,T->K)"},
    {Callback::kAddText, Call::kCreate, "R(K,T(X(ref->X)))"},
    {Callback::kAddText, Call::kCreateFromString, "R(K,T(Y(ref->Y)))"},
    {Callback::kAddText, Call::kCreateTree, "R(K,T:X(X(ref->X)))"},
    {Callback::kAddText, Call::kTreeLookup, "R(K,T=X)"},
    {Callback::kUse, Call::kInclude, nullptr},
    {Callback::kUse, Call::kRefer, "R(K,use->K->K)"},
    {Callback::kUse, Call::kCreate, "R(K,use->K(X(ref->X)))"},
    {Callback::kUse, Call::kCreateFromString, "R(K,use->K(Y(ref->Y)))"},
    {Callback::kUse, Call::kCreateTree, "R(K,use->K:X(X(ref->X)))"},
    {Callback::kUse, Call::kTreeLookup, "R(K,use->K=X)"},
};

INSTANTIATE_TEST_SUITE_P(Cells, EntryPoints, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EntryCase>& info) {
                           return std::string(nameOf(info.param.callback)) +
                                  "_" + nameOf(info.param.call);
                         });

using ReferenceFromUse = XercesTest;

// A reference that a use asks for fails where the running reference was
// asked for: at the end of the start tag of <CallRef/>.
TEST_F(ReferenceFromUse, FailsWhereTheRunningReferenceWasAskedFor) {
  EntryFactory factory(Call::kRefer, dir.path());
  factory.referTo = u"none";
  const std::string path =
      dir.write("main.xml",
                "<Node name='R'>\n<Node id='k' name='K'/>\n"
                "  <CallRef to='k'/></Node>");
  try {
    factory.create(path);
    ADD_FAILURE() << "built";
  } catch (const CreateError& error) {
    EXPECT_EQ(error.what(), std::string("Unknown id. : id=none"));
    EXPECT_EQ(error.kind(), CreateError::Kind::kUnknownId);
    EXPECT_EQ(error.document(), path);
    EXPECT_EQ(error.line(), 3u);
    EXPECT_EQ(error.column(), 20u);
  }
  EXPECT_EQ(Node::alive(), 0);
}

}  // namespace
