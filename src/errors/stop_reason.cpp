// Why a parse stopped, and what the build throws for it.
#include <exception>
#include <new>
#include <string>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xmlfactory/detail/error_place.h>
#include <xmlfactory/detail/message.h>
#include <xmlfactory/detail/stop_reason.h>
#include <xmlfactory/text/narrow_text.h>

namespace xmlfactory {
namespace detail {

// Keeps the reason why a parse stopped, so that it can be thrown later by `raise`. The reason is
// held as an out-of-memory flag with a place, as a caught exception, or as an error made from a
// parser's report; `raiseListed` asks for them in that order and joins the one it finds to the
// errors already listed. The functions that keep a reason are noexcept and fall back on the flag
// when memory runs out. `keepCurrent` and `keepParserFailure` rethrow the current exception to
// learn its type, so they must be called from a catch handler.
XMLFACTORY_INLINE void StopReason::keepCurrent(
    const xercesc::Locator* locator, const std::string& document) noexcept {
  try {
    throw;
  } catch (CreateError& error) {
    try {
      // The error is changed through its reference before the exception is kept, so the kept one
      // has its place.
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

XMLFACTORY_INLINE void StopReason::keepParserFailure() noexcept {
  try {
    // ParseStopped has an empty handler because it carries no reason of its own: what was kept
    // before it stands.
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
    // Without a known document the report keeps its line and column under an empty name.
    keepReport(error, document_ != nullptr ? *document_ : std::string());
  } catch (...) {
    thrown_ = std::current_exception();
  }
}

XMLFACTORY_INLINE void StopReason::keepReport(
    const xercesc::SAXParseException& report,
    const std::string& document) noexcept {
  keepReport("SAXParseException : ", report.getMessage(),
             report.getLineNumber(), report.getColumnNumber(), document,
             CreateError::Kind::kParseError);
}

XMLFACTORY_INLINE void StopReason::keepInstead(
    const CreateError& error) noexcept {
  try {
    thrown_ = std::make_exception_ptr(error);
    // The flag is asked first in `raiseListed`, so left set it would hide the error just kept.
    outOfMemory_ = false;
  } catch (...) {
    outOfMemory_ = true;
  }
}

XMLFACTORY_INLINE void StopReason::raise(ErrorList& errors,
                                         const CreateError& outOfMemory) const {
  // Composing the final error may itself run out of memory. The error thrown then was made by the
  // caller beforehand, so no message has to be composed at that point.
  try {
    raiseListed(errors);
  } catch (const std::bad_alloc&) {
    throw outOfMemory;
  }
}

XMLFACTORY_INLINE void StopReason::raiseListed(ErrorList& errors) const {
  if (outOfMemory_) {
    // `outOfMemoryAt` sets the line only when `document_` is not null, so a line other than 0
    // makes it right to read the name through that pointer.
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
        // Rethrows the same exception object, with the change made through the reference.
        throw;
      }
      throw errors.finish(&error);
    }
  }
  if (parserError_) {
    if (errors.empty()) throw *parserError_;
    throw errors.finish(&*parserError_);
  }
  // No reason was kept, but errors were listed: they are the failure, and null tells `finish` that
  // nothing follows them.
  if (!errors.empty()) throw errors.finish(nullptr);
  // The parser stopped without saying why.
  throw CreateError("Error in Construction", CreateError::Kind::kConstruction);
}

XMLFACTORY_INLINE void StopReason::keepReport(const char* prefix,
                                              const XMLCh* message,
                                              XMLFileLoc line,
                                              XMLFileLoc column,
                                              const std::string& document,
                                              CreateError::Kind kind) noexcept {
  try {
    // Cleared first, so that a failure in the next line can't leave an older report beside the
    // out-of-memory flag.
    parserError_.reset();
    parserError_.emplace((Message(prefix) << oneLine(message)).error(kind));
    if (line != 0) ErrorPlace::set(*parserError_, document, line, column);
  } catch (...) {
    outOfMemory_ = true;
  }
}

XMLFACTORY_INLINE void StopReason::outOfMemoryAt(
    const xercesc::Locator* locator) noexcept {
  // The flag is set even when there is no place to keep. Only numbers are copied, which needs no
  // memory; the name is read through `document_` when the error is raised, so that string must
  // live until then.
  outOfMemory_ = true;
  if (locator != nullptr && document_ != nullptr) {
    line_ = locator->getLineNumber();
    column_ = locator->getColumnNumber();
  }
}

}  // namespace detail
}  // namespace xmlfactory
