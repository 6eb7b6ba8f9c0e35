// What the guide's "Declaring a vocabulary" promises beyond the tests of
// element_declaration_test.cpp: the order of the checks and where their
// errors go, where hints come from, the schema types of the readers, that
// naming a schema in a document changes no build, and what the written
// schemas take and refuse beside the factory.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xercesc/util/PlatformUtils.hpp>
#include <xmlfactory/relax_ng_writer.h>
#include <xmlfactory/xml_schema_writer.h>
#include <xmlfactory/xmlfactory.h>

#include "support/outcome.h"
#include "support/temp_dir.h"

// A type of the test's own whose reader says no schema type.
struct Plain {
  std::u16string text;
};

template <>
struct xmlfactory::ValueReader<Plain> {
  static std::optional<Plain> read(std::u16string_view text) {
    return Plain{std::u16string(text)};
  }
};

namespace {

using xmlfactory::CreateError;
using xmlfactory::Element;
using xmlfactory::ElementDeclaration;
using xmlfactory::ElementKey;
using xmlfactory::FactoryOptions;
using xmlfactory::TextRuns;

enum class Side { kLeft, kRight };

// A product that records its key, its text and its children.
struct Item {
  explicit Item(std::string itemName = "item") : name(std::move(itemName)) {}
  virtual ~Item() = default;
  std::string name;
  std::vector<std::unique_ptr<Item>> children;
};

// The product's shape: "name[text](child,child)".
std::string shapeOf(const Item& item) {
  std::string shape = item.name;
  if (item.children.empty()) return shape;
  shape += '(';
  for (const auto& child : item.children) {
    if (shape.back() != '(') shape += ',';
    shape += shapeOf(*child);
  }
  return shape + ')';
}

struct Pair : Item {
  Pair() : Item("pair") {}
  int a = 0;
  int b = 0;
};

class ItemFactory : public xmlfactory::FactoryUsingXml<Item> {
 public:
  using FactoryUsingXml::FactoryUsingXml;

  // Makes an item named `name` under `key`, counting the calls in `made`.
  void addCounted(std::u16string_view key, std::string name) {
    addCreator(key, [this, name](const Element&) {
      ++made;
      return std::make_unique<Item>(name);
    });
  }

  // What each processing instruction brought: its target, and whether it
  // stood in an element.
  std::vector<std::string> instructions;
  std::vector<std::string> texts;
  int made = 0;

 protected:
  void addChild(Item* parent, std::unique_ptr<Item> child) override {
    parent->children.push_back(std::move(child));
  }
  void addText(Item* item, std::u16string_view text) override {
    texts.push_back(item->name + ":" + xmlfactory::toUtf8(text));
  }
  void processingInstruction(Item* item, std::u16string_view target,
                             std::u16string_view) override {
    instructions.push_back(xmlfactory::toUtf8(target) +
                           (item != nullptr ? " in " + item->name : ""));
  }
};

// The factory of the checks: Pair (a and b, required ints, in that order;
// no child, no text), Holder (takes note, made by a creator of its own,
// counted), note and notes, Counted (counted), Pick (undeclared, reads
// `side` of a list of names and allows only it), and the keys boat, bolt,
// boot and bout, all close to "bot".
class CheckFactory : public ItemFactory {
 public:
  explicit CheckFactory(const FactoryOptions& options = FactoryOptions())
      : ItemFactory(options) {
    declare(ElementDeclaration<Pair>(u"Pair")
                .required(u"a", &Pair::a)
                .required(u"b", &Pair::b));
    declare(
        ElementDeclaration<>(u"Holder").required<int>(u"n").children({u"note"}),
        [this](const Element&) {
          ++held;
          return std::make_unique<Item>("holder");
        });
    for (const char16_t* key :
         {u"note", u"notes", u"boat", u"bolt", u"boot", u"bout"}) {
      addCounted(key, xmlfactory::toUtf8(key));
    }
    addCounted(u"Counted", "counted");
    addCreator(u"Pick",
               [](const Element& element) {
                 element.get<Side>(u"side", {{u"left", Side::kLeft},
                                             {u"right", Side::kRight}});
                 return std::make_unique<Item>("pick");
               },
               {u"side"});
  }

  int held = 0;
};

class ElementDeclarationGuideTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
  static void TearDownTestSuite() { xercesc::XMLPlatformUtils::Terminate(); }
};

