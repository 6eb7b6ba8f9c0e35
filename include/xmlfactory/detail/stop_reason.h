#ifndef XMLFACTORY_DETAIL_STOP_REASON_H_
#define XMLFACTORY_DETAIL_STOP_REASON_H_

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/config.h>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/error_list.h>

XERCES_CPP_NAMESPACE_BEGIN
class Locator;
class SAXParseException;
XERCES_CPP_NAMESPACE_END

namespace xmlfactory {
namespace detail {

// Thrown from a callback to end a parse whose cause the build has kept. It
// passes through the parser, which catches only exceptions of its own, and
// never leaves the library.
struct ParseStopped {};

// Why a parse stopped: an exception from code outside the library, running
// out of memory, or an error the parser reported (the last one, when it did
// not stop), and its translation into what the build throws.
class XMLFACTORY_API StopReason {
 public:
  // Keeps the exception in flight, thrown by a callback where `locator`
  // stands in `document`: a CreateError without a place is placed there,
  // and so is running out of memory.
  void keepCurrent(const xercesc::Locator* locator,
                   const std::string& document) noexcept;

  // Keeps the exception that left the parser itself.
  void keepParserFailure() noexcept;

  // Keeps an error or warning that the parser reports for `document`.
  void keepReport(const xercesc::SAXParseException& report,
                  const std::string& document) noexcept;

  // Forgets the error or warning kept from the parser's reports, for a
  // parse that read its document to the end: it did not stop the parse.
  void forgetReport() noexcept { parserError_.reset(); }

  // Keeps `error` as the cause, instead of running out of memory.
  void keepInstead(const CreateError& error) noexcept;

  // Names the document whose parse this is, for the parser's errors.
  void setDocument(const std::string& document) noexcept {
    document_ = &document;
  }

  // Throws why the build failed: a CreateError, listed after the errors
  // kept in `errors`, or the exception that code outside the library threw.
  // Running out of memory is "Out of memory", even while the list is made.
  // `outOfMemory` is made in advance, so that throwing it needs no memory.
  [[noreturn]] void raise(ErrorList& errors,
                          const CreateError& outOfMemory) const;

 private:
  [[noreturn]] void raiseListed(ErrorList& errors) const;

  void keepReport(const char* prefix, const XMLCh* message, XMLFileLoc line,
                  XMLFileLoc column, const std::string& document,
                  CreateError::Kind kind) noexcept;

  void outOfMemoryAt(const xercesc::Locator* locator) noexcept;

  const std::string* document_ = nullptr;
  std::exception_ptr thrown_;
  bool outOfMemory_ = false;
  std::uint64_t line_ = 0;
  std::uint64_t column_ = 0;
  std::optional<CreateError> parserError_;
};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/errors/stop_reason.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_STOP_REASON_H_
