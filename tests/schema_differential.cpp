// Holds the factory's verdict on documents generated from its vocabulary
// against the schemas written from that vocabulary: Xerces-C validating
// with the XML Schema, and xmllint with the RELAX NG grammar. Each must
// accept what the factory builds and refuse what its declarations refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xmlfactory/relax_ng_writer.h>
#include <xmlfactory/xml_schema_writer.h>
#include <xmlfactory/xmlfactory.h>

#include "scene/scene.h"
#include "support/schema_corpus.h"
#include "support/temp_dir.h"
#include "support/xsd_validator.h"

namespace {

using xmlfactory::ElementDeclaration;
using xmlfactory::ElementKey;
using xmlfactory::Finite;

// The product of the test vocabulary.
struct Thing {
  virtual ~Thing() = default;
  std::vector<std::unique_ptr<Thing>> children;
};

enum class Align { kLeft, kCenter, kRight };

const xmlfactory::Names<Align> kAligns{{u"left", Align::kLeft},
                                       {u"center", Align::kCenter},
                                       {u"right", Align::kRight}};

// A colour written "#rrggbb": a type whose reader says its schema type.
struct Color {
  std::u16string text;
};

// Any text: a type whose reader says no schema type.
struct Label {
  std::u16string text;
};

}  // namespace

template <>
struct xmlfactory::ValueReader<Color> {
  static std::optional<Color> read(std::u16string_view text) {
    text = detail::trimmed(text);
    if (text.size() != 7 || text.front() != u'#') return std::nullopt;
    for (const char16_t c : text.substr(1)) {
      if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
            (c >= u'A' && c <= u'F'))) {
        return std::nullopt;
      }
    }
    return Color{std::u16string(text)};
  }
  static SchemaType schemaType() {
    SchemaType type;
    type.base = "token";
    type.pattern = "#[0-9a-fA-F]{6}";
    return type;
  }
};

template <>
struct xmlfactory::ValueReader<Label> {
  static std::optional<Label> read(std::u16string_view text) {
    return Label{std::u16string(text)};
  }
};

namespace {

// Every type, each bound to a member (or a setter).
struct Values : Thing {
  std::string s;
  std::u16string u;
  bool flag = false;
  int i = 0;
  unsigned n = 0;
  std::int8_t small = 0;
  std::uint8_t byte = 0;
  long long big = 0;
  std::uint64_t huge = 0;
  double d = 0;
  float f = 0;
  Finite<double> fin;
  Align align{};
  Color color;
  Label label;
  void setN(unsigned value) { n = value; }
};

struct Circle : Thing {
  Finite<double> r;
  std::string fill;
  Align align{};
  std::string ref;
};

class ThingFactory : public xmlfactory::FactoryUsingXml<Thing> {
 public:
  using FactoryUsingXml::FactoryUsingXml;

