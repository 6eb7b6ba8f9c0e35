#ifndef XMLFACTORY_CREATE_ERROR_H_
#define XMLFACTORY_CREATE_ERROR_H_

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/config.h>
#include <xmlfactory/place.h>

namespace xmlfactory {

namespace detail {
struct ErrorPlace;
struct Utf8Copy;
}  // namespace detail

/// The one exception by which every failure to build is reported; a warning
/// that a build keeps is one too, never thrown.
class XMLFACTORY_API CreateError : public std::runtime_error {
 public:
  /// The kinds of failure: one for each message of the library.
  enum class Kind {
    kCreator,            ///< raised by your own code: a creator, `addChild`,
                         ///< `addText` or another callback
    kKeyNotFound,        ///< "Key not found. : key=..."
    kParseError,         ///< "SAXParseException : ...", or "Document not
                         ///< read to its end. : ..." at a NUL
    kParserFailure,      ///< "XMLException : ..."
    kEntityDeclaration,  ///< "Entity declaration not allowed. : name=..."
    kExternalDtd,        ///< "External DTD not allowed. : systemId=..."
    kNestingTooDeep,     ///< "Nesting too deep. : limit=..." or "builds=..."
    kOutOfMemory,        ///< "Out of memory"
    kConstruction,       ///< "Error in Construction": no single root
    kParserNotStarted,   ///< "Parser library not initialized."
    kTextTooLong,        ///< "Text run too long. : limit=..."
    kBadValue,           ///< "Bad value. : element=... attribute=... value=..."
    kMissingAttribute,   ///< "Missing attribute. : element=... attribute=..."
    kUnknownAttribute,   ///< "Unknown attribute. : element=... attribute=..."
    kIncludeRefused,     ///< "Include refused. : href=...": outside the root
    kIncludeNotFound,    ///< "Include not found. : href=..."
    kIncludeCycle,       ///< "Include cycle. : file=..."
    kTooManyElements,    ///< "Too many elements. : limit=..."
    kDuplicateId,        ///< "Duplicate id. : id=... first=..."
    kUnknownId,          ///< "Unknown id. : id=..."
    kWrongType,          ///< "Wrong type. : id=..."
    kIncludesTooLarge,   ///< "Includes too large. : limit=...": bytes read
    kEntityExpansion,    ///< "Entity expansion too large. : ..."
    kChildNotAllowed,    ///< "Child not allowed. : element=... child=..."
    kTextNotAllowed,     ///< "Text not allowed. : element=..."
  };

  /// Whether a build failed of it, or a vocabulary tolerated it and went on.
  enum class Severity {
    kError,    ///< the build failed
    kWarning,  ///< the build went on: one of its warnings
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

  /// Makes an error with `message` at `line` and `column` of the document
  /// named `document`.
  CreateError(const std::string& message, std::string document,
              std::uint64_t line, std::uint64_t column,
              Kind kind = Kind::kCreator)
      : std::runtime_error(message),
        kind_(kind),
        line_(line),
        column_(column),
        document_(std::move(document)) {}

  // Copied, moved and destroyed out of line, as one class for every user.
  /// Copies `other`, as throwing the error does.
  CreateError(const CreateError& other);
  /// Takes over `other`.
  CreateError(CreateError&& other) noexcept;
  /// Copies `other` into this error.
  CreateError& operator=(const CreateError& other);
  /// Takes over `other` in this error.
  CreateError& operator=(CreateError&& other) noexcept;
  ~CreateError() override;

  /// Returns the kind of failure; a program can act on it without reading
  /// the message.
  Kind kind() const noexcept { return kind_; }

  /// Returns whether this is an error, as every exception is, or a warning
  /// that a build kept.
  Severity severity() const noexcept { return severity_; }

  /// Returns the line of the document where the build failed, counted from
  /// 1, or 0 when the failure has no place in a document.
  std::uint64_t line() const noexcept { return line_; }

