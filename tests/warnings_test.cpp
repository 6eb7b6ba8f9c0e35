#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xmlfactory/factory_using_xml.h>
#include <xmlfactory/include_source.h>
#include <xmlfactory/tree.h>

#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

using xmlfactory::CreateError;
using xmlfactory::DuplicateIds;
using xmlfactory::ElementKey;
using xmlfactory::ElementOf;
using xmlfactory::FactoryOptions;
using xmlfactory::Ids;
using xmlfactory::TextRuns;
using xmlfactory::UnknownElements;
using Severity = CreateError::Severity;

// A product of another type than the nodes that references ask for.
class Special : public Node {
 public:
  using Node::Node;
};

// The tests' nodes, with warnings. Besides the elements of IncludeFactory:
// <Ref to="x"/> makes "ref", which takes "->NAME" from the node with the id
// x; <SpecialRef to="x"/> asks for a Special, which <Special/> makes;
// <Maybe to="x"/> makes "maybe", which takes "->NAME" if there is such a
// node; <SpecialMaybe to="x"/> asks for a Special if there is one; <Else
// to="x" then="y"/> makes "else", which takes "->NAME" from x, or else
// becomes "else-none" and, given `then`, asks for y; <Warn say="..."/>
// warns with its text; <UseWarns to="x"/> warns from the reference's use;
// <Inner/> builds a document of its own that warns, and <InnerTree/> builds
// its tree, as <UseTree to="x"/> does from the reference's use. A node named
// "Unfinished" fails to finish, one named "odd" warns as it finishes, and the
// text of one named "mute" is dropped with a warning; other text joins the name
// in brackets.
class WarnFactory : public IncludeFactory {
 public:
  explicit WarnFactory(const FactoryOptions& options = FactoryOptions())
      : IncludeFactory(options) {
    addCreator(u"Ref", [this](const ElementOf<Node>& element) {
      return reference<Node>(element, false);
    });
    addCreator(u"SpecialRef", [this](const ElementOf<Node>& element) {
      return reference<Special>(element, false);
    });
    addCreator(u"Maybe", [this](const ElementOf<Node>& element) {
      return reference<Node>(element, true);
    });
    addCreator(u"SpecialMaybe", [this](const ElementOf<Node>& element) {
      return reference<Special>(element, true);
    });
    addCreator(u"Special", [](const ElementOf<Node>&) {
      return std::make_unique<Special>(u"S");
    });
    addCreator(u"Else", [this](const ElementOf<Node>& element) {
      auto node = std::make_unique<Node>(u"else");
      Node* self = node.get();
      const std::u16string then = element.get<std::u16string>(u"then", u"");
      element.referIfPresent<Node>(
          element.get<std::u16string>(u"to"),
          [self](Node& target) { self->name += u"->" + target.name; },
          [this, self, then] {
            self->name += u"-none";
            if (then.empty()) return;
            refer<Node>(then, [self](Node& target) {
              self->name += u"->" + target.name;
            });
          });
      return node;
    });
    addCreator(u"Warn", [](const ElementOf<Node>& element) {
      element.warn(element.get<std::string>(u"say"));
      return std::make_unique<Node>(u"warn");
    });
    addCreator(u"UseWarns", [this](const ElementOf<Node>& element) {
      refer<Node>(element.get<std::u16string>(u"to"),
                  [this](Node&) { warn("Used."); });
      return std::make_unique<Node>(u"uses");
    });
    addCreator(u"Inner", [this](const ElementOf<Node>&) {
      return createFromString("<Node name='in'>\n<Warn say='Inner.'/></Node>",
                              "inner.xml");
    });
    addCreator(u"InnerTree", [this](const ElementOf<Node>&) {
      xmlfactory::Tree<Node> tree = createTreeFromString(
          "<Node name='in'>\n<Warn say='Inner.'/></Node>", "inner.xml");
      innerWarnings = tree.warnings();
      return tree.release();
    });
    addCreator(u"UseTree", [this](const ElementOf<Node>& element) {
      refer<Node>(element.get<std::u16string>(u"to"), [this](Node&) {
        innerWarnings =
            createTreeFromString(
                "<Node name='in'>\n<Warn say='Inner.'/></Node>", "inner.xml")
                .warnings();
      });
      return std::make_unique<Node>(u"uses");
    });
    setFallback([](const ElementOf<Node>&) { return nullptr; });
  }