 protected:
  void addChild(Thing* parent, std::unique_ptr<Thing> child) override {
    parent->children.push_back(std::move(child));
  }
};

// Declares the test vocabulary: its elements in two namespaces (and an
// open one in none) when the factory keys them by namespace, in none
// otherwise.
void declareTestVocabulary(ThingFactory& factory) {
  const bool byNamespace = factory.options().keys == ElementKey::kNamespace;
  const auto a = [byNamespace](std::u16string_view local) {
    return (byNamespace ? u"{urn:test:a}" : u"") + std::u16string(local);
  };
  const auto b = [byNamespace](std::u16string_view local) {
    return (byNamespace ? u"{urn:test:b}" : u"") + std::u16string(local);
  };
  const auto make = [](const xmlfactory::ElementOf<Thing>&) {
    return std::make_unique<Thing>();
  };
  // An element in the XML namespace, which only the prefix xml names; under
  // qualified names, no element has its key.
  const std::u16string xmlNote = u"{http://www.w3.org/XML/1998/namespace}note";
  const xmlfactory::KeyGroup shapes{
      u"shape", {a(u"circle"), a(u"group"), b(u"note")}, "Any shape."};
  factory.declare(ElementDeclaration<Thing>(a(u"scene"), "A scene.")
                      .children(shapes)
                      .children({a(u"values"), b(u"options"), b(u"bag"),
                                 u"open", xmlNote}));
  factory.declare(ElementDeclaration<Thing>(a(u"group"), "Shapes and text.")
                      .children(shapes)
                      .text());
  factory.declare(ElementDeclaration<Circle>(a(u"circle"), "A circle.")
                      .required(u"r", &Circle::r, "The radius.")
                      .optional(u"fill", &Circle::fill, u"black")
                      .optional(u"align", &Circle::align, kAligns, u"left")
                      .optional(u"{urn:test:b}ref", &Circle::ref, u""));
  factory.declare(ElementDeclaration<>(b(u"note"), "A note.")
                      .required<int>(u"level")
                      .optional<std::string>(u"xml:id", u"")
                      .text(),
                  make);
  factory.declare(ElementDeclaration<Values>(a(u"values"), "Every type.")
                      .required(u"s", &Values::s)
                      .optional(u"u", &Values::u, u"x")
                      .required(u"flag", &Values::flag)
                      .required(u"i", &Values::i)
                      .optional(u"n", &Values::setN, u"7")
                      .required(u"small", &Values::small)
                      .required(u"byte", &Values::byte)
                      .required(u"big", &Values::big)
                      .required(u"huge", &Values::huge)
                      .required(u"d", &Values::d)
                      .required(u"f", &Values::f)
                      .required(u"fin", &Values::fin)
                      .required(u"align", &Values::align, kAligns)
                      .required(u"color", &Values::color)
                      .required(u"label", &Values::label));
  factory.declare(ElementDeclaration<>(b(u"options"), "Every type, optional.")
                      .optional<std::string>(u"s", u"")
                      .optional<std::u16string>(u"u", u"u")
                      .optional<bool>(u"flag", u"false")
                      .optional<int>(u"i", u"-1")
                      .optional<unsigned>(u"n", u"0")
                      .optional<std::int8_t>(u"small", u"-128")
                      .optional<std::uint8_t>(u"byte", u"255")
                      .optional<long long>(u"big", u"0")
                      .optional<std::uint64_t>(u"huge", u"18446744073709551615")
                      .optional<double>(u"d", u"+INF")
                      .optional<float>(u"f", u"-INF")
                      .optional<Finite<double>>(u"fin", u"0.5")
                      .optional<Align>(u"align", kAligns, u"right")
                      .optional<Color>(u"color", u"#000000")
                      .optional<Label>(u"label", u"none"),
                  make);
  factory.declare(ElementDeclaration<Thing>(b(u"bag"), "Anything.").anyChild());
  if (byNamespace) {
    factory.declare(ElementDeclaration<>(xmlNote, "A note of XML's.")
                        .required<float>(u"level")
                        .children({a(u"circle")})
                        .text(),
                    make);
  }
  factory.addCreator(u"open", make);
}

// The values of the patterns of the test vocabulary's types.
const schema_corpus::PatternSamples kTestPatterns{
    {xmlfactory::ValueReader<Finite<double>>::schemaType().pattern,
     {{"1.5", " -2e3 ", ".5", "5.", "+0", "1e-400",
       "-00.1" + std::string(796, '0') + "1"},
      {"INF", "-INF", "+INF", "NaN", "abc", "", "1e400",
       "1." + std::string(798, '0') + "1"}}},
    {"#[0-9a-fA-F]{6}",
     {{"#a0B1c2", " #FFFFFF "}, {"red", "#12345", "", "#1234567"}}},
};

// Whether an error of `kind` is one of what a vocabulary's program checks
// beyond its declarations (in a creator or a hook, the ids it refers to),
// which no schema states.
bool beyondDeclarations(xmlfactory::CreateError::Kind kind) {
  using Kind = xmlfactory::CreateError::Kind;
  return kind == Kind::kCreator || kind == Kind::kUnknownId ||
         kind == Kind::kDuplicateId || kind == Kind::kWrongType;
}

// The factory's verdict on `text`: empty when it accepts it, else the
// first of its errors that its declarations state. Each verdict below is
// empty for a document accepted, else why it is refused.
template <class Factory>
std::string factoryVerdict(Factory& factory, const std::string& text) {
  try {
    factory.createFromString(text);
  } catch (const xmlfactory::CreateError& failure) {
    for (const xmlfactory::CreateError& error : failure.errors()) {
      if (!beyondDeclarations(error.kind())) return error.what();
    }
  }
  return "";
}

// Xerces-C's verdicts on `files`, from the XML Schemas written for
// `vocabulary` into `dir`; what their loading says goes into `schemaErrors`.
std::vector<std::string> xsdVerdicts(const xmlfactory::Vocabulary& vocabulary,
                                     const TempDir& dir,
                                     const std::vector<std::string>& files,
                                     std::vector<std::string>& schemaErrors) {
  std::vector<std::string> schemas;
  for (const xmlfactory::SchemaFile& file :
       xmlfactory::writeXmlSchemas(vocabulary)) {
    dir.write(file.fileName, file.text);
    schemas.push_back(file.fileName);
  }
  XsdValidator validator(dir.path(), schemas);
  schemaErrors = validator.schemaErrors();
  std::vector<std::string> verdicts;
  for (const std::string& file : files) {
    verdicts.push_back(validator.check((dir.path() / file).string()));
  }
  return verdicts;
}

// xmllint's verdicts on `files`, from the RELAX NG grammar written for
// `vocabulary` into `dir`, all checked in one run.
std::vector<std::string> rngVerdicts(const xmlfactory::Vocabulary& vocabulary,
                                     const TempDir& dir,
                                     const std::vector<std::string>& files) {
  dir.write("grammar.rng", xmlfactory::writeRelaxNg(vocabulary));
  std::string command = "cd '" + dir.path().string() +
                        "' && xmllint --nonet --noout --relaxng grammar.rng";
  for (const std::string& file : files) command += " " + file;
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return std::vector<std::string>(files.size(), "popen");
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  std::map<std::string, std::string> said;
  std::map<std::string, bool> valid;
  std::size_t start = 0;
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = output.substr(start, end - start);
    const std::string file = line.substr(0, line.find_first_of(": "));
    if (line == file + " validates") {
      valid[file] = true;
    } else if (line == file + " fails to validate") {
      valid[file] = false;
    } else if (said[file].empty()) {
      said[file] = line;
    }
  }
  std::vector<std::string> verdicts;
  std::size_t missing = 0;
  for (const std::string& file : files) {
    const auto found = valid.find(file);
    missing += found == valid.end();
    verdicts.push_back(
        found != valid.end() && found->second ? "" : "refused: " + said[file]);
  }
  if (missing > 0) {
    ADD_FAILURE() << "xmllint gave no verdict on " << missing << " documents:\n"
                  << output.substr(0, 2000);
  }
  return verdicts;
}

