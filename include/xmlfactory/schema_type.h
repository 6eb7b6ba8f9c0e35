#ifndef XMLFACTORY_SCHEMA_TYPE_H_
#define XMLFACTORY_SCHEMA_TYPE_H_

#include <cstddef>
#include <string>
#include <vector>

namespace xmlfactory {

/// How the values of an attribute's type appear in a schema: one of XML
/// Schema's built-in types, narrowed by facets. `ValueReader<T>` says it
/// for `T` with a `static SchemaType schemaType()`; a type whose reader does
/// not is shown as a string, which refuses nothing.
struct SchemaType {
  /// The built-in type, without a prefix: "string", "token", "boolean",
  /// "integer", "double" or "float".
  std::string base = "string";
  /// The least value allowed, as the type writes it, or empty.
  std::string minInclusive;
  /// The greatest value allowed, as the type writes it, or empty.
  std::string maxInclusive;
  /// A pattern (XML Schema's regular expression) that every value matches,
  /// or empty.
  std::string pattern;
  /// The only values allowed, in UTF-8, or empty for no such list.
  std::vector<std::string> enumeration;
  /// Values allowed beyond those of the built-in type, such as "+INF" for a
  /// `double`, which XML Schema 1.0 does not write.
  std::vector<std::string> alsoAllowed;
  /// For a number, the most characters it is written with after its sign
  /// and leading zeros (a zero that no digit follows stays), or 0 for no
  /// such limit: the readers of `float` and `double` refuse longer ones.
  std::size_t longestNumber = 0;
};

}  // namespace xmlfactory

#endif  // XMLFACTORY_SCHEMA_TYPE_H_