  /// Returns the column of the document where the build failed, counted
  /// from 1, or 0 when the failure has no place in a document.
  std::uint64_t column() const noexcept { return column_; }

  /// Returns the name of the document where the build failed, in UTF-8, as
  /// the build was given it: the file name, the name given to
  /// `createFromString`, or the system id of an input source. Empty when
  /// the failure has no place in a document.
  const std::string& document() const noexcept { return document_; }

  /// Returns, for an error in a document built from within another build
  /// (an include), the documents that include it, outermost first: each
  /// document's name and the place where it started the next build. Empty
  /// for an error in the outermost document, and for one without a place.
  const std::vector<Place>& includedFrom() const noexcept;

  /// Returns the names that the document may have meant, in UTF-8, such as
  /// "did you mean 'radius'?", for a misspelt key, attribute or value of a
  /// declared list; empty when no name is close. Not part of `what()`.
  const std::string& hint() const noexcept { return hint_; }

  /// Returns every error of the failed build, in document order: the
  /// errors that a factory collecting them (`maxErrors` over 1) found, the
  /// first being this error, or else this error alone.
  std::vector<CreateError> errors() const;

 private:
  // The XML-driven factory places errors that arise during a parse.
  friend struct detail::ErrorPlace;
  // Where a message is made, it keeps its UTF-8 copy.
  friend struct detail::Utf8Copy;

  Kind kind_;
  Severity severity_ = Severity::kError;
  std::uint64_t line_ = 0;
  std::uint64_t column_ = 0;
  std::string document_;
  std::string hint_;
  // Shared, so that copying the error, as throwing does, copies no list.
  std::shared_ptr<const std::vector<CreateError>> errors_;
  std::shared_ptr<const std::vector<Place>> includedFrom_;
  // The message in UTF-8, when it quotes the document.
  std::shared_ptr<const std::string> utf8_;

  friend XMLFACTORY_API std::string formatError(const CreateError& error);
};

namespace detail {

// Keeps the message of an error in UTF-8 too, for `formatError`, when
// `what()` has text of the document or a key in the locale's encoding.
struct XMLFACTORY_API Utf8Copy {
  static void set(CreateError& error, std::string message);
};

}  // namespace detail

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
    case CreateError::Kind::kBadValue:
      return "bad-value";
    case CreateError::Kind::kMissingAttribute:
      return "missing-attribute";
    case CreateError::Kind::kUnknownAttribute:
      return "unknown-attribute";
    case CreateError::Kind::kIncludeRefused:
      return "include-refused";
    case CreateError::Kind::kIncludeNotFound:
      return "include-not-found";
    case CreateError::Kind::kIncludeCycle:
      return "include-cycle";
    case CreateError::Kind::kTooManyElements:
      return "too-many-elements";
    case CreateError::Kind::kDuplicateId:
      return "duplicate-id";
    case CreateError::Kind::kUnknownId:
      return "unknown-id";
    case CreateError::Kind::kWrongType:
      return "wrong-type";
    case CreateError::Kind::kIncludesTooLarge:
      return "includes-too-large";
    case CreateError::Kind::kEntityExpansion:
      return "entity-expansion";
    case CreateError::Kind::kChildNotAllowed:
      return "child-not-allowed";
    case CreateError::Kind::kTextNotAllowed:
      return "text-not-allowed";
  }
  return "unknown";
}

/// Writes `error` on one line as compilers and linters do, so that editors
/// can jump to it: `document:line:column: kind: message`, in UTF-8 whatever
/// the process locale; a warning as `document:line:column: warning: kind:
/// message`, followed by "; " and the hint when there is one. The document
/// is left out when it has no name, and the line and column when it has no
/// place.
XMLFACTORY_API std::string formatError(const CreateError& error);

}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/errors/create_error.cpp>
#endif

#endif  // XMLFACTORY_CREATE_ERROR_H_