// An unknown attribute comes before a missing or bad one, and declared
// attributes are checked in the order declared; a refused child's creator
// never runs, nor does a creator of your own for an element that fails;
// text is refused where the parser stands; hints come from every source
// the guide names, at most three names.
TEST_F(ElementDeclarationGuideTest, ChecksInOrderAndHintsAsTheGuideSays) {
  struct Case {
    const char* document;
    const char* expected;
    int made;  // by the counted creators
    int held;  // by Holder's creator
  };
  const Case cases[] = {
      {"<Pair a='x' c='1'/>",
       "doc:1:20: unknown-attribute: Unknown attribute. : element=Pair "
       "attribute=c value=1",
       0, 0},
      {"<Pair b='y'/>",
       "doc:1:14: missing-attribute: Missing attribute. : element=Pair "
       "attribute=a",
       0, 0},
      {"<Pair b='y' a='x'/>",
       "doc:1:20: bad-value: Bad value. : element=Pair attribute=a value=x", 0,
       0},
      {"<Holder/>",
       "doc:1:10: missing-attribute: Missing attribute. : element=Holder "
       "attribute=n",
       0, 0},
      {"<Pair a='1' b='2'><Counted/></Pair>",
       "doc:1:29: child-not-allowed: Child not allowed. : element=Pair "
       "child=Counted",
       0, 0},
      {"<Pair a='1' b='2'>\n  some words</Pair>",
       "doc:2:13: text-not-allowed: Text not allowed. : element=Pair", 0, 0},
      {"<Pair a='1' b='2'>ab &amp; cd</Pair>",
       "doc:1:23: text-not-allowed: Text not allowed. : element=Pair", 0, 0},
      {"<Holder n='1'><note>text<Pair a='1' b='2'/></note></Holder>",
       "holder(note(pair))", 1, 1},
      {"<Holder n='1'><notes/></Holder>",
       "doc:1:23: child-not-allowed: Child not allowed. : element=Holder "
       "child=notes; did you mean 'note'?",
       0, 1},
      {"<Piar/>",
       "doc:1:8: key-not-found: Key not found. : key=Piar; did you mean "
       "'Pair'?",
       0, 0},
      {"<bot/>",
       "doc:1:7: key-not-found: Key not found. : key=bot; did you mean "
       "'boat', 'bolt' or 'boot'?",
       0, 0},
      {"<Pick side='lfet'/>",
       "doc:1:20: bad-value: Bad value. : element=Pick attribute=side "
       "value=lfet; did you mean 'left'?",
       0, 0},
      {"<Pick side='left' sied='x'/>",
       "doc:1:29: unknown-attribute: Unknown attribute. : element=Pick "
       "attribute=sied value=x; did you mean 'side'?",
       0, 0},
      {"<Holder n='1' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'"
       " xsi:noNamespaceSchemaLocation='s.xsd'><note/></Holder>",
       "holder(note)", 1, 1},
  };
  for (const Case& c : cases) {
    CheckFactory factory;
    EXPECT_EQ(outcome(factory, c.document), c.expected) << c.document;
    EXPECT_EQ(factory.made, c.made) << c.document;
    EXPECT_EQ(factory.held, c.held) << c.document;
  }
}

// The errors of a declared element's content name it by its key, as the
// factory forms it; those of its attributes, as the document wrote it.
TEST_F(ElementDeclarationGuideTest, NamesContentErrorsByKey) {
  ItemFactory factory(
      FactoryOptions().withKeys(ElementKey::kNamespace).withMaxErrors(5));
  factory.declare(ElementDeclaration<Pair>(u"{urn:p}Pair")
                      .required(u"a", &Pair::a)
                      .optional(u"b", &Pair::b, u"0"));
  EXPECT_EQ(
      outcome(factory,
              "<p:Pair xmlns:p='urn:p' a='1'>t<p:Pair a='x'/></p:Pair>"),
      "doc:1:32: text-not-allowed: Text not allowed. : element={urn:p}Pair | "
      "doc:1:47: child-not-allowed: Child not allowed. : element={urn:p}Pair "
      "child={urn:p}Pair");
  EXPECT_EQ(outcome(factory, "<p:Pair xmlns:p='urn:p' a='x'/>"),
            "doc:1:32: bad-value: Bad value. : element=p:Pair attribute=a "
            "value=x");
}

