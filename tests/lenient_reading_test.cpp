// Documents as they were written: an external DTD named and never read,
// elements that lack their namespace, and internal entities under a limit.
// Each option is off by default, and each is tested against the others.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xmlfactory/factory_using_xml.h>

#include "support/listener.h"
#include "support/nodes.h"
#include "support/xerces_test.h"

namespace {

using xmlfactory::CreateError;
using xmlfactory::ElementKey;
using xmlfactory::ElementOf;
using xmlfactory::Entities;
using xmlfactory::ExternalDtd;
using xmlfactory::FactoryOptions;
using xmlfactory::UnknownElements;
using Kind = CreateError::Kind;

struct Case {
  const char* name;
  std::string document;
  std::string outcome;  // the root's name, or the error's message
  std::string where;    // "line:column" of the error, or ""
};

class LenientReadingTest : public XercesTest {
 protected:
  // Builds each case with `factory` from a file and from memory, and
  // checks its outcome.
  void check(NodeFactory& factory, const std::vector<Case>& cases) {
    for (Source source : {Source::kFile, Source::kMemory}) {
      for (const Case& each : cases) {
        SCOPED_TRACE(std::string(nameOf(source)) + ": " + each.name);
        std::string outcome;
        std::string where;
        try {
          outcome = narrow(build(factory, each.document, source)->name);
        } catch (const CreateError& error) {
          outcome = error.what();
          if (error.line() != 0) {
            where = std::to_string(error.line()) + ":" +
                    std::to_string(error.column());
          }
        }
        EXPECT_EQ(outcome, each.outcome);
        EXPECT_EQ(where, each.where);
      }
    }
    EXPECT_EQ(Node::alive(), 0);
  }

  static std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
  }

  Listener listener;
};

// A DOCTYPE's external DTD is neither read nor fetched; what only it would
// have given fails where the document needs it.
TEST_F(LenientReadingTest, GoesOnWithoutAnExternalDtd) {
  NodeFactory factory(FactoryOptions().withExternalDtd(ExternalDtd::kIgnore));
  const std::string dtd =
      "<!DOCTYPE Node PUBLIC '-//x//DTD y//EN' '" + listener.url("y.dtd") + "'";
  check(factory,
        {
            {"named and never read", dtd + "><Node name='a'/>", "a", ""},
            {"root not the DOCTYPE's", dtd + "><p:Node xmlns:p='urn:p'/>",
             "p:Node", ""},
            {"internal subset kept",
             dtd + " [<!ATTLIST Node name CDATA 'dflt'>]><Node/>", "dflt", ""},
            {"validity not checked",
             dtd + " [<!ELEMENT Node EMPTY>]>\n<Node><Node name='x'/></Node>",
             "Node", ""},
            {"entity in text", dtd + ">\n<Node>a&nbsp;b</Node>",
             "SAXParseException : entity 'nbsp' not found", "2:14"},
            {"entity in attribute", dtd + ">\n<Node name='&copy;'/>",
             "SAXParseException : entity 'copy' not found", "2:19"},
            {"prefix the DTD would bind", dtd + ">\n<p:Node/>",
             "SAXParseException : prefix 'p' can not be resolved to "
             "namespace URI",
             "2:10"},
            {"entities still refused", dtd + "\n[<!ENTITY e 'x'>]><Node/>",
             "Entity declaration not allowed. : name=e", "2:17"},
            {"parameter entity between declarations",
             dtd + "\n[<!ATTLIST Node name CDATA 'x'>%p;]><Node/>",
             "SAXParseException : entity 'p' not found", "2:35"},
            {"no DOCTYPE", "<Node>&nbsp;</Node>",
             "SAXParseException : entity 'nbsp' not found", "1:13"},
        });
  EXPECT_EQ(listener.connections(), 0);
}

