#ifndef XMLFACTORY_DETAIL_ERROR_PLACE_H_
#define XMLFACTORY_DETAIL_ERROR_PLACE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/config.h>
#include <xmlfactory/create_error.h>
#include <xmlfactory/place.h>

XERCES_CPP_NAMESPACE_BEGIN
class Locator;
XERCES_CPP_NAMESPACE_END

namespace xmlfactory {
namespace detail {

// Gives an error its place in a document, and its list of errors. Its
// shared pointers are made from `new`: std::make_shared costs each includer
// compile time, and these are made only for errors.
struct XMLFACTORY_API ErrorPlace {
  static void set(CreateError& error, const std::string& document,
                  std::uint64_t line, std::uint64_t column);

  // Places `error` where `locator` stands in `document`, unless it has a
  // place already; names the document of one placed without a name.
  static void place(CreateError& error, const xercesc::Locator* locator,
                    const std::string& document);

  // Records that the build in which `error` is placed was started at
  // `outer`, in the enclosing build; so are the errors it lists.
  static void includedFrom(CreateError& error, const Place& outer);

  // Gives `error` the hint `hint`.
  static void setHint(CreateError& error, std::string hint);

  // Makes `error` a warning.
  static void markWarning(CreateError& error) noexcept {
    error.severity_ = CreateError::Severity::kWarning;
  }

  static void attach(CreateError& error,
                     std::shared_ptr<const std::vector<CreateError>> list);

  // Keeps the message of `error` in UTF-8 too, for `formatError`.
  static void setUtf8(CreateError& error, std::string message);
};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/errors/error_place.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_ERROR_PLACE_H_