// Each reader gives the schema type the guide's table says.
TEST_F(ElementDeclarationGuideTest, GivesEachTypeItsSchemaType) {
  const ElementDeclaration<> declaration =
      ElementDeclaration<>(u"T")
          .required<std::string>(u"string")
          .required<std::u16string>(u"u16string")
          .required<bool>(u"bool")
          .required<std::uint8_t>(u"uint8")
          .required<long long>(u"longlong")
          .required<float>(u"float")
          .required<double>(u"double")
          .required<xmlfactory::Finite<double>>(u"finite")
          .required<Side>(u"side",
                          {{u"left", Side::kLeft}, {u"right", Side::kRight}})
          .required<Plain>(u"plain");
  const char* const expected[] = {
      "string",
      "string",
      "boolean",
      "integer 0..255 pattern",
      "integer -9223372036854775808..9223372036854775807",
      ("float -3.4028235677973362E38..3.4028235677973362E38 INF +INF -INF "
       "NaN longest 800"),
      ("double -1.7976931348623157E308..1.7976931348623157E308 INF +INF "
       "-INF NaN longest 800"),
      ("double -1.7976931348623157E308..1.7976931348623157E308 pattern "
       "longest 800"),
      "token {left,right}",
      "string",
  };
  const auto& attributes = declaration.description().attributes;
  ASSERT_EQ(attributes.size(), std::size(expected));
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    const xmlfactory::SchemaType& type = attributes[i].type;
    std::string said = type.base;
    if (!type.minInclusive.empty() || !type.maxInclusive.empty()) {
      said += " " + type.minInclusive + ".." + type.maxInclusive;
    }
    if (!type.pattern.empty()) said += " pattern";
    for (std::size_t j = 0; j < type.enumeration.size(); ++j) {
      said += (j == 0 ? " {" : ",") + type.enumeration[j];
    }
    if (!type.enumeration.empty()) said += "}";
    for (const std::string& also : type.alsoAllowed) said += " " + also;
    if (type.longestNumber != 0) {
      said += " longest " + std::to_string(type.longestNumber);
    }
    EXPECT_EQ(said, expected[i]) << xmlfactory::toUtf8(attributes[i].name);
  }
  // The pattern of a finite number leaves out what is not finite.
  const std::string pattern = attributes[7].type.pattern;
  EXPECT_EQ(pattern.find("INF"), std::string::npos);
  EXPECT_EQ(pattern.find("NaN"), std::string::npos);
}

// A document that names its schema, by an xml-model processing instruction
// or by xsi: attributes, builds exactly as it does without.
TEST_F(ElementDeclarationGuideTest, BuildsADocumentThatNamesItsSchema) {
  const std::string body = "<Holder n='1'>\n  <note/>\n</Holder>";
  const std::string model =
      "<?xml-model href='scene.rng' type='application/xml'"
      " schematypens='http://relaxng.org/ns/structure/1.0'?>\n";
  const std::string xsi =
      " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'"
      " xsi:noNamespaceSchemaLocation='scene.xsd'"
      " xsi:schemaLocation='urn:example:scene scene.xsd'";
  const std::string documents[] = {
      body,
      "<?xml version='1.0'?>\n" + model + body,
      model + "<Holder n='1'" + xsi + ">\n  <note/>\n</Holder>",
  };
  std::vector<std::string> outcomes;
  for (const std::string& document : documents) {
    CheckFactory factory(FactoryOptions().withText(TextRuns::kAll));
    std::string said = outcome(factory, document);
    for (const std::string& text : factory.texts) said += " [" + text + "]";
    for (const std::string& target : factory.instructions) {
      said += " <" + target + ">";
    }
    outcomes.push_back(said);
  }
  const std::string plain = "holder(note) [holder:\n  ] [holder:\n]";
  EXPECT_EQ(outcomes[0], plain);
  EXPECT_EQ(outcomes[1], plain + " <xml-model>");
  EXPECT_EQ(outcomes[2], plain + " <xml-model>");
}

// Runs `command`, and returns what it wrote, its standard error included.
std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  return output;
}

// xmllint's verdict on the file `document` of `dir`: "valid", or "refused".
std::string verdict(const TempDir& dir, const std::string& schema,
                    const std::string& document) {
  const std::string output =
      run("cd '" + dir.path().string() + "' && xmllint --nonet --noout " +
          schema + " " + document);
  if (output.find(document + " validates") != std::string::npos) {
    return "valid";
  }
  if (output.find(document + " fails to validate") != std::string::npos) {
    return "refused";
  }
  return "no verdict: " + output;
}

struct Scene : Item {
  Scene() : Item("scene") {}
};

