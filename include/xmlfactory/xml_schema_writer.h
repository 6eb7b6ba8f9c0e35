#ifndef XMLFACTORY_XML_SCHEMA_WRITER_H_
#define XMLFACTORY_XML_SCHEMA_WRITER_H_

#include <string>
#include <string_view>
#include <vector>

#include <xmlfactory/config.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {

/// One file of an XML Schema: the declarations of one target namespace.
struct SchemaFile {
  /// The target namespace, in UTF-8, empty for none.
  std::string targetNamespace;
  /// The name that the other files import it by.
  std::string fileName;
  /// The schema document, in UTF-8.
  std::string text;
};

/// Writes the XML Schema (1.0) that takes the documents whose elements a
/// factory takes, as `vocabulary` (the factory's own) describes them, one
/// file for each target namespace: `baseName` + ".xsd" for the first (of no
/// namespace, when an element is in none), then `baseName` + "-2.xsd", ...;
/// each imports those it refers to, and the first imports every other, so
/// that it is the schema to validate any document with. Every element is
/// declared globally; a declared one has its attributes with their types
/// and defaults, those of other namespaces untyped beside them, and the
/// text and children it takes; an undeclared one takes any attribute, text
/// and element of the vocabulary.
/// @throws std::invalid_argument for a key with a prefix (under
///   `ElementKey::kQualifiedName`), one that names no element, an
///   attribute name that no attribute can have, or a `baseName` that is
///   empty or holds another character than letters, digits, '-', '_' and
///   '.'.
XMLFACTORY_API std::vector<SchemaFile> writeXmlSchemas(
    const Vocabulary& vocabulary, std::string_view baseName = "schema");

}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/schema/xml_schema_elements.cpp>
#include <xmlfactory/src/schema/xml_schema_writer.cpp>
#endif

#endif  // XMLFACTORY_XML_SCHEMA_WRITER_H_
