#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <xmlfactory/factory_using_xml.h>
#include <xmlfactory/tree.h>

#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

using xmlfactory::CreateError;
using xmlfactory::Element;
using xmlfactory::Ids;
using Kind = CreateError::Kind;

// A product of another type than the nodes that references ask for.
class Special : public Node {
 public:
  using Node::Node;
};

// Indexes ids. <Ref to="x"/> makes a node "ref" that takes the name of the
// node whose id is x once the build ends ("ref->x"); <SpecialRef to="x"/>
// asks for a Special. <Special/> makes one. <TryInclude href="..."/>
// includes a document as <Include/> does, and goes on when that fails.
class IdFactory : public IncludeFactory {
 public:
  explicit IdFactory(xmlfactory::FactoryOptions options = {.ids = Ids::kIndex})
      : IncludeFactory(options) {
    addCreator(u"Ref", [this](const Element& element) {
      return reference<Node>(element);
    });
    addCreator(u"SpecialRef", [this](const Element& element) {
      return reference<Special>(element);
    });
    addCreator(u"Special",
               [](const Element&) { return std::make_unique<Special>(u"S"); });
    // <Chain to="x" then="y"/>: x's callback asks for y.
    addCreator(u"Chain", [this](const Element& element) {
      auto node = std::make_unique<Node>(u"chain");
      const std::u16string then(element.get<std::u16string>(u"then"));
      refer<Node>(element.get<std::u16string>(u"to"),
                  [this, then, self = node.get()](Node& first) {
                    self->name += u"->" + first.name;
                    refer<Node>(then, [this, self](Node& second) {
                      resolved.push_back(second.name);
                      self->name += u"->" + second.name;
                    });
                  });
      return node;
    });
    // <Spawn to="x"/>: x's callback builds a document of its own.
    addCreator(u"Spawn", [this](const Element& element) {
      auto node = std::make_unique<Node>(u"spawn");
      refer<Node>(element.get<std::u16string>(u"to"), [this, self = node.get()](
                                                          Node&) {
        self->children.push_back(createFromString("<Node name='new' id='n'/>"));
      });
      return node;
    });
    addCreator(u"TryInclude", [this](const Element& element) {
      auto node = std::make_unique<Node>(u"T");
      try {
        node->children.push_back(
            include(element.get<std::u16string>(u"href")).release());
      } catch (const CreateError&) {
        node->name = u"failed";
      }
      return node;
    });
  }

  // The names of the products handed to reference callbacks, in order.
  std::vector<std::u16string> resolved;

 private:
  template <class T>
  std::unique_ptr<Node> reference(const Element& element) {
    auto node = std::make_unique<Node>(u"ref");
    const std::u16string to(element.get<std::u16string>(u"to"));
    refer<T>(to, [this, self = node.get()](T& target) {
      resolved.push_back(target.name);
      self->name += u"->" + target.name;
    });
    return node;
  }
};

struct IdCase {
  const char* name;
  const char* document;
  const char* result;  // the tree, or the error's message
  Kind kind;
  const char* place;     // line:column of the error
  const char* resolved;  // the callbacks run, in order
};

void PrintTo(const IdCase& idCase, std::ostream* out) { *out << idCase.name; }

class TreeTest : public XercesTest {
 protected:
  IdFactory factory;
};

class TreeIds : public TreeTest,
                public ::testing::WithParamInterface<IdCase> {};

