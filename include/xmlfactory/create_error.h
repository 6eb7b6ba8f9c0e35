#ifndef XMLFACTORY_CREATE_ERROR_H_
#define XMLFACTORY_CREATE_ERROR_H_

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace xmlfactory {

namespace detail {
struct ErrorPlace;
}  // namespace detail

/// The one exception by which every failure to build is reported.
class CreateError : public std::runtime_error {
 public:
  /// The kinds of failure: one for each message of the library.
  enum class Kind {
    kCreator,            ///< raised by your own code: a creator, `addChild`,
                         ///< `addText` or another callback
    kKeyNotFound,        ///< "Key not found. : key=..."
    kParseError,         ///< "SAXParseException : ..."
    kParserFailure,      ///< "XMLException : ..."
    kEntityDeclaration,  ///< "Entity declaration not allowed. : name=..."
    kExternalDtd,        ///< "External DTD not allowed. : systemId=..."
    kNestingTooDeep,     ///< "Nesting too deep. : limit=..." or "builds=..."
    kOutOfMemory,        ///< "Out of memory"
    kConstruction,       ///< "Error in Construction": no single root
    kParserNotStarted,   ///< "Parser library not initialized."
    kTextTooLong,        ///< "Text run too long. : limit=..."
  };

  /// Makes an error with `message` and no place in a document.
  explicit CreateError(const std::string& message, Kind kind = Kind::kCreator)
      : std::runtime_error(message), kind_(kind) {}

  /// Makes an error with `message` at `line` and `column` of a document.
  CreateError(const std::string& message, std::uint64_t line,
              std::uint64_t column, Kind kind = Kind::kCreator)
      : std::runtime_error(message),
        kind_(kind),
        line_(line),
        column_(column) {}

  /// Returns the kind of failure; a program can act on it without reading
  /// the message.
  Kind kind() const noexcept { return kind_; }

  /// Returns the line of the document where the build failed, counted from
  /// 1, or 0 when the failure has no place in a document.
  std::uint64_t line() const noexcept { return line_; }

  /// Returns the column of the document where the build failed, counted
  /// from 1, or 0 when the failure has no place in a document.
  std::uint64_t column() const noexcept { return column_; }

 private:
  // The XML-driven factory places errors that arise during a parse.
  friend struct detail::ErrorPlace;

  Kind kind_;
  std::uint64_t line_ = 0;
  std::uint64_t column_ = 0;
};

/// Returns the name of `kind`, such as "key-not-found": the kind's name in
/// lower case, its words joined by hyphens. The names stay as they are from
/// version 2.0 on, so that tools may read them.
constexpr std::string_view to_string(CreateError::Kind kind) noexcept {
  switch (kind) {
    case CreateError::Kind::kCreator:
      return "creator";
    case CreateError::Kind::kKeyNotFound:
      return "key-not-found";
    case CreateError::Kind::kParseError:
      return "parse-error";
    case CreateError::Kind::kParserFailure:
      return "parser-failure";
    case CreateError::Kind::kEntityDeclaration:
      return "entity-declaration";
    case CreateError::Kind::kExternalDtd:
      return "external-dtd";
    case CreateError::Kind::kNestingTooDeep:
      return "nesting-too-deep";
    case CreateError::Kind::kOutOfMemory:
      return "out-of-memory";
    case CreateError::Kind::kConstruction:
      return "construction";
    case CreateError::Kind::kParserNotStarted:
      return "parser-not-started";
    case CreateError::Kind::kTextTooLong:
      return "text-too-long";
  }
  return "unknown";
}

}  // namespace xmlfactory

#endif  // XMLFACTORY_CREATE_ERROR_H_