  // Warns outside any build.
  void warnNow() { warn("Now."); }

  // The warnings of the last tree that <InnerTree/> or <UseTree/> built.
  std::vector<CreateError> innerWarnings;

  // The products handed to the references' use.
  int used = 0;

 protected:
  void addText(Node* node, std::u16string_view text) override {
    if (node->name == u"mute") {
      warn("Text dropped.");
      return;
    }
    node->name.append(u"[").append(text).append(u"]");
  }

  void finish(Node* node) override {
    if (node->name == u"Unfinished") throw CreateError("Unfinished.");
    if (node->name == u"odd") warn("Odd.");
  }

 private:
  template <class T>
  std::unique_ptr<Node> reference(const ElementOf<Node>& element,
                                  bool optional) {
    auto node = std::make_unique<Node>(optional ? u"maybe" : u"ref");
    const auto use = [this, self = node.get()](T& target) {
      ++used;
      self->name += u"->" + target.name;
    };
    const std::u16string to = element.get<std::u16string>(u"to");
    if (optional) {
      element.referIfPresent<T>(to, use);
    } else {
      element.refer<T>(to, use);
    }
    return node;
  }
};

// Each of `errors` as formatError writes it, and the includes that lead
// there, joined by " | ".
std::string listOf(const std::vector<CreateError>& errors) {
  std::string listed;
  for (const CreateError& each : errors) {
    if (!listed.empty()) listed += " | ";
    listed += formatError(each);
    for (const xmlfactory::Place& outer : each.includedFrom()) {
      listed += " from " + outer.document + ":" + std::to_string(outer.line) +
                ":" + std::to_string(outer.column);
    }
  }
  return listed;
}

class WarningsTest : public XercesTest {};