// References find the product of an id anywhere in the document, once it
// has been read; an unknown id, a product of the wrong type and a second
// element with the same id are refused where they are written.
TEST_P(TreeIds, ResolvesReferencesWhenTheDocumentIsRead) {
  const IdCase& param = GetParam();
  try {
    EXPECT_EQ(shapeOf(*factory.createFromString(param.document)), param.result);
  } catch (const CreateError& error) {
    EXPECT_EQ(error.what(), std::string(param.result));
    EXPECT_EQ(error.kind(), param.kind);
    EXPECT_EQ(
        std::to_string(error.line()) + ":" + std::to_string(error.column()),
        param.place);
    EXPECT_EQ(error.document(), "string");
  }
  std::string resolved;
  for (const auto& name : factory.resolved) {
    resolved += std::string(name.begin(), name.end()) + " ";
  }
  EXPECT_EQ(resolved, param.resolved);
  EXPECT_EQ(Node::alive(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, TreeIds,
    ::testing::Values(
        IdCase{"Forward",
               "<Node name='R'><Ref to='b'/><Node id='b' name='B'/></Node>",
               "R(ref->B,B)", Kind::kCreator, "", "B "},
        IdCase{"Backward",
               "<Node name='R'><Node id='b' name='B'/><Ref to='b'/></Node>",
               "R(B,ref->B)", Kind::kCreator, "", "B "},
        IdCase{"InDocumentOrder",
               "<Node name='R' id='r'><Ref to='b'/><Ref to='r'/>"
               "<Node xml:id='b' name='B'/></Node>",
               "R(ref->B,ref->R,B)", Kind::kCreator, "", "B R "},
        IdCase{"OfItsOwnType",
               "<Node name='R'><Special id='s'/><SpecialRef to='s'/></Node>",
               "R(S,ref->S)", Kind::kCreator, "", "S "},
        IdCase{"UnknownId",
               "<Node name='R' id='r'><Ref to='r'/>\n  <Ref to='nope'/></Node>",
               "Unknown id. : id=nope", Kind::kUnknownId, "2:19", "R "},
        IdCase{"WrongType",
               "<Node name='R'><Node id='b'/>\n<SpecialRef to='b'/></Node>",
               "Wrong type. : id=b", Kind::kWrongType, "2:21", ""},
        IdCase{"Duplicate",
               "<Node name='R'><Node id='b'/>\n <Special id='b'/><Ref to='b'/>"
               "</Node>",
               "Duplicate id. : id=b first=string:1:30", Kind::kDuplicateId,
               "2:19", ""},
        IdCase{"DuplicateAcrossNames",
               "<Node name='R' xml:id='b'><Node id='b'/></Node>",
               "Duplicate id. : id=b first=string:1:27", Kind::kDuplicateId,
               "1:41", ""},
        // A callback asks for another id: placed where the reference that
        // runs is, and resolved in the same pass.
        IdCase{"ReferFromUse",
               "<Node name='R'><Chain to='a' then='b'/><Node id='a' name='A'/>"
               "<Node id='b' name='B'/></Node>",
               "R(chain->A->B,A,B)", Kind::kCreator, "", "B "},
        IdCase{"ReferFromUseUnknown",
               "<Node name='R'>\n<Chain to='a' then='zz'/><Node id='a'/>"
               "</Node>",
               "Unknown id. : id=zz", Kind::kUnknownId, "2:26", ""},
        // A build that a callback starts is a build of its own, whose ids
        // do not join the outer one's.
        IdCase{"BuildFromUse",
               "<Node name='R'><Spawn to='n'/><Node id='n' name='N'/></Node>",
               "R(spawn(new),N)", Kind::kCreator, "", ""},
        // The same id under two names of one element is one id.
        IdCase{"OneElementTwoNames",
               "<Node name='R'><Node id='b' xml:id='b' name='B'/><Ref to='b'/>"
               "</Node>",
               "R(B,ref->B)", Kind::kCreator, "", "B "},
        // A build that fails before its end resolves nothing.
        IdCase{"FailureFirst",
               "<Node name='R'><Node id='b'/><Ref to='b'/><Unknown/></Node>",
               "Key not found. : key=Unknown", Kind::kKeyNotFound, "1:53", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The tree owns its products and finds them by id, typed: a lookup never
// returns null.
TEST_F(TreeTest, LooksProductsUpByIdAndType) {
  xmlfactory::Tree<Node> tree = factory.createTreeFromString(
      "<Node name='R'><Node id='b' name='B'/>\n<Special id='s'/></Node>");
  EXPECT_EQ(shapeOf(*tree.root()), "R(B,S)");
  EXPECT_EQ(tree.get<Node>(u"b").name, u"B");
  EXPECT_EQ(tree.get<Special>(u"s").name, u"S");
  EXPECT_EQ(tree.place(u"s").line, 2u);
  EXPECT_TRUE(tree.contains(u"b"));
  const auto errorOf = [](const auto& lookup) -> std::string {
    try {
      lookup();
    } catch (const CreateError& error) {
      return std::string(to_string(error.kind())) + " " + error.what();
    }
    return "(no error)";
  };
  EXPECT_EQ(errorOf([&] { tree.get<Special>(u"b"); }),
            "wrong-type Wrong type. : id=b");
  EXPECT_EQ(errorOf([&] { tree.get<Node>(u"nope"); }),
            "unknown-id Unknown id. : id=nope");
  // Released, the root takes the tree; the ids are forgotten.
  std::unique_ptr<Node> root = tree.release();
  EXPECT_EQ(tree.root(), nullptr);
  EXPECT_FALSE(tree.contains(u"b"));
  EXPECT_EQ(errorOf([&] { tree.get<Node>(u"b"); }),
            "unknown-id Unknown id. : id=b");
  EXPECT_EQ(Node::alive(), 3);
}

// Without ids asked for, id attributes are attributes like any other.
TEST_F(TreeTest, IndexesOnlyWhenAsked) {
  NodeFactory plain;
  EXPECT_EQ(shapeOf(*plain.createFromString(
                "<Node name='R'><Node id='b'/><Node id='b'/></Node>")),
            "R(Node,Node)");
  IdFactory named;
  named.setIdAttributes({u"name"});
  try {
    named.createFromString("<Node name='R' id='x'><Node name='R'/></Node>");
    ADD_FAILURE() << "no error";
  } catch (const CreateError& error) {
    EXPECT_STREQ(error.what(), "Duplicate id. : id=R first=string:1:23");
  }
}

// A build that collects errors lists every reference that fails, and once
// one has failed, calls no other's `use`: the tree it would reach is going.
TEST_F(TreeTest, ListsEveryFailedReference) {
  IdFactory collecting({.maxErrors = 10, .ids = Ids::kIndex});
  try {
    collecting.createFromString(
        "<Node><Ref to='x'/><Node id='b'/><SpecialRef to='b'/>"
        "<Ref to='b'/><Ref to='y'/></Node>");
    ADD_FAILURE() << "no error";
  } catch (const CreateError& error) {
    std::string listed;
    for (const CreateError& each : error.errors()) {
      listed += std::to_string(each.column()) + " " + each.what() + "; ";
    }
    EXPECT_EQ(listed,
              "20 Unknown id. : id=x; 54 Wrong type. : id=b; "
              "80 Unknown id. : id=y; ");
  }
  EXPECT_EQ(collecting.resolved, std::vector<std::u16string>{});
  EXPECT_EQ(Node::alive(), 0);
}

// References and ids reach across includes: an error names the document it
// is in and the includes that lead there.
TEST_F(TreeTest, ReachesAcrossIncludes) {
  dir.write("part.xml", "<Node name='P' id='p'>\n<Ref to='m'/></Node>");
  dir.write("dup.xml", "<Node name='D'>\n  <Node id='m'/></Node>");
  dir.write("lost.xml", "<Node name='L' id='l'><Ref to='m'/><Unknown/></Node>");
  const std::string main = dir.write(
      "main.xml",
      "<Node name='M' id='m'><Ref to='p'/>\n<Include href='part.xml'/></Node>");
  EXPECT_EQ(shapeOf(*factory.create(main.c_str())), "M(ref->P,I(P(ref->M)))");
  EXPECT_EQ(factory.resolved, (std::vector<std::u16string>{u"P", u"M"}));

  const std::string twice = dir.write(
      "twice.xml", "<Node name='M' id='m'>\n<Include href='dup.xml'/></Node>");
  try {
    factory.create(twice.c_str());
    ADD_FAILURE() << "no error";
  } catch (const CreateError& error) {
    EXPECT_EQ(error.what(), "Duplicate id. : id=m first=" + twice + ":1:23");
    EXPECT_EQ(error.document(), (dir.path() / "dup.xml").string());
    EXPECT_EQ(error.line(), 2u);
    ASSERT_EQ(error.includedFrom().size(), 1u);
    EXPECT_EQ(error.includedFrom()[0].document, twice);
    EXPECT_EQ(error.includedFrom()[0].line, 2u);
  }

  // An include that fails takes back its ids and references: its products
  // are gone, and no callback may see them.
  factory.resolved.clear();
  const std::string lost = dir.write("lost-main.xml",
                                     "<Node name='M' id='m'><TryInclude "
                                     "href='lost.xml'/><Ref to='l'/></Node>");
  try {
    factory.create(lost.c_str());
    ADD_FAILURE() << "no error";
  } catch (const CreateError& error) {
    EXPECT_STREQ(error.what(), "Unknown id. : id=l");
    EXPECT_EQ(error.document(), lost);
  }
  EXPECT_TRUE(factory.resolved.empty());
  EXPECT_EQ(Node::alive(), 0);
}

// A callback that throws ends the build: everything is deleted, and no
// later callback runs.
TEST_F(TreeTest, EndsTheBuildWhenACallbackThrows) {
  IdFactory throwing;
  throwing.addCreator(u"Bad", [&throwing](const Element&) {
    throwing.refer<Node>(u"b", [](Node&) { throw CreateError("Refused."); });
    return std::make_unique<Node>(u"bad");
  });
  try {
    throwing.createFromString(
        "<Node><Node id='b'/><Ref to='b'/>\n<Bad/><Ref to='b'/></Node>");
    ADD_FAILURE() << "no error";
  } catch (const CreateError& error) {
    EXPECT_STREQ(error.what(), "Refused.");
    EXPECT_EQ(error.line(), 2u);
    EXPECT_EQ(error.column(), 7u);
  }
  EXPECT_EQ(throwing.resolved, std::vector<std::u16string>{u"Node"});
  EXPECT_EQ(Node::alive(), 0);
}

TEST_F(TreeTest, RefersOnlyDuringABuild) {
  EXPECT_THROW(factory.refer<Node>(u"b", [](Node&) {}), std::logic_error);
  // A tree made within a build has an index of its own, which the outer
  // build's ids do not join.
  std::size_t inner = 0;
  factory.addCreator(u"Tree", [this, &inner](const Element&) {
    xmlfactory::Tree<Node> tree =
        factory.createTreeFromString("<Node id='in'/>");
    inner = tree.contains(u"in") + tree.contains(u"out");
    return std::make_unique<Node>(u"tree");
  });
  xmlfactory::Tree<Node> outer =
      factory.createTreeFromString("<Node id='out'><Tree/></Node>");
  EXPECT_EQ(inner, 1u);
  EXPECT_TRUE(outer.contains(u"out"));
  EXPECT_FALSE(outer.contains(u"in"));
}

// References and trees need the index: without it they are a mistake of
// the program, named as such, not an unknown id or an empty tree.
TEST_F(TreeTest, NeedsTheIndex) {
  IdFactory plain(xmlfactory::FactoryOptions{});
  EXPECT_THROW(plain.refer<Node>(u"a", [](Node&) {}), std::logic_error);
  const auto messageOf = [](const auto& call) -> std::string {
    try {
      call();
    } catch (const std::logic_error& error) {
      return error.what();
    }
    return "(no error)";
  };
  EXPECT_EQ(messageOf([&] { plain.createFromString("<Ref to='a'/>"); }),
            "refer: ids are off (FactoryOptions::ids)");
  EXPECT_EQ(messageOf([&] { plain.createTreeFromString("<Node/>"); }),
            "createTree: ids are off (FactoryOptions::ids)");
  EXPECT_EQ(Node::alive(), 0);
}

// A build that a reference's use starts names that reference in the
// errors it places, as a build that a creator starts names its element.
TEST_F(TreeTest, NamesTheReferenceThatStartedABuild) {
  factory.addCreator(u"Bad", [this](const Element& element) {
    auto node = std::make_unique<Node>(u"bad");
    factory.refer<Node>(element.get<std::u16string>(u"to"), [this](Node&) {
      factory.createFromString("<Node>\n<Unknown/></Node>", "inner");
    });
    return node;
  });
  try {
    factory.createFromString("<Node id='a'>\n<Bad to='a'/></Node>", "outer");
    ADD_FAILURE() << "no error";
  } catch (const CreateError& error) {
    EXPECT_EQ(error.document(), "inner");
    ASSERT_EQ(error.includedFrom().size(), 1u);
    EXPECT_EQ(error.includedFrom()[0].document, "outer");
    EXPECT_EQ(error.includedFrom()[0].line, 2u);
  }
  EXPECT_EQ(Node::alive(), 0);
}

// An element refused for its second id takes its first one back, so that a
// later element with that id is no duplicate of an element never made.
TEST_F(TreeTest, TakesBackTheIdsOfAnElementNotMade) {
  IdFactory collecting({.maxErrors = 10, .ids = Ids::kIndex});
  try {
    collecting.createFromString(
        "<Node><Node id='dup'/><Node id='a' xml:id='dup'/><Node id='a'/>"
        "</Node>");
    ADD_FAILURE() << "no error";
  } catch (const CreateError& error) {
    ASSERT_EQ(error.errors().size(), 1u);
    EXPECT_STREQ(error.what(), "Duplicate id. : id=dup first=string:1:23");
  }
  EXPECT_EQ(Node::alive(), 0);
}

// A child that its parent refuses is gone, and takes its ids with it, as
// an element not made does: a later element with its id is no duplicate.
TEST_F(TreeTest, TakesBackTheIdsOfAChildRefused) {
  IdFactory collecting({.maxErrors = 10, .ids = Ids::kIndex});
  try {
    collecting.createFromString(
        "<Node><Node name='refuse' id='x'><Node id='in'/></Node>"
        "<Node id='x'/><Node id='in'/></Node>");
    ADD_FAILURE() << "no error";
  } catch (const CreateError& error) {
    ASSERT_EQ(error.errors().size(), 1u);
    EXPECT_STREQ(error.what(), "Child refused.");
  }
  EXPECT_EQ(Node::alive(), 0);
}

// find returns the product of an id as the type asked for, or null: for an
// id that no element has, and for a product of another type.
TEST_F(TreeTest, FindsAProductOrNothing) {
  xmlfactory::Tree<Node> tree = factory.createTreeFromString(
      "<Node name='R' id='r'><Node id='b' name='B'/><Special id='s'/></Node>");
  const std::vector<std::unique_ptr<Node>>& children = tree.root()->children;
  const struct {
    const char16_t* id;
    const Node* asNode;
    const Special* asSpecial;
  } finds[] = {
      {u"r", tree.root(), nullptr},
      {u"b", children.at(0).get(), nullptr},
      {u"s", children.at(1).get(),
       dynamic_cast<const Special*>(children.at(1).get())},
      {u"nope", nullptr, nullptr},
      {u"", nullptr, nullptr},
  };
  for (const auto& find : finds) {
    SCOPED_TRACE(xmlfactory::toUtf8(find.id));
    EXPECT_EQ(tree.find<Node>(find.id), find.asNode);
    EXPECT_EQ(tree.find<Special>(find.id), find.asSpecial);
    EXPECT_EQ(std::as_const(tree).find<Node>(find.id), find.asNode);
    EXPECT_EQ(std::as_const(tree).find<Special>(find.id), find.asSpecial);
  }
  ASSERT_NE(finds[2].asSpecial, nullptr);
  // Released, the root takes its products along: nothing is found.
  const std::unique_ptr<Node> root = tree.release();
  EXPECT_EQ(tree.find<Node>(u"b"), nullptr);
}

// A const tree gives const access alone; a tree, access to change.
TEST_F(TreeTest, GivesConstAccessThroughAConstTree) {
  xmlfactory::Tree<Node> tree =
      factory.createTreeFromString("<Node name='R'><Special id='s'/></Node>");
  static_assert(std::is_same_v<decltype(std::as_const(tree).get<Special>(u"s")),
                               const Special&>);
  static_assert(
      std::is_same_v<decltype(std::as_const(tree).find<Special>(u"s")),
                     const Special*>);
  static_assert(
      std::is_same_v<decltype(std::as_const(tree).root()), const Node*>);
  static_assert(std::is_same_v<decltype(tree.get<Special>(u"s")), Special&>);
  static_assert(std::is_same_v<decltype(tree.find<Special>(u"s")), Special*>);
  static_assert(std::is_same_v<decltype(tree.root()), Node*>);
  const xmlfactory::Tree<Node>& view = tree;
  EXPECT_EQ(&view.get<Special>(u"s"), tree.find<Special>(u"s"));
  EXPECT_EQ(view.root(), tree.root());
  tree.get<Special>(u"s").name = u"changed";
  EXPECT_EQ(view.find<Node>(u"s")->name, u"changed");
}

// Under first wins, the tree finds the first element of an id, and lists
// each later one among its warnings, or counts it past the cap.
TEST_F(TreeTest, KeepsTheFirstElementOfAnId) {
  const xmlfactory::FactoryOptions options =
      xmlfactory::FactoryOptions()
          .withIds(Ids::kIndex)
          .withDuplicateIds(xmlfactory::DuplicateIds::kFirstWins);
  const char* const document =
      "<Node name='R'><Node id='b' name='B1'/>\n<Node id='b' name='B2'/>"
      "</Node>";
  IdFactory firstWins(options);
  xmlfactory::Tree<Node> tree = firstWins.createTreeFromString(document);
  EXPECT_EQ(shapeOf(*tree.root()), "R(B1,B2)");
  EXPECT_EQ(tree.get<Node>(u"b").name, u"B1");
  EXPECT_EQ(tree.place(u"b").line, 1u);
  ASSERT_EQ(tree.warnings().size(), 1u);
  EXPECT_EQ(formatError(tree.warnings()[0]),
            "string:2:25: warning: duplicate-id: Duplicate id. : id=b "
            "first=string:1:40");
  EXPECT_EQ(tree.warningsNotKept(), 0u);
  IdFactory quiet(options.withMaxWarnings(0));
  tree = quiet.createTreeFromString(document);
  EXPECT_TRUE(tree.warnings().empty());
  EXPECT_EQ(tree.warningsNotKept(), 1u);
}

}  // namespace
