#ifndef XMLFACTORY_DETAIL_ERROR_PLACE_H_
#define XMLFACTORY_DETAIL_ERROR_PLACE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xercesc/sax/Locator.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/place.h>
#include <xmlfactory/text/utf8.h>

namespace xmlfactory {
namespace detail {

// Gives an error its place in a document, and its list of errors. Its
// shared pointers are made from `new`: std::make_shared costs each includer
// compile time, and these are made only for errors.
struct ErrorPlace {
  static void set(CreateError& error, const std::string& document,
                  std::uint64_t line, std::uint64_t column) {
    error.document_ = document;
    error.line_ = line;
    error.column_ = column;
  }

  // Places `error` where `locator` stands in `document`, unless it has a
  // place already; names the document of one placed without a name.
  static void place(CreateError& error, const xercesc::Locator* locator,
                    const std::string& document) {
    if (error.line() == 0 && locator != nullptr) {
      set(error, document, locator->getLineNumber(),
          locator->getColumnNumber());
    } else if (error.line() != 0 && error.document_.empty()) {
      error.document_ = document;
    }
  }

  // Records that the build in which `error` is placed was started at
  // `outer`, in the enclosing build; so are the errors it lists.
  static void includedFrom(CreateError& error, const Place& outer) {
    std::shared_ptr<std::vector<Place>> chain(new std::vector<Place>);
    const std::vector<Place>& inner = error.includedFrom();
    chain->reserve(inner.size() + 1);
    chain->push_back(outer);
    for (const Place& each : inner) chain->push_back(each);
    error.includedFrom_ = std::move(chain);
    if (error.errors_) {
      std::vector<CreateError> listed = *error.errors_;
      for (CreateError& each : listed) {
        if (each.line() != 0) includedFrom(each, outer);
      }
      error.errors_.reset(new std::vector<CreateError>(std::move(listed)));
    }
  }

  // Gives `error` the hint `hint`.
  static void setHint(CreateError& error, std::string hint) {
    error.hint_ = std::move(hint);
  }

  // Makes `error` a warning.
  static void markWarning(CreateError& error) noexcept {
    error.severity_ = CreateError::Severity::kWarning;
  }

  static void attach(CreateError& error,
                     std::shared_ptr<const std::vector<CreateError>> list) {
    error.errors_ = std::move(list);
  }

  // Keeps the message of `error` in UTF-8 too, for `formatError`.
  static void setUtf8(CreateError& error, std::string message) {
    Utf8Copy::set(error, std::move(message));
  }
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_ERROR_PLACE_H_
