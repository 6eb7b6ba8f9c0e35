/*
 * Compares what the two schema writers make of small vocabularies with expected text, and has
 * xmllint judge documents by the written files. The text tests pin whole files or fragments of
 * them: imports, escapes, names, refusals. The others write the schemas into a temporary
 * directory, where the first XML Schema file is the entry point and reaches the rest through its
 * imports, so the whole set has to be there before a document is validated. The last tests also
 * run a factory over the same documents and hold its verdict against those of both schemas.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/element_declaration.h>
#include <xmlfactory/factory_using_xml.h>
#include <xmlfactory/relax_ng_writer.h>
#include <xmlfactory/xml_schema_writer.h>

#include <xmlfactory/src/schema/xml_out.h>
#include "support/nodes.h"
#include "support/temp_dir.h"
#include "support/xerces_test.h"

namespace {

using xmlfactory::ElementDeclaration;
using xmlfactory::ElementDescription;
using xmlfactory::ElementKey;
using xmlfactory::KeyGroup;
using xmlfactory::Vocabulary;

// The element of `key` registered without a declaration.
ElementDescription openElement(std::u16string key) {
  ElementDescription element;
  // The other fields keep their defaults, and these make the element open: the writers then let it
  // take any attribute, text and any child, as the expected output for the tiny vocabulary shows.
  // A closed element has to set open to false itself.
  element.key = std::move(key);
  return element;
}

// Runs xmllint on the file `document` with the schema `schema`, of the
// kind that `option` names (--relaxng or --schema). Returns whether the
// document is valid; a schema that xmllint cannot use fails the test.
bool validates(const std::string& option, const std::string& schema,
               const std::string& document) {
  // The quotes keep a path with spaces one argument. With --nonet nothing is fetched over the
  // network, and --noout drops the echo of the document. The messages on stderr are thrown away,
  // since the exit code alone decides here; to see why a document was refused, run the command by
  // hand without the redirection.
  const std::string command = "xmllint --nonet --noout " + option + " '" +
                              schema + "' '" + document + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit code, so it has to be unpacked first. A
  // command that did not exit normally counts as -1 and lands in the failure branch below.
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // xmllint exits with 0 for a valid document and 3 for an invalid one. Other codes mean that no
  // verdict was reached, such as a schema that does not compile, or 127 from the shell when
  // xmllint is not installed. The failure recorded here does not stop the test, and the function
  // still returns false; thus a caller's EXPECT_FALSE holds, yet the test fails all the same. That
  // is what lets an EXPECT_FALSE also prove that the schema loads.
  if (code != 0 && code != 3) {
    ADD_FAILURE() << "xmllint " << option << " " << schema << " exited with "
                  << code << " (libxml2-utils installed?)";
  }
  return code == 0;
}

// A dot that the factory declares, and an element it does not; the types
// are written out here, as the readers may come to narrow them.
Vocabulary tinyVocabulary() {
  ElementDescription dot;
  dot.key = u"dot";
  dot.open = false;
  dot.description = "A dot.";
  xmlfactory::AttributeDescription r;
  r.name = u"r";
  r.required = true;
  r.type.base = "double";
  // XML Schema 1.0 has no "+INF" among the forms of a double, so it is listed beside the base
  // type. The writers turn the pair into an alternative: a choice of data and value in RELAX NG, a
  // union with an enumerated token in XML Schema.
  r.type.alsoAllowed = {"+INF"};
  r.description = "The radius.";
  xmlfactory::AttributeDescription filled;
  filled.name = u"filled";
  // The required flag is left alone here, so this attribute comes out as optional, with its
  // default, while r comes out as required.
  filled.type.base = "boolean";
  filled.defaultValue = u"false";
  dot.attributes = {r, filled};
  Vocabulary vocabulary;
  vocabulary.add(dot);
  vocabulary.add(openElement(u"open"));
  return vocabulary;
}

// The whole grammar is compared, down to the indentation and the final line end, so a change of
// layout in the writer has to be repeated here. In the raw string the \t, \n and \r of the pattern
// are a backslash and a letter, which the regular expression reads, not control characters. The
// closed element takes attributes of other namespaces but no unknown one without a namespace; the
// open element takes any.
TEST(SchemaWriterTest, RelaxNgOfATinyVocabulary) {
  EXPECT_EQ(xmlfactory::writeRelaxNg(tinyVocabulary()),
            R"(<?xml version="1.0" encoding="UTF-8"?>
<grammar xmlns="http://relaxng.org/ns/structure/1.0" xmlns:a="http://relaxng.org/ns/compatibility/annotations/1.0" datatypeLibrary="http://www.w3.org/2001/XMLSchema-datatypes">
  <start>
    <choice>
      <ref name="dot"/>
      <ref name="open"/>
    </choice>
  </start>
  <define name="anyElement">
    <choice>
      <ref name="dot"/>
      <ref name="open"/>
    </choice>
  </define>
  <define name="dot">
    <element name="dot">
      <a:documentation>A dot.</a:documentation>
      <attribute name="r">
        <a:documentation>The radius.</a:documentation>
        <choice>
          <data type="double">
            <param name="pattern">[ \t\n\r]*((\+|-)?([0-9]+(\.[0-9]*)?|\.[0-9]+)([Ee](\+|-)?[0-9]+)?|-?INF|NaN)[ \t\n\r]*</param>
          </data>
          <value type="token">+INF</value>
        </choice>
      </attribute>
      <optional>
        <attribute name="filled" a:defaultValue="false">
          <data type="boolean"/>
        </attribute>
      </optional>
      <zeroOrMore>
        <attribute>
          <anyName>
            <except>
              <nsName ns=""/>
            </except>
          </anyName>
        </attribute>
      </zeroOrMore>
      <empty/>
    </element>
  </define>
  <define name="open">
    <element name="open">
      <zeroOrMore>
        <attribute>
          <anyName/>
        </attribute>
      </zeroOrMore>
      <mixed>
        <zeroOrMore>
          <ref name="anyElement"/>
        </zeroOrMore>
      </mixed>
    </element>
  </define>
</grammar>
)");
}

// The second argument is the base name of the files, and a vocabulary with a single namespace
// gives one file named after it. The closed element takes no text, yet whitespace inside it is
// allowed; hence its content extends the whitespace type instead of being empty, which would
// refuse a line break between the tags.
TEST(SchemaWriterTest, XmlSchemaOfATinyVocabulary) {
  const std::vector<xmlfactory::SchemaFile> files =
      xmlfactory::writeXmlSchemas(tinyVocabulary(), "tiny");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].targetNamespace, "");
  EXPECT_EQ(files[0].fileName, "tiny.xsd");
  EXPECT_EQ(files[0].text, R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" elementFormDefault="qualified">
  <xs:simpleType name="whitespace">
    <xs:restriction base="xs:string">
      <xs:pattern value="[ \t\n\r]*"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:element name="dot">
    <xs:annotation>
      <xs:documentation>A dot.</xs:documentation>
    </xs:annotation>
    <xs:complexType>
      <xs:simpleContent>
        <xs:extension base="whitespace">
          <xs:attribute name="r" use="required">
            <xs:annotation>
              <xs:documentation>The radius.</xs:documentation>
            </xs:annotation>
            <xs:simpleType>
              <xs:union memberTypes="xs:double">
                <xs:simpleType>
                  <xs:restriction base="xs:token">
                    <xs:enumeration value="+INF"/>
                  </xs:restriction>
                </xs:simpleType>
              </xs:union>
            </xs:simpleType>
          </xs:attribute>
          <xs:attribute name="filled" default="false" type="xs:boolean"/>
          <xs:anyAttribute namespace="##other" processContents="skip"/>
        </xs:extension>
      </xs:simpleContent>
    </xs:complexType>
  </xs:element>
  <xs:element name="open">
    <xs:complexType mixed="true">
      <xs:choice minOccurs="0" maxOccurs="unbounded">
        <xs:any namespace="##any" processContents="strict"/>
      </xs:choice>
      <xs:anyAttribute namespace="##any" processContents="skip"/>
    </xs:complexType>
  </xs:element>
</xs:schema>
)");
}

// No namespace first, though its key comes last, then each in the order of
// its first key; the first file, and one with an element that takes any,
// import every other, the rest what they refer to.
TEST(SchemaWriterTest, WritesAFilePerNamespaceWithItsImports) {
  // The elements are added in the order b, a, none, c, but the files are expected as none, a, b,
  // c: the order of the keys counts, not that of the calls. The key without a namespace sorts last
  // because its first letter, U+00FC, lies above the brace, U+007B, that starts the others.
  Vocabulary vocabulary(ElementKey::kNamespace);
  vocabulary.add(ElementDeclaration<>(u"{urn:b}item")
                     .children({u"{urn:a}item", u"{urn:c}missing"})
                     .description());
  vocabulary.add(ElementDeclaration<>(u"{urn:a}item").anyChild().description());
  vocabulary.add(ElementDeclaration<>(u"über").description());
  vocabulary.add(ElementDeclaration<>(u"{urn:c}item")
                     .children({u"über", u"{urn:b}item"})
                     .description());
  const std::vector<xmlfactory::SchemaFile> files =
      xmlfactory::writeXmlSchemas(vocabulary);
  ASSERT_EQ(files.size(), 4u);
  // One row for each file, in file order; the shorter rows are filled up with null pointers. The
  // third row, for urn:b, has no import of urn:c although the element names a child there: no
  // element of that key is in the vocabulary, so there is nothing to refer to.
  const char* const imports[][3] = {
      {R"(<xs:import namespace="urn:a" schemaLocation="schema-2.xsd"/>)",
       R"(<xs:import namespace="urn:b" schemaLocation="schema-3.xsd"/>)",
       R"(<xs:import namespace="urn:c" schemaLocation="schema-4.xsd"/>)"},
      {R"(<xs:import schemaLocation="schema.xsd"/>)",
       R"(<xs:import namespace="urn:b" schemaLocation="schema-3.xsd"/>)",
       R"(<xs:import namespace="urn:c" schemaLocation="schema-4.xsd"/>)"},
      {R"(<xs:import namespace="urn:a" schemaLocation="schema-2.xsd"/>)"},
      {R"(<xs:import schemaLocation="schema.xsd"/>)",
       R"(<xs:import namespace="urn:b" schemaLocation="schema-3.xsd"/>)"},
  };
  const char* const namespaces[] = {"", "urn:a", "urn:b", "urn:c"};
  const char* const names[] = {"schema.xsd", "schema-2.xsd", "schema-3.xsd",
                               "schema-4.xsd"};
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].text);
    EXPECT_EQ(files[i].targetNamespace, namespaces[i]);
    EXPECT_EQ(files[i].fileName, names[i]);
    std::string found;
    // Gathers each import from its start up to the end of its line and joins them in the order of
    // the file. Comparing the joined strings checks the order and the number of the imports as
    // well as their text, so an extra import fails too.
    for (std::size_t at = files[i].text.find("<xs:import");
         at != std::string::npos;
         at = files[i].text.find("<xs:import", at + 1)) {
      found += files[i].text.substr(at, files[i].text.find('\n', at) - at);
    }
    std::string expected;
    for (const char* import : imports[i]) {
      if (import != nullptr) expected += import;
    }
    EXPECT_EQ(found, expected);
  }
  // The number in the prefix follows the place of the namespace among the files: urn:b has the
  // third file, so its prefix is ns3. An element in no namespace is referred to without a prefix.
  EXPECT_NE(files[3].text.find(R"(<xs:element ref="ns3:item"/>)"),
            std::string::npos);
  EXPECT_NE(files[3].text.find(R"(<xs:element ref="über"/>)"),
            std::string::npos);
}

TEST(SchemaWriterTest, RefusesNamesThatNoDocumentHolds) {
  struct Case {
    ElementKey keys;
    const char16_t* key;
    const char16_t* attribute;  // declared, or null for none
    const char* message;        // after the writer's name
  } const cases[] = {
      {ElementKey::kQualifiedName, u"s:Group", nullptr,
       ": key 's:Group' has a prefix; declare namespaced elements with "
       "namespace keys"},
      {ElementKey::kQualifiedName, u"{urn:a}x", nullptr,
       ": key '{urn:a}x' is no element name"},
      {ElementKey::kQualifiedName, u"1x", nullptr,
       ": key '1x' is no element name"},
      {ElementKey::kNamespace, u"{urn:a}s:x", nullptr,
       ": key '{urn:a}s:x' is no element name"},
      {ElementKey::kNamespace, u"{}x", nullptr,
       ": key '{}x' is no element name"},
      {ElementKey::kQualifiedName, u"e", u"1x",
       ": attribute '1x' of 'e' is no attribute name"},
      {ElementKey::kQualifiedName, u"e", u"xmlns",
       ": attribute 'xmlns' of 'e' is no attribute name"},
      {ElementKey::kNamespace, u"{urn:a}e", u"{urn:b}a:b",
       ": attribute '{urn:b}a:b' of '{urn:a}e' is no attribute name"},
  };
  // Both writers get the same vocabulary and have to refuse it in the same words after their own
  // name. The element added first is a good one, so the refusal comes from the case's key or
  // attribute. A bad key is tested on an open element; a bad attribute needs a declaration to
  // stand in.
  for (const Case& c : cases) {
    Vocabulary vocabulary(c.keys);
    vocabulary.add(ElementDeclaration<>(u"fine").description());
    if (c.attribute == nullptr) {
      vocabulary.add(openElement(c.key));
    } else {
      vocabulary.add(
          ElementDeclaration<>(c.key).required<int>(c.attribute).description());
    }
    try {
      xmlfactory::writeRelaxNg(vocabulary);
      // Reached when the writer returns normally, as a refusal jumps to the handler. An exception
      // of another type passes the handler by and fails the test through GoogleTest.
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), "writeRelaxNg" + std::string(c.message));
    }
    try {
      xmlfactory::writeXmlSchemas(vocabulary);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), "writeXmlSchemas" + std::string(c.message));
    }
  }
  // The files name each other by their base name, which must be a plain
  // file name.
  const Vocabulary fine(ElementKey::kQualifiedName);
  // A slash, a space, nothing at all, and a percent sign: the first, second and fourth are refused
  // with the name in the message, the empty one with a message of its own.
  for (const char* base : {"sub/s", "a b", "", "s%20"}) {
    try {
      xmlfactory::writeXmlSchemas(fine, base);
      ADD_FAILURE() << "no error for '" << base << "'";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(std::string(error.what()),
                *base == 0
                    ? std::string("writeXmlSchemas: the base name is empty")
                    : "writeXmlSchemas: the base name '" + std::string(base) +
                          "' is no file name of letters, digits, '-', "
                          "'_' and '.'");
    }
  }
  // The dots inside the base name are kept, and the suffix goes after them: "my-scene_1.0" is not
  // cut at ".0". Index 0 exists although the vocabulary is empty, as one file is written even
  // then.
  EXPECT_EQ(xmlfactory::writeXmlSchemas(fine, "my-scene_1.0")[0].fileName,
            "my-scene_1.0.xsd");
}

// With no element, the grammar and the one schema file take no document.
TEST(SchemaWriterTest, AnEmptyVocabularyTakesNoDocument) {
  const Vocabulary vocabulary;
  TempDir dir;
  const std::string rng =
      dir.write("grammar.rng", xmlfactory::writeRelaxNg(vocabulary));
  const std::vector<xmlfactory::SchemaFile> files =
      xmlfactory::writeXmlSchemas(vocabulary);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].targetNamespace, "");
  const std::string xsd = dir.write(files[0].fileName, files[0].text);
  const std::string document = dir.write("doc.xml", "<x/>");
  // A false result is not enough by itself: were either schema unusable, validates would record a
  // failure. So these two lines also show that a schema without elements still loads.
  EXPECT_FALSE(validates("--relaxng", rng, document));
  EXPECT_FALSE(validates("--schema", xsd, document));
}

// Markup characters are escaped, and line ends and tabs in attribute
// values are character references; what is no UTF-8, or a character that
// XML forbids, is U+FFFD.
TEST(SchemaWriterTest, EscapesTextAndAttributeValues) {
  const std::string r = "\xef\xbf\xbd";  // U+FFFD
  struct Case {
    const char* raw;
    std::string text;   // as character data
    // The two columns differ for tabs and line feeds alone. A parser turns these into spaces in an
    // attribute value unless they are character references, but leaves them be in character data.
    // A carriage return is a reference in both, since parsers turn a bare one into a line feed. As
    // for bad input, a well-formed but forbidden character gives one U+FFFD, whereas a malformed
    // sequence gives one for each byte: the three bytes of the overlong form become three.
    std::string value;  // as an attribute value
  } const cases[] = {
      {"a<b> & \"c\"", "a&lt;b&gt; &amp; &quot;c&quot;",
       "a&lt;b&gt; &amp; &quot;c&quot;"},
      {"x\ty\nz\r", "x\ty\nz&#13;", "x&#9;y&#10;z&#13;"},
      {"\x01\xef\xbf\xbe", r + r, r + r},                  // forbidden
      {"\xff\xc0\x80", r + r + r, r + r + r},              // no lead byte
      {"\xe0\x80\xaf", r + r + r, r + r + r},              // overlong
      {"\xed\xa0\x80", r + r + r, r + r + r},              // a surrogate
      {"\xf4\x90\x80\x80", r + r + r + r, r + r + r + r},  // past U+10FFFF
      {"\xe2\x82", r + r, r + r},                          // cut short
      {"\xc3\xa9\xf0\x9f\x98\x80", "\xc3\xa9\xf0\x9f\x98\x80",
       "\xc3\xa9\xf0\x9f\x98\x80"},
  };
  // A sequence cut short by the end of the text, though not of its bytes.
  std::string cut;
  // The view covers two of the three bytes of the euro sign, and the third still lies behind it in
  // memory. A decoder that looked past the end of the view would find a whole character there; the
  // expected result is one U+FFFD for each of the two bytes in view. In the table below, the same
  // two bytes are followed by the end of the string, which would not show this.
  xmlfactory::detail::appendEscaped(cut, std::string_view("\xe2\x82\xac", 2),
                                    false);
  EXPECT_EQ(cut, r + r);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ElementDescription element;
    element.key = u"e";
    element.open = false;
    element.description = c.raw;
    xmlfactory::AttributeDescription attribute;
    attribute.name = u"s";
    attribute.required = true;
    attribute.type.base = "token";
    // The raw string thus reaches both kinds of place: RELAX NG writes an enumerated value as
    // character data, XML Schema as an attribute value. The description is character data in both.
    // This is why the last check below looks for the value column and the three before it for the
    // text column.
    attribute.type.enumeration = {c.raw};
    element.attributes.push_back(attribute);
    Vocabulary vocabulary;
    vocabulary.add(element);
    const std::string grammar = xmlfactory::writeRelaxNg(vocabulary);
    const std::string schema = xmlfactory::writeXmlSchemas(vocabulary)[0].text;
    const std::string& text = c.text;
    EXPECT_NE(grammar.find("<a:documentation>" + text + "</"),
              std::string::npos)
        << grammar;
    EXPECT_NE(grammar.find(">" + text + "</value>"), std::string::npos)
        << grammar;
    EXPECT_NE(schema.find("<xs:documentation>" + text + "</"),
              std::string::npos)
        << schema;
    EXPECT_NE(schema.find("value=\"" + c.value + "\""), std::string::npos)
        << schema;
  }
}

// The most characters of a number are counted as the readers count them:
// after the sign and the leading zeros, but a zero that no other digit
// follows; a type's own pattern holds beside the length.
TEST(SchemaWriterTest, NumbersAreNoLongerThanTheirLongest) {
  ElementDescription dot;
  dot.key = u"dot";
  dot.open = false;
  xmlfactory::AttributeDescription r;
  r.name = u"r";
  r.type.base = "double";
  // Three characters, counted after the sign and the leading zeros. " -001.5 " comes down to "1.5"
  // and fits. "00.25" comes down to "0.25", four characters, since the zero before the point has
  // no digit after it and so counts; ".25", written without it, has three and fits. "0000" comes
  // down to "0".
  r.type.longestNumber = 3;
  r.defaultValue = u"0";
  // Copied once the limit and the default are set, so both attributes share them; what differs is
  // the name and the added pattern. Neither is required, which lets each document below carry just
  // one of the two.
  xmlfactory::AttributeDescription finite = r;
  finite.name = u"finite";
  finite.type.pattern =
      xmlfactory::ValueReader<xmlfactory::Finite<double>>::schemaType().pattern;
  dot.attributes = {r, finite};
  Vocabulary vocabulary;
  vocabulary.add(dot);
  TempDir dir;
  const std::string rng =
      dir.write("grammar.rng", xmlfactory::writeRelaxNg(vocabulary));
  const std::vector<xmlfactory::SchemaFile> files =
      xmlfactory::writeXmlSchemas(vocabulary);
  ASSERT_EQ(files.size(), 1u);
  const std::string xsd = dir.write(files[0].fileName, files[0].text);
  struct Case {
    const char* attribute;
    const char* value;
    bool valid;
  } const cases[] = {
      {"r", "1.5", true},
      {"r", " -001.5 ", true},
      {"r", "+0.5", true},
      {"r", "000.5", true},
      {"r", ".25", true},
      {"r", "0000", true},
      {"r", "1e5", true},
      {"r", "1.25", false},
      {"r", ".255", false},
      {"r", "00.25", false},
      {"r", "1e10", false},
      {"finite", "0.5", true},
      {"finite", "1.25", false},
      // libxml2 takes "1e" for a double: the type's pattern refuses it.
      {"finite", "1e", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attribute) + "='" + c.value + "'");
    // Each case overwrites the same file, so both schemas have to be run on it before the next
    // case is written.
    const std::string document = dir.write(
        "doc.xml", "<dot " + std::string(c.attribute) + "='" + c.value + "'/>");
    EXPECT_EQ(validates("--relaxng", rng, document), c.valid) << "RELAX NG";
    EXPECT_EQ(validates("--schema", xsd, document), c.valid) << "XML Schema";
  }
}

// A comment names an attribute that the XML Schema leaves to its wildcard,
// with no "--" in it.
TEST(SchemaWriterTest, CommentsHoldNoDoubleHyphen) {
  Vocabulary vocabulary;
  vocabulary.add(
      ElementDeclaration<>(u"e").required<int>(u"{urn:a--b-}x").description());
  const std::string schema = xmlfactory::writeXmlSchemas(vocabulary)[0].text;
  // XML allows no two hyphens in a row inside a comment, so a space is put between them; the
  // single hyphen before the brace stays as it was. The attribute's namespace differs from that of
  // its element, which is why the schema leaves it to the wildcard and its int type is not checked
  // there.
  EXPECT_NE(schema.find("<!-- {urn:a- -b-}x: another namespace's, taken "
                        "untyped by the wildcard -->"),
            std::string::npos)
      << schema;
}

// An attribute of an element's namespace is declared once in its file:
// with the type of each declaration when they agree, else with none.
TEST(SchemaWriterTest, DeclaresAttributesOfTheNamespaceOnce) {
  Vocabulary vocabulary(ElementKey::kNamespace);
  vocabulary.add(ElementDeclaration<>(u"{urn:a}x")
                     .required<int>(u"{urn:a}k")
                     .optional<bool>(u"n", u"true")
                     .description());
  vocabulary.add(ElementDeclaration<>(u"{urn:a}y")
                     .required<double>(u"{urn:a}k")
                     .required<bool>(u"n")
                     .description());
  vocabulary.add(ElementDeclaration<>(u"{urn:a}z")
                     .required<bool>(u"m")
                     .required<bool>(u"{urn:a}m")
                     .description());
  const std::string schema = xmlfactory::writeXmlSchemas(vocabulary)[0].text;
  // k is an int in x and a double in y, so it is declared without a type. The two declarations of
  // n agree on boolean, though one is optional and the other required: whether it must be present
  // is a matter of each element, not of this shared declaration. Although n is declared without a
  // namespace, it appears here because a document may also write it in the namespace of its
  // element.
  EXPECT_NE(schema.find("  <!-- declared with different types: any value -->\n"
                        "  <xs:attribute name=\"k\"/>\n"
                        "  <xs:attribute name=\"m\" type=\"xs:boolean\"/>\n"
                        "  <xs:attribute name=\"n\" type=\"xs:boolean\"/>\n"),
            std::string::npos)
      << schema;
  // `m` is declared in both: each is required where it is.
  EXPECT_NE(
      schema.find("<xs:attribute name=\"m\" use=\"required\" "
                  "type=\"xs:boolean\"/>\n"
                  "          <xs:attribute ref=\"ns1:m\" use=\"required\"/>\n"
                  "          <xs:anyAttribute"),
      std::string::npos)
      << schema;
  // `n` may be in either namespace: a key asks for one.
  EXPECT_NE(schema.find("<xs:key name=\"y.n\">\n"
                        "      <xs:selector xpath=\".\"/>\n"
                        "      <xs:field xpath=\"@n|@ns1:n\"/>\n"),
            std::string::npos)
      << schema;
}

// Defines and groups named alike, and names that are no NCNames, are told
// apart; a key reached twice in one choice is reached once in the schema.
TEST(SchemaWriterTest, NamesStayApartAndSchemasLoad) {
  Vocabulary vocabulary(ElementKey::kNamespace);
  // The colon may not stand in a schema name, so "a:b" becomes "a_b" and collides with the next
  // group. In the grammar both groups also collide with the element group.a_b, hence the three
  // defines checked below with the endings none, .2 and .3. The two elements named item differ in
  // namespace alone and need separate defines as well.
  const KeyGroup colon{u"a:b", {u"{urn:a}item", u"{urn:b}item"}, "Colon."};
  const KeyGroup underscore{u"a_b", {u"{urn:b}item", u"group.a_b"}, ""};
  const KeyGroup unknown{u"unknown", {u"{urn:a}gone"}, "Nothing known."};
  vocabulary.add(ElementDeclaration<>(u"{urn:a}item")
                     .children(colon)
                     .children(underscore)
                     .children(unknown)
                     .children({u"{urn:a}item", u"group.a_b"})
                     .description());
  vocabulary.add(ElementDeclaration<>(u"{urn:b}item").description());
  vocabulary.add(ElementDeclaration<>(u"group.a_b").description());
  const std::string grammar = xmlfactory::writeRelaxNg(vocabulary);
  for (const char* define :
       {R"(<define name="item">)", R"(<define name="item.2">)",
        R"(<define name="group.a_b">)", R"(<define name="group.a_b.2">)",
        R"(<define name="group.a_b.3">)"}) {
    EXPECT_NE(grammar.find(define), std::string::npos) << define << grammar;
  }
  const std::vector<xmlfactory::SchemaFile> files =
      xmlfactory::writeXmlSchemas(vocabulary);
  // The first group is referred to; the second shares a key with it.
  EXPECT_NE(files[1].text.find(R"(<xs:group ref="ns2:a_b"/>)"),
            std::string::npos)
      << files[1].text;
  EXPECT_EQ(files[1].text.find(R"(<xs:group ref="ns2:a_b.2"/>)"),
            std::string::npos)
      << files[1].text;
  const std::string once = R"(<xs:element ref="group.a_b"/>)";
  // The key group.a_b is reached through the second group and again through the list of children,
  // yet its reference has to occur once: a second search, begun just after the first hit, must
  // find nothing.
  const std::size_t at = files[1].text.find(once);
  EXPECT_NE(at, std::string::npos) << files[1].text;
  EXPECT_EQ(files[1].text.find(once, at + 1), std::string::npos)
      << files[1].text;

  TempDir dir;
  const std::string rng = dir.write("grammar.rng", grammar);
  for (const xmlfactory::SchemaFile& file : files) {
    dir.write(file.fileName, file.text);
  }
  // The first file imports the others by their plain file names, so it is enough to name this one
  // to xmllint, as long as the others lie in the same directory.
  const std::string xsd = (dir.path() / files[0].fileName).string();
  const std::string valid =
      dir.write("valid.xml",
                R"(<a:item xmlns:a="urn:a" xmlns:b="urn:b"><b:item/><a:item/> )"
                R"(<group.a_b/><b:item/></a:item>)");
  const std::string invalid = dir.write(
      "invalid.xml", R"(<a:item xmlns:a="urn:a"><a:other/></a:item>)");
  EXPECT_TRUE(validates("--relaxng", rng, valid));
  EXPECT_TRUE(validates("--schema", xsd, valid));
  EXPECT_FALSE(validates("--relaxng", rng, invalid));
  EXPECT_FALSE(validates("--schema", xsd, invalid));
}

// The factory's product: a node with its children.
class ShapeFactory
    : public xmlfactory::FactoryUsingXml<Node,
                                         xmlfactory::CreatorUsingXml<Node>> {
 public:
  // Declares the shapes with keys formed as `keys` says: `a` goes before
  // the keys of those in the namespace urn:a ("{urn:a}" or nothing), `b`
  // before that of the note.
  ShapeFactory(ElementKey keys, const std::u16string& a,
               const std::u16string& b)
      : FactoryUsingXml(xmlfactory::FactoryOptions().withKeys(keys)) {
    const auto make = [](const xmlfactory::ElementOf<Node>&) {
      return std::make_unique<Node>(u"node");
    };
    // "gone" is named in the group but never declared. The schemas have to load all the same, and
    // a document that uses it as a child or as the root is refused.
    const KeyGroup shapes{
        u"shape", {a + u"circle", a + u"group", u"gone"}, "Any shape."};
    // Shares the circle with the shapes, and the note is named once more in the scene's own list
    // of children. The scene therefore reaches both keys twice, which the XML Schema has to reduce
    // to one particle each to be usable.
    const KeyGroup marks{u"mark", {a + u"circle", b + u"note"}, "A mark."};
    declare(ElementDeclaration<>(a + u"scene", "A scene.")
                .optional<int>(u"version", u"1")
                .children(shapes)
                .children(marks)
                .children({b + u"note", u"open"}),
            make);
    declare(ElementDeclaration<>(a + u"circle")
                .required<double>(u"r")
                .optional<xmlfactory::Finite<double>>(u"opacity", u"1")
                .optional<bool>(u"{urn:o}flag", u"false")
                .optional<std::string>(u"align",
                                       xmlfactory::Names<std::string>{
                                           {u"left", "l"}, {u"right", "r"}},
                                       u"left"),
            make);
    declare(ElementDeclaration<>(a + u"group").children(shapes).text(), make);
    declare(ElementDeclaration<>(b + u"note")
                .required<unsigned char>(u"level")
                .text(),
            make);
    // Registered with a creator and no declaration, so the factory and both schemas take any
    // attribute, text and known child inside it.
    addCreator(u"open", make);
  }

  void addChild(Node* parent, std::unique_ptr<Node> child) override {
    parent->children.push_back(std::move(child));
  }
};

// A document, whether the factory takes it, and whether a schema says
// otherwise, as it cannot say what the factory does.
struct Document {
  const char* name;
  const char* text;
  // The factory's verdict. Each flag below turns it round for one schema: valid false with
  // xmlSchemaDiffers true, as for the number cut short, means that the XML Schema is expected to
  // accept what the factory refuses. With valid true and both flags set, as for the scene in a
  // namespace, both schemas are expected to refuse.
  bool valid;
  bool relaxNgDiffers = false;
  bool xmlSchemaDiffers = false;
};

struct Mode {
  const char* name;
  ElementKey keys;
  // Put before the local names by ShapeFactory: empty for qualified names, a namespace in braces
  // for namespace keys. The documents of a mode have to be written to match.
  const char16_t* a;
  const char16_t* b;
  std::vector<Document> documents;
};

// GoogleTest finds this overload by the type of its argument and prints the mode by name; without
// it, a failing case would show the bytes of the struct.
void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

const Mode kModes[] = {
    {"QualifiedName",
     ElementKey::kQualifiedName,
     u"",
     u"",
     {
         {"empty scene", "<scene/>", true},
         {"every child, whitespace, comments",
          "<scene version=' 2 ' xml:lang='en' xmlns:o='urn:o' o:x='1'>\n"
          " <circle r='1.5' align=' right'/><!-- c --><?pi?>"
          "<group>text<circle r='INF'/><group/></group><note level='9'/>"
          "<open a='1'>any<scene/><open/></open>\n</scene>",
          true},
         {"each root", "<note level='0'>text</note>", true},
         {"whitespace in an empty element", "<circle r='1'>\n\t</circle>",
          true},
         {"numbers with whitespace around",
          "<circle r=' +INF' opacity=' 0.5 '/>", true},
         // libxml2's XML Schema takes it (Xerces-C does not).
         {"a number cut short", "<circle r='1e'/>", false, false, true},
         {"an infinite number for a finite one",
          "<circle r='1' opacity='INF'/>", false},
         {"a typed attribute of another namespace",
          "<circle r='1' xmlns:o='urn:o' o:flag='1'/>", true},
         // XML Schema leaves those to the wildcard, untyped.
         {"a bad value in another namespace",
          "<circle r='1' xmlns:o='urn:o' o:flag='x'/>", false, false, true},
         {"text in an empty element", "<circle r='1'>x</circle>", false},
         {"text in element content", "<scene>x</scene>", false},
         {"a child not taken", "<group><note level='1'/></group>", false},
         {"an unknown child", "<scene><gone/></scene>", false},
         {"an unknown root", "<gone/>", false},
         {"a missing attribute", "<circle/>", false},
         {"an unknown attribute", "<circle r='1' x='1'/>", false},
         {"a bad number", "<circle r='1x'/>", false},
         {"a name not listed", "<circle r='1' align='up'/>", false},
         {"a number out of range", "<note level='256'/>", false},
         // Xerces-C and libxml2 take a CDATA section for text, even one of
         // whitespace, which element-only content refuses.
         {"whitespace in a CDATA section", "<scene><![CDATA[ ]]></scene>", true,
          false, true},
         // Keys by qualified name leave the namespace out; a schema cannot.
         {"an element in a namespace", "<scene xmlns='urn:a'/>", true, true,
          true},
     }},
    {"Namespace",
     ElementKey::kNamespace,
     u"{urn:a}",
     u"{urn:b}",
     {
         {"empty scene", "<scene xmlns='urn:a'/>", true},
         {"every child, prefixed",
          "<a:scene xmlns:a='urn:a' xmlns:b='urn:b' b:x='1'>"
          "<a:circle r='1'/><b:note level='1'>t</b:note><open/>"
          "<a:group>t<a:group/></a:group></a:scene>",
          true},
         {"an attribute in the element's namespace",
          "<a:circle xmlns:a='urn:a' a:r='2'/>", true},
         // XML Schema 1.0 cannot take one of two attributes, and the other
         // untyped beside it: it asks for one, typed.
         {"both of them", "<a:circle xmlns:a='urn:a' r='1' a:r='x'/>", true,
          false, true},
         {"a missing attribute", "<a:circle xmlns:a='urn:a'/>", false},
         {"a bad one in the element's namespace",
          "<a:circle xmlns:a='urn:a' a:r='x'/>", false},
         {"an unknown one in the element's namespace",
          "<a:circle xmlns:a='urn:a' r='1' a:x='1'/>", false},
         {"an element in the wrong namespace", "<scene xmlns='urn:b'/>", false},
         {"an element in none", "<scene/>", false},
         {"a child in the wrong namespace",
          "<scene xmlns='urn:a'><note level='1'/></scene>", false},
         {"open, in no namespace",
          "<open><a:circle xmlns:a='urn:a' r='1'/>t</open>", true},
     }},
};

// The parameter comes from WithParamInterface because XercesTest already brings in the GoogleTest
// base class; TestWithParam would bring in a second one.
class SchemaAgreementTest : public XercesTest,
                            public ::testing::WithParamInterface<Mode> {};

// The factory, the RELAX NG grammar and the XML Schema agree on each
// document.
TEST_P(SchemaAgreementTest, SchemasSayWhatTheFactorySays) {
  const Mode& mode = GetParam();
  ShapeFactory factory(mode.keys, mode.a, mode.b);
  const std::string rng =
      dir.write("grammar.rng", xmlfactory::writeRelaxNg(factory.vocabulary()));
  const std::vector<xmlfactory::SchemaFile> files =
      xmlfactory::writeXmlSchemas(factory.vocabulary());
  for (const xmlfactory::SchemaFile& file : files) {
    dir.write(file.fileName, file.text);
  }
  const std::string xsd = (dir.path() / files[0].fileName).string();
  for (const Document& document : mode.documents) {
    SCOPED_TRACE(document.name);
    const std::string path = dir.write("doc.xml", document.text);
    // Stays false when the factory throws a CreateError, so a refusal counts the same whether it
    // is thrown or returned as null. Other exceptions are not caught and fail the test.
    bool made = false;
    try {
      made = factory.create(path.c_str()) != nullptr;
    } catch (const xmlfactory::CreateError&) {
    }
    EXPECT_EQ(made, document.valid) << "factory";
    EXPECT_EQ(validates("--relaxng", rng, path),
              document.valid != document.relaxNgDiffers)
        << "RELAX NG";
    EXPECT_EQ(validates("--schema", xsd, path),
              document.valid != document.xmlSchemaDiffers)
        << "XML Schema";
  }
}

// The mode's name becomes the end of the test name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, SchemaAgreementTest, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return info.param.name; });

}  // namespace
