// The one exception of the library, and its line for editors.
#include <string>
#include <utility>
#include <vector>

#include <xmlfactory/create_error.h>

namespace xmlfactory {

// Reads out what an error carries and formats it as one line. Without a list of its own, an error
// has no including places and lists just itself in errors(), so callers can loop over both without
// a test. formatError joins the document, position, severity, kind, message and hint, leaving out
// the parts that are not set.
XMLFACTORY_INLINE const std::vector<Place>& CreateError::includedFrom()
    const noexcept {
  // Static, because the reference returned must outlive the call.
  static const std::vector<Place> none;
  return includedFrom_ ? *includedFrom_ : none;
}

XMLFACTORY_INLINE std::vector<CreateError> CreateError::errors() const {
  if (errors_) return *errors_;
  return {*this};
}

namespace detail {

XMLFACTORY_INLINE void Utf8Copy::set(CreateError& error, std::string message) {
  error.utf8_.reset(new std::string(std::move(message)));
}

}  // namespace detail

XMLFACTORY_INLINE std::string formatError(const CreateError& error) {
  std::string line = error.document();
  // A line break in the document's name would split the line.
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  if (!line.empty()) line += ':';
  if (error.line() != 0) {
    line += std::to_string(error.line()) + ':' +
            std::to_string(error.column()) + ':';
  }
  if (!line.empty()) line += ' ';
  if (error.severity() == CreateError::Severity::kWarning) line += "warning: ";
  line.append(to_string(error.kind())).append(": ");
  line.append(error.utf8_ ? *error.utf8_ : std::string(error.what()));
  if (!error.hint_.empty()) line.append("; ").append(error.hint_);
  return line;
}

XMLFACTORY_INLINE CreateError::CreateError(const CreateError& other) = default;
XMLFACTORY_INLINE CreateError::CreateError(CreateError&& other) noexcept =
    default;
XMLFACTORY_INLINE CreateError& CreateError::operator=(
    const CreateError& other) = default;
XMLFACTORY_INLINE CreateError& CreateError::operator=(
    CreateError&& other) noexcept = default;
XMLFACTORY_INLINE CreateError::~CreateError() = default;

}  // namespace xmlfactory