// Under namespace keys, an element in no namespace takes the default one:
// its key, its element and its errors say so.
TEST_F(LenientReadingTest, GivesUnqualifiedElementsTheDefaultNamespace) {
  std::u16string seen;
  // The options' namespace need not outlive the factory's construction.
  auto space = std::make_unique<std::u16string>(u"urn:s");
  NodeFactory factory(FactoryOptions()
                          .withKeys(ElementKey::kNamespace)
                          .withDefaultNamespace(*space));
  space.reset();
  factory.addCreator(u"{urn:s}Shape", [&seen](const ElementOf<Node>& element) {
    seen += std::u16string(element.namespaceUri()) + u" ";
    return std::make_unique<Node>(element.get<std::u16string>(u"name", u"s"));
  });
  check(factory,
        {
            {"bare", "<Shape name='a'><Shape/></Shape>", "a", ""},
            {"declared", "<Shape xmlns='urn:s' name='b'/>", "b", ""},
            {"prefixed", "<s:Shape xmlns:s='urn:s' name='c'/>", "c", ""},
            {"unknown", "<Shape>\n<Circle/></Shape>",
             "Key not found. : key={urn:s}Circle", "2:10"},
            {"another namespace", "<Shape><o:Shape xmlns:o='urn:o'/></Shape>",
             "Key not found. : key={urn:o}Shape", "1:34"},
        });
  EXPECT_EQ(seen.substr(0, 12), u"urn:s urn:s ");

  // Only keys by namespace use it.
  try {
    NodeFactory qualified(FactoryOptions().withDefaultNamespace(u"urn:s"));
    ADD_FAILURE() << "made a factory that would never use its namespace";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(),
                 "defaultNamespace: keys are not namespaces "
                 "(FactoryOptions::keys)");
  }
}

// The document whose entities produce at most `limit` units, with the
// ratio from `threshold` on.
FactoryOptions expanding(std::uint64_t limit = std::uint64_t{1} << 26,
                         std::uint64_t threshold = std::uint64_t{1} << 23,
                         std::uint64_t ratio = 100) {
  return FactoryOptions()
      .withEntities(Entities::kExpand)
      .withMaxEntityBytes(limit)
      .withEntityRatioThreshold(threshold)
      .withMaxEntityRatio(ratio);
}

// `count` references to `entity`, one after another.
std::string references(const std::string& entity, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "&" + entity + ";";
  return text;
}

// Internal general entities are declared and expanded; every other kind of
// entity is refused as before.
TEST_F(LenientReadingTest, ExpandsInternalEntities) {
  NodeFactory factory(expanding());
  check(
      factory,
      {
          {"in an attribute",
           "<!DOCTYPE Node [<!ENTITY ns 'urn:x'><!ENTITY n '&ns;:&amp;'>]>"
           "<Node name='&n;'/>",
           "urn:x:&", ""},
          {"in text", "<!DOCTYPE Node [<!ENTITY t 'text'>]><Node>&t;</Node>",
           "Node", ""},
          {"markup",
           "<!DOCTYPE Node [<!ENTITY m \"<Node name='m'/>\">]>"
           "<Node>&m;</Node>",
           "Node", ""},
          {"declared twice, first binds",
           "<!DOCTYPE Node [<!ENTITY n 'a'><!ENTITY n 'b'>]>"
           "<Node name='&n;'/>",
           "a", ""},
          {"parameter", "<!DOCTYPE Node [<!ENTITY % p 'x'>]><Node/>",
           "Entity declaration not allowed. : name=%p", "1:34"},
          {"external", "<!DOCTYPE Node [<!ENTITY e SYSTEM 'e.xml'>]><Node/>",
           "Entity declaration not allowed. : name=e", "1:43"},
          {"undeclared", "<!DOCTYPE Node [<!ENTITY e 'x'>]><Node>&f;</Node>",
           "SAXParseException : entity 'f' not found", "1:43"},
          {"recursive, unused",
           "<!DOCTYPE Node [<!ENTITY r 'x&r;'>]><Node name='n'/>", "n", ""},
          {"recursive", "<!DOCTYPE Node [<!ENTITY r 'x&r;'>]><Node>&r;</Node>",
           "SAXParseException : recursive entity expansion 'r'", "1:46"},
      });
}