std::string verdict(const std::string& refusal) {
  return refusal.empty() ? "accepts" : "refuses (" + refusal + ")";
}

class SchemaDifferential : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
  static void TearDownTestSuite() { xercesc::XMLPlatformUtils::Terminate(); }

  // Holds the verdicts of the factory, Xerces-C and xmllint on the corpus
  // of `factory`'s vocabulary against one another.
  template <class Factory>
  void expectAgreement(Factory& factory,
                       const schema_corpus::PatternSamples& patterns) {
    const xmlfactory::Vocabulary& vocabulary = factory.vocabulary();
    const std::vector<schema_corpus::Document> corpus =
        schema_corpus::Generator(vocabulary, patterns).documents();
    std::vector<std::string> files;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
      files.push_back("d" + std::to_string(1000 + i) + ".xml");
      dir.write(files.back(), corpus[i].text);
    }
    std::vector<std::string> schemaErrors;
    const std::vector<std::string> xsd =
        xsdVerdicts(vocabulary, dir, files, schemaErrors);
    for (const std::string& error : schemaErrors) {
      ADD_FAILURE() << "XML Schema: " << error;
    }
    const std::vector<std::string> rng = rngVerdicts(vocabulary, dir, files);
    std::size_t accepted = 0, intended = 0, xsdAgrees = 0, rngAgrees = 0;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
      const schema_corpus::Document& document = corpus[i];
      const std::string factorySays = factoryVerdict(factory, document.text);
      const bool accepts = factorySays.empty();
      accepted += accepts;
      intended += accepts == document.valid;
      xsdAgrees += accepts == xsd[i].empty();
      rngAgrees += accepts == rng[i].empty();
      if (accepts != xsd[i].empty() || accepts != rng[i].empty()) {
        ADD_FAILURE() << files[i] << " " << document.name << " ("
                      << (document.valid ? "valid" : "a fault")
                      << " by the vocabulary)\n"
                      << document.text << "factory: " << verdict(factorySays)
                      << "\nXML Schema: " << verdict(xsd[i])
                      << "\nRELAX NG: " << verdict(rng[i]);
      }
    }
    std::cout << corpus.size() << " documents, " << accepted
              << " accepted by the factory (" << intended
              << " as the vocabulary says); XML Schema agrees on " << xsdAgrees
              << ", RELAX NG on " << rngAgrees << "\n";
  }

  TempDir dir;
};

// Serves every include as an empty group, so that an Include element of a
// scene builds whatever file it names.
class EmptyGroups : public xmlfactory::IncludeSource {
 public:
  xmlfactory::SourceDocument open(std::string_view,
                                  std::u16string_view href) override {
    static constexpr std::string_view kGroup =
        "<Group xmlns=\"urn:example:scene\"/>";
    return {"group " + xmlfactory::toUtf8(href), "group",
            std::make_unique<xercesc::MemBufInputSource>(
                reinterpret_cast<const XMLByte*>(kGroup.data()), kGroup.size(),
                "group")};
  }
};

TEST_F(SchemaDifferential, TestVocabularyByQualifiedName) {
  ThingFactory factory;
  declareTestVocabulary(factory);
  expectAgreement(factory, kTestPatterns);
}

TEST_F(SchemaDifferential, TestVocabularyByNamespace) {
  ThingFactory factory(
      xmlfactory::FactoryOptions().withKeys(ElementKey::kNamespace));
  declareTestVocabulary(factory);
  expectAgreement(factory, kTestPatterns);
}

TEST_F(SchemaDifferential, SceneVocabulary) {
  scene::SceneFactory factory;
  factory.setIncludeSource(std::make_unique<EmptyGroups>());
  expectAgreement(factory, {});
}

}  // namespace