// The factory of the schemas, with namespace keys: scene (takes scene,
// circle, and ext through a group; ghost and phantom have no creator), circle
// (r required; o:level and its own s:own, ints; an id; made by a creator of its
// own that wants a positive radius) and ext, undeclared. Elements in no
// namespace are taken as in urn:s, unknown ones are passed over, ids are
// indexed, and nesting stops at 3.
class SchemaFactory : public ItemFactory {
 public:
  SchemaFactory()
      : ItemFactory(FactoryOptions()
                        .withKeys(ElementKey::kNamespace)
                        .withDefaultNamespace(u"urn:s")
                        .withUnknown(xmlfactory::UnknownElements::kSkip)
                        .withIds(xmlfactory::Ids::kIndex)
                        .withMaxDepth(3)) {
    declare(ElementDeclaration<Scene>(u"{urn:s}scene")
                .children({u"{urn:s}scene", u"{urn:s}circle", u"{urn:s}ghost"})
                .children(xmlfactory::KeyGroup{
                    u"open", {u"{urn:s}ext", u"{urn:s}phantom"}, ""}));
    declare(ElementDeclaration<>(u"{urn:s}circle")
                .required<int>(u"r")
                .optional<int>(u"{urn:o}level", u"0")
                .optional<int>(u"{urn:s}own", u"0")
                .optional<std::u16string>(u"id", u""),
            [](const Element& element) {
              if (element.get<int>(u"r") <= 0) {
                throw CreateError("A radius must be positive.");
              }
              return std::make_unique<Item>("circle");
            });
    addCreator(u"{urn:s}ext",
               [](const Element&) { return std::make_unique<Item>("ext"); });
  }
};

// The written schemas take and refuse as the guide says, beside the
// factory: they agree on what a declaration says, and part where the
// factory goes beyond it.
TEST_F(ElementDeclarationGuideTest, SchemasTakeWhatTheGuideSays) {
  struct Case {
    const char* document;
    const char* factory;
    const char* relaxNg;
    const char* xmlSchema;
  };
  const Case cases[] = {
      // Named schemas, any root, whitespace, an open element.
      {"<?xml-model href='s.rng' type='application/xml'"
       " schematypens='http://relaxng.org/ns/structure/1.0'?>\n"
       "<scene xmlns='urn:s'"
       " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'"
       " xsi:schemaLocation='urn:s schema.xsd'><circle r='1'/></scene>",
       "scene(circle)", "valid", "valid"},
      {"<circle xmlns='urn:s' r='1'/>", "circle", "valid", "valid"},
      {"<scene xmlns='urn:s'>\n  <circle r='1'>\n  </circle>\n</scene>",
       "scene(circle)", "valid", "valid"},
      {"<scene xmlns='urn:s'><ext/><circle r='1'/><ext/><ext/></scene>",
       "scene(ext,circle,ext,ext)", "valid", "valid"},
      {"<ext xmlns='urn:s' any='1'>text<circle r='1'/></ext>", "ext(circle)",
       "valid", "valid"},
      // A declaration's refusals.
      {"<circle xmlns='urn:s' r='x'/>",
       "doc:1:30: bad-value: Bad value. : element=circle attribute=r value=x",
       "refused", "refused"},
      {"<circle xmlns='urn:s' r='1'>t</circle>",
       "doc:1:30: text-not-allowed: Text not allowed. : element={urn:s}circle",
       "refused", "refused"},
      // What the factory does beyond the declarations.
      {"<scene xmlns='urn:s'><blink/></scene>", "scene", "refused", "refused"},
      {"<scene><circle r='1'/></scene>", "scene(circle)", "refused", "refused"},
      {"<circle xmlns='urn:s' r='0'/>",
       "doc:1:30: creator: A radius must be positive.", "valid", "valid"},
      {"<scene xmlns='urn:s'><circle r='1' id='a'/><circle r='1' id='a'/>"
       "</scene>",
       "doc:1:66: duplicate-id: Duplicate id. : id=a first=doc:1:44", "valid",
       "valid"},
      {"<scene xmlns='urn:s'><scene><scene><scene/></scene></scene></scene>",
       "doc:1:44: nesting-too-deep: Nesting too deep. : limit=3", "valid",
       "valid"},
      // Attributes in a namespace, and one written with the element's
      // prefix.
      {"<circle xmlns='urn:s' xmlns:o='urn:o' r='1' o:level='x'/>",
       "doc:1:58: bad-value: Bad value. : element=circle attribute=o:level "
       "value=x",
       "refused", "valid"},
      {"<circle xmlns='urn:s' xmlns:s='urn:s' r='1' s:own='2'/>", "circle",
       "valid", "valid"},
      {"<s:circle xmlns:s='urn:s' s:r='1'/>", "circle", "valid", "valid"},
  };
  SchemaFactory factory;
  TempDir dir;
  dir.write("s.rng", xmlfactory::writeRelaxNg(factory.vocabulary()));
  const std::vector<xmlfactory::SchemaFile> files =
      xmlfactory::writeXmlSchemas(factory.vocabulary());
  ASSERT_EQ(files.size(), 1u);
  dir.write(files[0].fileName, files[0].text);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.document);
    const std::string name = "d" + std::to_string(i) + ".xml";
    dir.write(name, c.document);
    EXPECT_EQ(outcome(factory, c.document), c.factory);
    EXPECT_EQ(verdict(dir, "--relaxng s.rng", name), c.relaxNg);
    EXPECT_EQ(verdict(dir, "--schema " + files[0].fileName, name), c.xmlSchema);
  }
  // A key that no element has is left out of both.
  const std::string relaxNg = xmlfactory::writeRelaxNg(factory.vocabulary());
  for (const char* ghost : {"ghost", "phantom"}) {
    EXPECT_EQ(files[0].text.find(ghost), std::string::npos) << ghost;
    EXPECT_EQ(relaxNg.find(ghost), std::string::npos) << ghost;
  }
}