// The classic attacks are refused before they expand, each where it
// stands: the nested one at the declaration that would grow too large, the
// wide one at the reference past the limit, in text or in an attribute.
TEST_F(LenientReadingTest, RefusesEntitiesThatExpandTooFar) {
  std::string laughs = "<!DOCTYPE Node [\n<!ENTITY lol0 'lol'>\n";
  for (int i = 1; i < 10; ++i) {
    laughs += "<!ENTITY lol" + std::to_string(i) + " '" +
              references("lol" + std::to_string(i - 1), 10) + "'>\n";
  }
  laughs += "]>";
  const std::string wide =
      "<!DOCTYPE Node [<!ENTITY a '" + std::string(1000, 'x') + "'>]>\n";
  NodeFactory capped(expanding(20000));
  check(capped,
        {
            {"nested in an attribute", laughs + "<Node name='&lol9;'/>",
             "Entity expansion too large. : name=lol4 limit=20000", "6:78"},
            {"nested in text", laughs + "<Node>&lol9;</Node>",
             "Entity expansion too large. : name=lol4 limit=20000", "6:78"},
            {"nested, unused", laughs + "<Node/>",
             "Entity expansion too large. : name=lol4 limit=20000", "6:78"},
            {"wide in text", wide + "<Node>" + references("a", 30) + "</Node>",
             "Entity expansion too large. : name=a limit=20000", "2:70"},
            {"wide in an attribute",
             wide + "<Node\nname='" + references("a", 30) + "'\n/>",
             "Entity expansion too large. : limit=20000", "4:3"},
            {"within the total",
             wide + "<Node name='" + references("a", 19) + "'/>",
             std::string(19000, 'x'), ""},
        });
  // An attribute's value is built whole before the factory sees it: no
  // block of it may outgrow the total.
  NodeFactory tight(expanding(1 << 20));
  check(tight, {
                   {"wide past the largest block",
                    "<!DOCTYPE Node [<!ENTITY a '" + std::string(1 << 20, 'x') +
                        "'>]>\n<Node\nname='" + references("a", 3) + "'\n/>",
                    "Entity expansion too large. : limit=1048576", "3:13"},
               });
}

// What the parser holds is capped from one start tag to the next, not over
// the document: under a small total, the readers of nested references, a
// reader after another for references in text, and the names of many
// elements all fit.
TEST_F(LenientReadingTest, CapsWhatTheParserHoldsFromOneStartTagToTheNext) {
  std::string chain = "<!DOCTYPE Node [<!ENTITY e0 'x'>";
  for (int i = 1; i < 5; ++i) {
    chain += "<!ENTITY e" + std::to_string(i) + " 'y&e" +
             std::to_string(i - 1) + ";'>";
  }
  chain += "]>\n";
  std::string names = "<!DOCTYPE Node [<!ENTITY a 'x'>]><Node>";
  for (int i = 0; i < 3000; ++i) names += "<e" + std::to_string(i) + "/>";
  names += "</Node>";
  NodeFactory factory(expanding(1000).withUnknown(UnknownElements::kSkip));
  check(factory, {
                     {"nested references in an attribute",
                      chain + "<Node name='&e4;'/>", "yyyyx", ""},
                     {"nested references in text", chain + "<Node>&e4;</Node>",
                      "Node", ""},
                     {"references in text, one after another",
                      "<!DOCTYPE Node [<!ENTITY a '" + std::string(100, 'x') +
                          "'>]><Node>" + references("a", 9) + "</Node>",
                      "Node", ""},
                     {"the names of many elements", names, "Node", ""},
                 });
}

