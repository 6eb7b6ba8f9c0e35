#ifndef XMLFACTORY_PLACE_H_
#define XMLFACTORY_PLACE_H_

#include <cstdint>
#include <string>

namespace xmlfactory {

/// A place in a document: the document's name, in UTF-8 as the build was
/// given it, and a line and column counted from 1 (0 for no place).
struct Place {
  /// The document's name.
  std::string document;
  /// The line, from 1.
  std::uint64_t line = 0;
  /// The column, from 1.
  std::uint64_t column = 0;
};

}  // namespace xmlfactory

#endif  // XMLFACTORY_PLACE_H_
