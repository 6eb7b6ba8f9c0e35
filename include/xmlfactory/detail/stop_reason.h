#ifndef XMLFACTORY_DETAIL_STOP_REASON_H_
#define XMLFACTORY_DETAIL_STOP_REASON_H_

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/error_list.h>
#include <xmlfactory/detail/message.h>
#include <xmlfactory/text/narrow_text.h>

namespace xmlfactory {
namespace detail {

// Thrown from a callback to end a parse whose cause the build has kept. It
// passes through the parser, which catches only exceptions of its own, and
// never leaves the library.
struct ParseStopped {};

// Why a parse stopped: an exception from code outside the library, running
// out of memory, or an error the parser reported (the last one, when it did
// not stop), and its translation into what the build throws.
class StopReason {
 public:
  // Keeps the exception in flight, thrown by a callback where `locator`
  // stands in `document`: a CreateError without a place is placed there,
  // and so is running out of memory.
  void keepCurrent(const xercesc::Locator* locator,
                   const std::string& document) noexcept {
    try {
      throw;
    } catch (CreateError& error) {
      try {
        ErrorPlace::place(error, locator, document);
        thrown_ = std::current_exception();
      } catch (...) {
        outOfMemoryAt(locator);
      }
    } catch (const xercesc::OutOfMemoryException&) {
      outOfMemoryAt(locator);
    } catch (const std::bad_alloc&) {
      outOfMemoryAt(locator);
    } catch (...) {
      thrown_ = std::current_exception();
    }
  }

  // Keeps the exception that left the parser itself.
  void keepParserFailure() noexcept {
    try {
      throw;
    } catch (const ParseStopped&) {
    } catch (const xercesc::OutOfMemoryException&) {
      outOfMemory_ = true;
    } catch (const std::bad_alloc&) {
      outOfMemory_ = true;
    } catch (const xercesc::XMLException& error) {
      keepReport("XMLException : ", error.getMessage(), 0, 0, "",
                 CreateError::Kind::kParserFailure);
    } catch (const xercesc::SAXParseException& error) {
      keepReport(error, document_ != nullptr ? *document_ : std::string());
    } catch (...) {
      thrown_ = std::current_exception();
    }
  }

  // Keeps an error or warning that the parser reports for `document`.
  void keepReport(const xercesc::SAXParseException& report,
                  const std::string& document) noexcept {
    keepReport("SAXParseException : ", report.getMessage(),
               report.getLineNumber(), report.getColumnNumber(), document,
               CreateError::Kind::kParseError);
  }

  // Forgets the error or warning kept from the parser's reports, for a
  // parse that read its document to the end: it did not stop the parse.
  void forgetReport() noexcept { parserError_.reset(); }

  // Keeps `error` as the cause, instead of running out of memory.
  void keepInstead(const CreateError& error) noexcept {
    try {
      thrown_ = std::make_exception_ptr(error);
      outOfMemory_ = false;
    } catch (...) {
      outOfMemory_ = true;
    }
  }

  // Names the document whose parse this is, for the parser's errors.
  void setDocument(const std::string& document) noexcept {
    document_ = &document;
  }

  // Throws why the build failed: a CreateError, listed after the errors
  // kept in `errors`, or the exception that code outside the library threw.
  // Running out of memory is "Out of memory", even while the list is made.
  // `outOfMemory` is made in advance, so that throwing it needs no memory.
  [[noreturn]] void raise(ErrorList& errors,
                          const CreateError& outOfMemory) const {
    try {
      raiseListed(errors);
    } catch (const std::bad_alloc&) {
      throw outOfMemory;
    }
  }

 private:
  [[noreturn]] void raiseListed(ErrorList& errors) const {
    if (outOfMemory_) {
      const CreateError error("Out of memory", line_ != 0 ? *document_ : "",
                              line_, column_, CreateError::Kind::kOutOfMemory);
      if (errors.empty()) throw error;
      throw errors.finish(&error);
    }
    if (thrown_) {
      try {
        std::rethrow_exception(thrown_);
      } catch (CreateError& error) {
        // A list that another build brings holds no more than the limit.
        if (errors.empty()) {
          errors.cap(error);
          throw;
        }
        throw errors.finish(&error);
      }
    }
    if (parserError_) {
      if (errors.empty()) throw *parserError_;
      throw errors.finish(&*parserError_);
    }
    if (!errors.empty()) throw errors.finish(nullptr);
    // The parser stopped without saying why.
    throw CreateError("Error in Construction",
                      CreateError::Kind::kConstruction);
  }

  void keepReport(const char* prefix, const XMLCh* message, XMLFileLoc line,
                  XMLFileLoc column, const std::string& document,
                  CreateError::Kind kind) noexcept {
    try {
      parserError_.reset();
      parserError_.emplace((Message(prefix) << oneLine(message)).error(kind));
      if (line != 0) ErrorPlace::set(*parserError_, document, line, column);
    } catch (...) {
      outOfMemory_ = true;
    }
  }

  void outOfMemoryAt(const xercesc::Locator* locator) noexcept {
    outOfMemory_ = true;
    if (locator != nullptr && document_ != nullptr) {
      line_ = locator->getLineNumber();
      column_ = locator->getColumnNumber();
    }
  }

  const std::string* document_ = nullptr;
  std::exception_ptr thrown_;
  bool outOfMemory_ = false;
  std::uint64_t line_ = 0;
  std::uint64_t column_ = 0;
  std::optional<CreateError> parserError_;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_STOP_REASON_H_