// Past its threshold, the ratio of what entities produce to the bytes of
// the document holds; below it, only the total. A stream's size is not
// known: only the total holds for it.
TEST_F(LenientReadingTest, HoldsTheRatioPastItsThreshold) {
  const std::string document = "<!DOCTYPE Node [<!ENTITY a '" +
                               std::string(100, 'x') + "'>]><Node>" +
                               references("a", 10) + "</Node>";
  struct Ratio {
    const char* name;
    std::uint64_t threshold;
    Source source;
    std::string outcome;
  };
  const Ratio cases[] = {
      {"below the threshold", 2000, Source::kFile, ""},
      {"past it", 500, Source::kFile,
       "Entity expansion too large. : name=a ratio=2"},
      {"past it, unsized", 500, Source::kMemory, ""},
  };
  for (const Ratio& each : cases) {
    SCOPED_TRACE(each.name);
    NodeFactory factory(expanding(1 << 20, each.threshold, 2));
    const std::optional<CreateError> error =
        failureOf(factory, document, each.source);
    EXPECT_EQ(error ? error->what() : "", each.outcome);
    if (error) {
      EXPECT_EQ(whereOf(*error, dir.path().string() + "/"), "doc.xml:1:157");
    }
  }
  // The nested attack under the default limits: the ratio stops it first.
  std::string laughs = "<!DOCTYPE Node [<!ENTITY lol0 'lol'>";
  for (int i = 1; i < 10; ++i) {
    laughs += "<!ENTITY lol" + std::to_string(i) + " '" +
              references("lol" + std::to_string(i - 1), 10) + "'>";
  }
  NodeFactory defaults(expanding());
  EXPECT_EQ(errorOf(defaults, laughs + "]><Node name='&lol9;'/>"),
            "Entity expansion too large. : name=lol7 ratio=100");
  EXPECT_EQ(
      errorOf(defaults, laughs + "]><Node name='&lol9;'/>", Source::kMemory),
      "Entity expansion too large. : name=lol8 limit=67108864");
}

// An external DTD ignored ends where the internal subset ends: what the
// entities may produce is reckoned there, each reference to one declared
// later counted in, as without the DTD.
TEST_F(LenientReadingTest, ReckonsTheEntitiesWhereAnIgnoredDtdEnds) {
  NodeFactory factory(expanding(10000).withExternalDtd(ExternalDtd::kIgnore));
  const std::string subset = "[<!ENTITY b '" + references("c", 16) +
                             "'>\n<!ENTITY c '" + std::string(1000, 'x') +
                             "'>]>\n<Node>&b;</Node>";
  check(factory,
        {
            {"an internal subset alone", "<!DOCTYPE Node " + subset,
             "Entity expansion too large. : name=b limit=10000", "1:79"},
            {"an external DTD named", "<!DOCTYPE Node SYSTEM 'n.dtd' " + subset,
             "Entity expansion too large. : name=b limit=10000", "1:94"},
        });
}

// An external DTD ignored and entities expanded: the document's own
// declarations serve it, what only the DTD declares does not.
TEST_F(LenientReadingTest, IgnoresTheDtdAndExpandsTheDocumentsOwnEntities) {
  NodeFactory factory(expanding().withExternalDtd(ExternalDtd::kIgnore));
  const std::string dtd = "<!DOCTYPE Node SYSTEM '" + listener.url("n.dtd") +
                          "' [<!ENTITY ns 'urn:n'>]>\n";
  check(factory,
        {
            {"declared here", dtd + "<Node name='&ns;'/>", "urn:n", ""},
            {"declared there", dtd + "<Node name='&nbsp;'/>",
             "SAXParseException : entity 'nbsp' not found", "2:19"},
        });
  EXPECT_EQ(listener.connections(), 0);
}