// A warning is a CreateError marked so, formatted with its severity; an
// error is formatted as ever.
TEST_F(WarningsTest, FormatsAWarningApartFromAnError) {
  WarnFactory factory;
  factory.createFromString("<Node>\n  <Warn say='Look.'/></Node>");
  ASSERT_EQ(factory.warnings().size(), 1u);
  const CreateError& warning = factory.warnings().front();
  EXPECT_EQ(warning.severity(), Severity::kWarning);
  EXPECT_STREQ(warning.what(), "Look.");
  EXPECT_EQ(formatError(warning), "string:2:22: warning: creator: Look.");
  const std::optional<CreateError> error = failureOf(
      [&] { factory.createFromString("<Node>\n  <Refuse/></Node>"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->severity(), Severity::kError);
  EXPECT_EQ(formatError(*error), "string:2:12: creator: Refused.");
  EXPECT_EQ(CreateError("x").severity(), Severity::kError);
}

struct WarningCase {
  const char* name;
  FactoryOptions options;
  const char* document;
  // The tree, or "error: " and the errors as `listOf` writes them.
  const char* result;
  const char* warnings;  // as `listOf` writes them
  std::size_t notKept = 0;
};

void PrintTo(const WarningCase& warningCase, std::ostream* out) {
  *out << warningCase.name;
}

class Warnings : public WarningsTest,
                 public ::testing::WithParamInterface<WarningCase> {};

// What each build tolerates is a warning beside the tree, or beside the
// errors of a failed build.
TEST_P(Warnings, AreKeptBesideTheBuild) {
  const WarningCase& param = GetParam();
  WarnFactory factory(param.options);
  std::string result;
  try {
    result = shapeOf(*factory.createFromString(param.document));
  } catch (const CreateError& error) {
    result = "error: " + listOf(error.errors());
  }
  EXPECT_EQ(result, param.result);
  EXPECT_EQ(listOf(factory.warnings()), param.warnings);
  EXPECT_EQ(factory.warningsNotKept(), param.notKept);
  for (const CreateError& warning : factory.warnings()) {
    EXPECT_EQ(warning.severity(), Severity::kWarning);
  }
  EXPECT_EQ(Node::alive(), 0);
  EXPECT_EQ(Node::deletedTwice, 0);
}

constexpr FactoryOptions kIds = FactoryOptions().withIds(Ids::kIndex);
constexpr FactoryOptions kFirstWins =
    kIds.withDuplicateIds(DuplicateIds::kFirstWins);
constexpr FactoryOptions kSkipWarned =
    FactoryOptions().withUnknown(UnknownElements::kSkip).withWarnSkipped(true);

INSTANTIATE_TEST_SUITE_P(
    Builds, Warnings,
    ::testing::Values(
        // A second element with an id: refused, or built and not indexed.
        WarningCase{"DuplicateRefused", kIds,
                    "<Node name='R'><Node id='b' name='B1'/>\n"
                    "<Node id='b' name='B2'/><Ref to='b'/></Node>",
                    "error: string:2:25: duplicate-id: Duplicate id. : id=b "
                    "first=string:1:40",
                    ""},
        WarningCase{"DuplicateFirstWins", kFirstWins,
                    "<Node name='R'><Node id='b' name='B1'/>\n"
                    "<Node id='b' name='B2'/><Ref to='b'/></Node>",
                    "R(B1,B2,ref->B1)",
                    "string:2:25: warning: duplicate-id: Duplicate id. : id=b "
                    "first=string:1:40"},
        // The element that kept the id fails: it takes the id back, while
        // its child, never indexed, keeps its warning.
        WarningCase{"FirstWinsPassedOver", kFirstWins.withMaxErrors(10),
                    "<Node><Node id='b' name='Unfinished'><Node id='b'/></Node>"
                    "\n<Ref to='b'/></Node>",
                    "error: string:1:38: creator: Unfinished. | string:2:14: "
                    "unknown-id: Unknown id. : id=b",
                    "string:1:52: warning: duplicate-id: Duplicate id. : id=b "
                    "first=string:1:38"},
        // Taken back before the next element has it: no duplicate.
        WarningCase{"FirstWinsTakenBack", kFirstWins.withMaxErrors(10),
                    "<Node><Node id='b' name='Unfinished'/>\n"
                    "<Node id='b' name='B'/><Ref to='b'/></Node>",
                    "error: string:1:39: creator: Unfinished.", ""},
        // An optional reference: used when there, a warning when not.
        WarningCase{"OptionalPresent", kIds,
                    "<Node name='R'><Maybe to='b'/><Node id='b' name='B'/>"
                    "</Node>",
                    "R(maybe->B,B)", ""},
        WarningCase{"OptionalMissing", kIds,
                    "<Node name='R'>\n<Maybe to='x'/></Node>", "R(maybe)",
                    "string:2:16: warning: unknown-id: Unknown id. : id=x"},
        WarningCase{"OptionalOtherwise", kIds,
                    "<Node name='R'><Else to='x'/></Node>", "R(else-none)",
                    "string:1:30: warning: unknown-id: Unknown id. : id=x"},
        // `otherwise` asks for another id: placed where the reference that
        // runs is, and resolved in the same pass.
        WarningCase{"OtherwiseRefers", kIds,
                    "<Node name='R'><Else to='x' then='b'/><Node id='b' "
                    "name='B'/></Node>",
                    "R(else-none->B,B)",
                    "string:1:39: warning: unknown-id: Unknown id. : id=x"},
        WarningCase{"OtherwiseRefersToNone", kIds,
                    "<Node name='R'><Else to='x' then='y'/></Node>",
                    "error: string:1:39: unknown-id: Unknown id. : id=y",
                    "string:1:39: warning: unknown-id: Unknown id. : id=x"},
        WarningCase{"OptionalOfTheWrongType", kIds,
                    "<Node name='R'><Node id='b'/>\n<SpecialMaybe to='b'/>"
                    "</Node>",
                    "error: string:2:23: wrong-type: Wrong type. : id=b", ""},
        // A build that failed with errors of content once its document was
        // read lists the references' errors with them, in document order,
        // and calls no `use`.
        WarningCase{
            "ReferenceErrorsListed", kIds.withMaxErrors(10),
            "<Node><Ref to='x'/><Unknown/>\n<SpecialRef to='b'/>"
            "<Node id='b'/><Ref to='b'/><Maybe to='y'/></Node>",
            "error: string:1:20: unknown-id: Unknown id. : id=x | "
            "string:1:30: key-not-found: Key not found. : key=Unknown | "
            "string:2:21: wrong-type: Wrong type. : id=b",
            "string:2:63: warning: unknown-id: Unknown id. : id=y"},
        WarningCase{"ReferenceErrorsCapped", kIds.withMaxErrors(2),
                    "<Node><Unknown/><Ref to='x'/><Ref to='y'/></Node>",
                    "error: string:1:17: key-not-found: Key not found. : "
                    "key=Unknown | string:1:30: unknown-id: Unknown id. : id=x",
                    ""},
        WarningCase{
            "ReferenceErrorsOfADocumentNotRead", kIds.withMaxErrors(10),
            "<Node><Ref to='x'/><Unknown/>",
            "error: string:1:30: key-not-found: Key not found. : "
            "key=Unknown | string:1:30: parse-error: SAXParseException "
            ": input ended before all started tags were ended; last tag "
            "started is 'Node'",
            ""},
        // An unknown element passed over, when asked: the outermost one.
        WarningCase{"SkippedWarned", kSkipWarned,
                    "<Node name='R'>\n<Extra><Node/></Extra><Node/></Node>",
                    "R(Node)",
                    "string:2:8: warning: key-not-found: Key not found. : "
                    "key=Extra"},
        WarningCase{"SkippedQuietly",
                    FactoryOptions().withUnknown(UnknownElements::kSkip),
                    "<Node name='R'><Extra/></Node>", "R", ""},
        WarningCase{"FailedNotSkipped", kSkipWarned.withMaxErrors(10),
                    "<Node name='R'><Refuse/><Extra/></Node>",
                    "error: string:1:25: creator: Refused.",
                    "string:1:33: warning: key-not-found: Key not found. : "
                    "key=Extra"},
        WarningCase{"FallbackNullQuietly",
                    kSkipWarned.withUnknown(UnknownElements::kFallback),
                    "<Node name='R'><Extra/></Node>", "R", ""},
        WarningCase{"RefusedAsEver",
                    kSkipWarned.withUnknown(UnknownElements::kRefuse),
                    "<Node name='R'><Extra/></Node>",
                    "error: string:1:24: key-not-found: Key not found. : "
                    "key=Extra",
                    ""},
        WarningCase{"SkippedByNamespace",
                    kSkipWarned.withKeys(ElementKey::kNamespace),
                    "<Node xmlns:u='urn:u'><u:Extra/></Node>", "Node",
                    "string:1:33: warning: key-not-found: Key not found. : "
                    "key={urn:u}Extra"},
        // Warnings are no errors: maxErrors counts none of them.
        WarningCase{"NotCountedAsErrors", FactoryOptions().withMaxErrors(2),
                    "<Node><Warn say='a'/><Warn say='b'/><Refuse/></Node>",
                    "error: string:1:46: creator: Refused.",
                    "string:1:22: warning: creator: a | string:1:37: warning: "
                    "creator: b"},
        // The first ones raised are kept, the others counted.
        WarningCase{"Capped", FactoryOptions().withMaxWarnings(2),
                    "<Node><Warn say='a'/><Warn say='b'/><Warn say='c'/>"
                    "</Node>",
                    "Node(warn,warn,warn)",
                    "string:1:22: warning: creator: a | string:1:37: warning: "
                    "creator: b",
                    1},
        WarningCase{"NoneKept", FactoryOptions().withMaxWarnings(0),
                    "<Node><Warn say='a'/><Warn say='b'/></Node>",
                    "Node(warn,warn)", "", 2},
        // A reference's warning joins those of the elements around it.
        WarningCase{"InDocumentOrder", kIds,
                    "<Node><Warn say='a'/>\n<Maybe to='x'/>\n<Warn say='b'/>"
                    "</Node>",
                    "Node(warn,maybe,warn)",
                    "string:1:22: warning: creator: a | string:2:16: warning: "
                    "unknown-id: Unknown id. : id=x | string:3:16: warning: "
                    "creator: b"},
        // The factory's warn: where the parser stands.
        WarningCase{"FromHooks", FactoryOptions().withText(TextRuns::kNonBlank),
                    "<Node name='mute'>hush<Node name='odd'>\n</Node>ok</Node>",
                    "mute(odd)",
                    "string:1:40: warning: creator: Text dropped. | "
                    "string:2:8: warning: creator: Odd. | string:2:17: "
                    "warning: creator: Text dropped."},
        WarningCase{"FromAUse", kIds,
                    "<Node id='a'>\n<UseWarns to='a'/></Node>", "Node(uses)",
                    "string:2:19: warning: creator: Used."}),
    [](const auto& info) { return std::string(info.param.name); });

// The warnings stay with the factory until the next build starts, a failed
// build's too; a tree has its own.
TEST_F(WarningsTest, AreReadAfterTheBuild) {
  WarnFactory factory(kIds);
  EXPECT_TRUE(factory.warnings().empty());
  factory.createFromString("<Node><Warn say='a'/></Node>");
  EXPECT_EQ(listOf(factory.warnings()), "string:1:22: warning: creator: a");
  factory.createFromString("<Node/>");
  EXPECT_TRUE(factory.warnings().empty());
  EXPECT_TRUE(failureOf([&] {
    factory.createFromString("<Node><Warn say='b'/><Refuse/></Node>");
  }));
  EXPECT_EQ(listOf(factory.warnings()), "string:1:22: warning: creator: b");
  xmlfactory::Tree<Node> tree =
      factory.createTreeFromString("<Node><Maybe to='x'/></Node>", "t.xml");
  EXPECT_EQ(listOf(tree.warnings()),
            "t.xml:1:22: warning: unknown-id: Unknown id. : id=x");
  EXPECT_EQ(listOf(factory.warnings()), listOf(tree.warnings()));
  EXPECT_EQ(tree.warningsNotKept(), 0u);
}

// A build that a creator starts adds its warnings to the outer build's,
// placed in its own document and naming where it was started; a tree it
// builds lists its own.
TEST_F(WarningsTest, JoinTheOuterBuildFromABuildWithin) {
  WarnFactory factory(kIds);
  EXPECT_EQ(shapeOf(*factory.createFromString(
                "<Node><Warn say='a'/>\n<Inner/><Warn say='b'/></Node>",
                "outer.xml")),
            "Node(warn,in(warn),warn)");
  EXPECT_EQ(listOf(factory.warnings()),
            "outer.xml:1:22: warning: creator: a | inner.xml:2:21: warning: "
            "creator: Inner. from outer.xml:2:9 | outer.xml:2:24: warning: "
            "creator: b");
  factory.createFromString("<Node>\n<InnerTree/><Warn say='b'/></Node>",
                           "outer.xml");
  EXPECT_EQ(listOf(factory.innerWarnings),
            "inner.xml:2:21: warning: creator: Inner. from outer.xml:2:13");
  EXPECT_EQ(factory.warnings().size(), 2u);
}

// A tree built from a reference's use lists the warnings of its own build,
// while the outer build's are still being gathered.
TEST_F(WarningsTest, GoToATreeBuiltFromAUse) {
  WarnFactory factory(kIds);
  factory.createFromString(
      "<Node id='a'><UseTree to='a'/>\n<Maybe to='x'/><Warn say='w'/></Node>",
      "outer.xml");
  EXPECT_EQ(listOf(factory.innerWarnings),
            "inner.xml:2:21: warning: creator: Inner. from outer.xml:1:31");
  EXPECT_EQ(listOf(factory.warnings()),
            "inner.xml:2:21: warning: creator: Inner. from outer.xml:1:31 | "
            "outer.xml:2:16: warning: unknown-id: Unknown id. : id=x | "
            "outer.xml:2:31: warning: creator: w");
}

// A failed build checks its references, and hands no product to any of
// them.
TEST_F(WarningsTest, UseNoProductOfAFailedBuild) {
  WarnFactory factory(kIds.withMaxErrors(10));
  EXPECT_TRUE(failureOf([&] {
    factory.createFromString(
        "<Node><Node id='b'/><Ref to='b'/><Maybe to='b'/><Refuse/></Node>");
  }));
  EXPECT_EQ(factory.used, 0);
  factory.createFromString("<Node><Node id='b'/><Ref to='b'/></Node>");
  EXPECT_EQ(factory.used, 1);
}

// A warning outside a build is a mistake of the program.
TEST_F(WarningsTest, NeedABuild) {
  WarnFactory factory;
  try {
    factory.warnNow();
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "warn: no build under way");
  }
}

// Serves includes from memory, each named by its href.
class Memory : public xmlfactory::IncludeSource {
 public:
  explicit Memory(std::map<std::string, std::string> files)
      : files_(std::move(files)) {}
  xmlfactory::SourceDocument open(std::string_view,
                                  std::u16string_view href) override {
    const std::string name = xmlfactory::toUtf8(href);
    const std::string& text = files_.at(name);
    return {name, name,
            std::make_unique<xercesc::MemBufInputSource>(
                reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                name.c_str())};
  }

 private:
  std::map<std::string, std::string> files_;
};

// <Inc href/> holds the included root; <Ref to/>, <Maybe to/> (otherwise
// counted) and <Warn say/> as in the tests' other factories.
class OrderProbe : public IncludeFactory {
 public:
  OrderProbe(const FactoryOptions& options,
             std::map<std::string, std::string> files = {})
      : IncludeFactory(options) {
    setIncludeSource(std::make_unique<Memory>(std::move(files)));
    addCreator(u"Inc", [](const ElementOf<Node>& element) {
      auto node = std::make_unique<Node>(u"I");
      node->children.push_back(
          element.include(element.get<std::u16string>(u"href")).release());
      return node;
    });
    addCreator(u"Ref", [this](const ElementOf<Node>& element) {
      auto node = std::make_unique<Node>(u"ref");
      element.refer<Node>(element.get<std::u16string>(u"to"),
                          [this, self = node.get()](Node& target) {
                            ++used;
                            self->name += u"->" + target.name;
                          });
      return node;
    });
    addCreator(u"Maybe", [this](const ElementOf<Node>& element) {
      auto node = std::make_unique<Node>(u"maybe");
      element.referIfPresent<Node>(
          element.get<std::u16string>(u"to"),
          [this, self = node.get()](Node& target) {
            ++used;
            self->name += u"->" + target.name;
          },
          [this] { ++otherwise; });
      return node;
    });
    addCreator(u"Warn", [](const ElementOf<Node>& element) {
      element.warn(element.get<std::string>(u"say"));
      return std::make_unique<Node>(u"warn");
    });
  }
  int used = 0;
  int otherwise = 0;
};

// The tree `document` builds, or "error: " and its errors.
std::string outcomeOf(NodeFactory& factory, const char* document) {
  try {
    return shapeOf(*factory.createFromString(document, "main.xml"));
  } catch (const CreateError& error) {
    return "error: " + listOf(error.errors());
  }
}

// The warnings of each document stay in that document's order, whatever
// else was raised at the place that included it: two documents included by
// one element are not interleaved by line, and a reference's warning goes
// before the warnings of the elements after it in its own document.
TEST_F(WarningsTest, KeepEachIncludedDocumentInItsOwnOrder) {
  OrderProbe factory(
      FactoryOptions()
          .withIds(Ids::kIndex)
          .withDuplicateIds(DuplicateIds::kFirstWins),
      {{"a.xml", "<Node>\n<Warn say='a2'/>\n\n<Warn say='a4'/></Node>"},
       {"b.xml", "<Node>\n\n<Warn say='b3'/></Node>"},
       {"part.xml",
        "<Node>\n<Maybe to='none'/>\n<Warn say='In part.'/></Node>"}});
  factory.addCreator(u"Both", [](const ElementOf<Node>& element) {
    auto node = std::make_unique<Node>(u"B");
    node->children.push_back(element.include(u"a.xml").release());
    node->children.push_back(element.include(u"b.xml").release());
    return node;
  });
  struct Case {
    const char* document;
    const char* only;  // the warnings of this document alone
    const char* warnings;
  };
  const Case cases[] = {
      {"<Node><Both/></Node>", "",
       "a.xml:2:17: warning: creator: a2 from main.xml:1:14 | "
       "a.xml:4:17: warning: creator: a4 from main.xml:1:14 | "
       "b.xml:3:17: warning: creator: b3 from main.xml:1:14"},
      // The include's element has a duplicate id: its warning is placed
      // where the include is.
      {"<Node id='d'>\n<Inc href='part.xml' id='d'/></Node>", "part.xml",
       "part.xml:2:19: warning: unknown-id: Unknown id. : id=none from "
       "main.xml:2:30 | "
       "part.xml:3:23: warning: creator: In part. from main.xml:2:30"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.document);
    factory.createFromString(each.document, "main.xml");
    std::vector<CreateError> warnings;
    for (const CreateError& warning : factory.warnings()) {
      if (*each.only == 0 || warning.document() == each.only) {
        warnings.push_back(warning);
      }
    }
    EXPECT_EQ(listOf(warnings), each.warnings);
  }
}

// Once a reference has failed, the build is failing: no later reference's
// use or otherwise runs, though their errors are still listed.
TEST_F(WarningsTest, RunNoCallbackOnceAReferenceFailed) {
  struct Case {
    const char* document;
    const char* errors;
  };
  const Case cases[] = {
      {"<Node><Node id='b'/><Ref to='x'/><Ref to='b'/></Node>",
       "error: main.xml:1:34: unknown-id: Unknown id. : id=x"},
      {"<Node><Node id='b'/><Ref to='x'/><Maybe to='y'/></Node>",
       "error: main.xml:1:34: unknown-id: Unknown id. : id=x"},
      {"<Node><Ref to='x'/><Ref to='y'/><Node id='b'/><Maybe to='b'/></Node>",
       "error: main.xml:1:20: unknown-id: Unknown id. : id=x | main.xml:1:33: "
       "unknown-id: Unknown id. : id=y"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.document);
    OrderProbe factory(FactoryOptions().withIds(Ids::kIndex).withMaxErrors(10));
    EXPECT_EQ(outcomeOf(factory, each.document), each.errors);
    EXPECT_EQ(factory.used, 0);
    EXPECT_EQ(factory.otherwise, 0);
  }
}

}  // namespace