// A key that no schema can name is refused by both writers.
TEST_F(ElementDeclarationGuideTest, WritersRefuseKeysNoSchemaCanName) {
  struct Case {
    ElementKey keys;
    std::u16string_view key;
    const char* refusal;
  };
  const Case cases[] = {
      {ElementKey::kQualifiedName, u"s:circle",
       ": key 's:circle' has a prefix; declare namespaced elements with "
       "namespace keys"},
      {ElementKey::kQualifiedName, u"two words",
       ": key 'two words' is no element name"},
      {ElementKey::kNamespace, u"{urn:s}1st",
       ": key '{urn:s}1st' is no element name"},
  };
  for (const Case& c : cases) {
    ItemFactory factory(FactoryOptions().withKeys(c.keys));
    factory.declare(ElementDeclaration<Item>(c.key));
    const std::pair<const char*, std::function<void()>> writers[] = {
        {"writeRelaxNg",
         [&factory] { xmlfactory::writeRelaxNg(factory.vocabulary()); }},
        {"writeXmlSchemas",
         [&factory] { xmlfactory::writeXmlSchemas(factory.vocabulary()); }},
    };
    for (const auto& [writer, write] : writers) {
      try {
        write();
        ADD_FAILURE() << writer << " wrote " << xmlfactory::toUtf8(c.key);
      } catch (const std::invalid_argument& error) {
        EXPECT_EQ(error.what(), std::string(writer) + c.refusal);
      }
    }
  }
}

// The bytes of the file `path`.
std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The guide's excerpt of the scene's reference page is the page's own.
TEST_F(ElementDeclarationGuideTest, QuotesTheSceneReferenceAsItIs) {
  const std::string guide = contentOf(SOURCE_DIR "/docs/guide.md");
  const std::string page = contentOf(SOURCE_DIR "/docs/scene-reference.md");
  const std::size_t start = guide.find("```markdown\n");
  ASSERT_NE(start, std::string::npos);
  const std::size_t from = start + std::string("```markdown\n").size();
  const std::size_t end = guide.find("```\n", from);
  ASSERT_NE(end, std::string::npos);
  const std::string excerpt = guide.substr(from, end - from);
  EXPECT_NE(excerpt.find("## `"), std::string::npos);
  EXPECT_NE(page.find(excerpt), std::string::npos) << excerpt;
}

// The names of the form xmlfactoryName_ in `text`, each once.
std::set<std::string> privateNamesIn(const std::string& text) {
  std::set<std::string> names;
  const std::string prefix = "xmlfactory";
  for (std::size_t at = text.find(prefix); at != std::string::npos;
       at = text.find(prefix, at + 1)) {
    std::size_t end = at + prefix.size();
    if (end >= text.size() ||
        !std::isupper(static_cast<unsigned char>(text[end]))) {
      continue;
    }
    while (end < text.size() &&
           std::isalnum(static_cast<unsigned char>(text[end]))) {
      ++end;
    }
    if (end < text.size() && text[end] == '_') {
      names.insert(text.substr(at, end + 1 - at));
    }
  }
  return names;
}

// The guide names every private name of the factory, and no other.
TEST_F(ElementDeclarationGuideTest, NamesEveryPrivateNameOfTheFactory) {
  const std::string guide = contentOf(SOURCE_DIR "/docs/guide.md");
  const std::string header =
      contentOf(SOURCE_DIR "/include/xmlfactory/factory_using_xml.h");
  const std::set<std::string> inHeader = privateNamesIn(header);
  EXPECT_FALSE(inHeader.empty());
  EXPECT_EQ(privateNamesIn(guide), inHeader);
}

}  // namespace