// Each document of a build keeps its own declarations and its own budget:
// an include declares what it uses, an entity's element may include, and
// an include past the limit fails there, named from where it was included.
TEST_F(LenientReadingTest, GivesEachIncludeItsOwnEntitiesAndBudget) {
  IncludeFactory factory(expanding(3000)
                             .withExternalDtd(ExternalDtd::kIgnore)
                             .withIds(xmlfactory::Ids::kIndex));
  addRefCreator(factory);
  dir.write("inc.xml",
            "<!DOCTYPE Node SYSTEM 'inc.dtd' [<!ENTITY who 'inner'>]>"
            "<Node id='&who;' name='&who;'/>");
  dir.write("big.xml", "<!DOCTYPE Node [<!ENTITY a '" + std::string(1000, 'x') +
                           "'>]>\n<Node>" + references("a", 4) + "</Node>");
  const std::string dtd =
      "<!DOCTYPE Node [<!ENTITY who 'outer'>"
      "<!ENTITY inc \"<Include href='inc.xml'/>\">]>\n";
  EXPECT_EQ(shapeOf(*build(factory, dtd + "<Node name='&who;'>&inc;"
                                          "<Ref to='inner'/></Node>")),
            "outer(I(inner),ref->inner)");

  // The outer document's declarations do not reach the include.
  dir.write("bare.xml", "<Node name='&who;'/>");
  std::optional<CreateError> error =
      failureOf(factory, dtd + "<Node>\n<Include href='bare.xml'/></Node>");
  ASSERT_TRUE(error);
  EXPECT_STREQ(error->what(), "SAXParseException : entity 'who' not found");
  EXPECT_EQ(whereOf(*error, dir.path().string() + "/"),
            "bare.xml:1:18 from doc.xml:3:27");

  // Past the limit in the include: the build ends, whatever is collected.
  IncludeFactory collecting(expanding(3000).withMaxErrors(5));
  error = failureOf(collecting,
                    "<Node><Missing/>\n<Include href='big.xml'/></Node>");
  ASSERT_TRUE(error);
  ASSERT_EQ(error->errors().size(), 2u);
  EXPECT_EQ(error->errors()[0].kind(), Kind::kKeyNotFound);
  EXPECT_STREQ(error->errors()[1].what(),
               "Entity expansion too large. : name=a limit=3000");
  EXPECT_EQ(whereOf(error->errors()[1], dir.path().string() + "/"),
            "big.xml:2:19 from doc.xml:2:26");
  EXPECT_EQ(Node::alive(), 0);
}

