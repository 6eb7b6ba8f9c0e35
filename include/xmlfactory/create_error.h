#ifndef XMLFACTORY_CREATE_ERROR_H_
#define XMLFACTORY_CREATE_ERROR_H_

#include <cstdint>
#include <stdexcept>
#include <string>

namespace xmlfactory {

namespace detail {
struct ErrorPlace;
}  // namespace detail

/// The one exception by which every failure to build is reported.
class CreateError : public std::runtime_error {
 public:
  /// Makes an error with `message` and no place in a document.
  explicit CreateError(const std::string& message)
      : std::runtime_error(message) {}

  /// Makes an error with `message` at `line` and `column` of a document.
  CreateError(const std::string& message, std::uint64_t line,
              std::uint64_t column)
      : std::runtime_error(message), line_(line), column_(column) {}

  /// Returns the line of the document where the build failed, counted from
  /// 1, or 0 when the failure has no place in a document.
  std::uint64_t line() const noexcept { return line_; }

  /// Returns the column of the document where the build failed, counted
  /// from 1, or 0 when the failure has no place in a document.
  std::uint64_t column() const noexcept { return column_; }

 private:
  // The XML-driven factory places errors that arise during a parse.
  friend struct detail::ErrorPlace;

  std::uint64_t line_ = 0;
  std::uint64_t column_ = 0;
};

}  // namespace xmlfactory

#endif  // XMLFACTORY_CREATE_ERROR_H_