// What entities produce is charged wherever they expand: in an attribute
// default of the internal subset, in the attributes of elements passed
// over, and up to the ratio's edge, which holds.
TEST_F(LenientReadingTest, HoldsTheLimitsWhereverEntitiesExpand) {
  struct Limit {
    const char* name;
    FactoryOptions options;
    std::string document;
    std::string outcome;  // "" for a build that succeeds, or the last error
    std::string where;    // "line:column" of that error
  };
  const std::string hundred = "<!ENTITY a '" + std::string(100, 'x') + "'>\n";
  std::string defaults = "<!DOCTYPE Node [\n" + hundred;
  for (int i = 0; i < 3; ++i) {
    defaults += "<!ATTLIST Unused a" + std::to_string(i) + " CDATA '" +
                references("a", 6) + "'>\n";
  }
  const std::string wide = "<!DOCTYPE Node [\n" + hundred + "]>\n<Node>\n" +
                           references("a", 100) + "</Node>";
  const std::string nine = "<Node a='" + references("a", 9) + "'/>\n";
  const std::string passedOver = "<!DOCTYPE Node [\n" + hundred +
                                 "]>\n<Node>\n<Unknown>\n" + nine + nine +
                                 "</Unknown></Node>";
  const std::string refused = "<!DOCTYPE Node [\n" + hundred +
                              "]>\n<Node>\n<Refuse>\n" + nine + nine +
                              "</Refuse></Node>";
  // 500 bytes, whose entities produce 1000 units: twice its size.
  std::string even = "<!DOCTYPE Node [<!ENTITY a '" + std::string(100, 'x') +
                     "'>]><Node>" + references("a", 10) + "</Node>";
  even += "<!--" + std::string(500 - even.size() - 7, 'p') + "-->";
  for (const Limit& each : std::vector<Limit>{
           {"attribute defaults of an element never used", expanding(1000),
            defaults + "]>\n<Node/>",
            "Entity expansion too large. : limit=1000", "4:47"},
           {"an attribute default past the total, before the DTD ends",
            expanding(20000),
            "<!DOCTYPE Node [\n<!ENTITY w '" + std::string(100000, 'w') +
                "'>\n<!ENTITY w10 '" + references("w", 10) +
                "'>\n<!ATTLIST Node a CDATA '&w10;'>\n]>\n<Node/>",
            "Entity expansion too large. : name=w limit=20000", "2:100015"},
           {"no total, only the ratio",
            expanding(UINT64_MAX)
                .withEntityRatioThreshold(0)
                .withMaxEntityRatio(10),
            wide, "Entity expansion too large. : name=a ratio=10", "5:136"},
           {"attributes within an element passed over",
            expanding(1000).withUnknown(UnknownElements::kSkip), passedOver,
            "Entity expansion too large. : limit=1000", "7:40"},
           {"attributes within an element whose creator failed",
            expanding(1000).withMaxErrors(5), refused,
            "Entity expansion too large. : limit=1000", "7:40"},
           {"exactly the ratio",
            expanding().withEntityRatioThreshold(0).withMaxEntityRatio(2), even,
            "", ""},
           {"no entity declared, a long comment", expanding(1000),
            "<Node><!--" + std::string(600000, 'c') + "--></Node>", "", ""},
           {"an undeclared entity in an attribute default, DTD ignored",
            FactoryOptions().withExternalDtd(ExternalDtd::kIgnore),
            "<!DOCTYPE Node SYSTEM 'n.dtd' [\n"
            "<!ATTLIST Node name CDATA 'a&nbsp;b'>]><Node/>",
            "SAXParseException : entity 'nbsp' not found", "2:35"},
       }) {
    SCOPED_TRACE(each.name);
    NodeFactory factory(each.options);
    const std::optional<CreateError> error =
        failureOf(factory, each.document, Source::kFile);
    std::string outcome;
    std::string where;
    if (error) {
      const CreateError last = error->errors().back();
      outcome = last.what();
      where = std::to_string(last.line()) + ":" + std::to_string(last.column());
    }
    EXPECT_EQ(outcome, each.outcome);
    EXPECT_EQ(where, each.where);
  }
  EXPECT_EQ(Node::alive(), 0);
}

// Sizing the entities takes no more stack than a few references do: a long
// chain of them, never used, is read.
TEST_F(LenientReadingTest, SizesALongChainOfEntities) {
  std::string chain = "<!DOCTYPE Node [";
  const int links = 200000;
  for (int i = 0; i < links; ++i) {
    chain += "<!ENTITY e" + std::to_string(i) + " '" +
             (i + 1 < links ? "&e" + std::to_string(i + 1) + ";" : "x") + "'>";
  }
  NodeFactory factory(expanding());
  EXPECT_EQ(shapeOf(*build(factory, chain + "]><Node name='n'/>")), "n");
}

// Includes share the build's budget: what one include's entities produced
// counts against the next.
TEST_F(LenientReadingTest, ChargesTheIncludesOfABuildTogether) {
  IncludeFactory factory(expanding(3000));
  dir.write("big.xml", "<!DOCTYPE Node [<!ENTITY a '" + std::string(1000, 'x') +
                           "'>]>\n<Node>" + references("a", 2) + "</Node>");
  const std::optional<CreateError> error = failureOf(
      factory,
      "<Node><Include href='big.xml'/>\n<Include href='big.xml'/></Node>");
  ASSERT_TRUE(error);
  EXPECT_STREQ(error->what(),
               "Entity expansion too large. : name=a limit=3000");
  EXPECT_EQ(whereOf(*error, dir.path().string() + "/"),
            "big.xml:2:13 from doc.xml:2:26");
}

}  // namespace
