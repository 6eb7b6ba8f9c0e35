#ifndef XMLFACTORY_DETAIL_BUILD_STATE_H_
#define XMLFACTORY_DETAIL_BUILD_STATE_H_

#include <cstdint>
#include <memory>
#include <new>
#include <sstream>
#include <utility>
#include <vector>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/parse_memory.h>
#include <xmlfactory/detail/reader.h>
#include <xmlfactory/text/narrow_text.h>

namespace xmlfactory {
namespace detail {

// Gives an error its place in a document.
struct ErrorPlace {
  static void set(CreateError& error, std::uint64_t line,
                  std::uint64_t column) {
    error.line_ = line;
    error.column_ = column;
  }
};

// Refuses the declaration of the entity `name`.
[[noreturn]] inline void refuseEntity(const XMLCh* name) {
  std::ostringstream message;
  message << "Entity declaration not allowed. : name=" << oneLine(name);
  throw CreateError(message.str(), CreateError::Kind::kEntityDeclaration);
}

// The build under way of an XML-driven factory: the stack of products whose
// elements have started and not yet ended, and where the parser stands.
template <class Product>
class BuildState {
 public:
  BuildState() = default;
  BuildState(const BuildState&) = delete;
  BuildState& operator=(const BuildState&) = delete;

  // Deletes the products still on the stack, bottom first.
  ~BuildState() { clear(); }

  // Runs one build with `parse`, which parses with the reader it is given;
  // the reader reports to `handler`. Returns the root, or throws CreateError
  // with every product deleted. Running out of memory fails the build like
  // any other failure.
  template <class Parse>
  std::unique_ptr<Product> build(xercesc::DefaultHandler& handler,
                                 const Parse& parse) {
    // Before Initialize, and after Terminate, the parser has no memory.
    if (xercesc::XMLPlatformUtils::fgMemoryManager == nullptr) {
      throw CreateError("Parser library not initialized.",
                        CreateError::Kind::kParserNotStarted);
    }
    clear();
    try {
      return parseDocument(handler, parse);
    } catch (const xercesc::OutOfMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
    // parseDocument has deleted every product on its way out.
    throw CreateError("Out of memory", CreateError::Kind::kOutOfMemory);
  }

  // Runs `callback`. A CreateError that leaves it without a place gets the
  // place where the parser stands.
  template <class Callback>
  void located(const Callback& callback) {
    try {
      callback();
    } catch (CreateError& error) {
      if (error.line() == 0 && locator != nullptr) {
        ErrorPlace::set(error, locator->getLineNumber(),
                        locator->getColumnNumber());
      }
      throw;
    }
  }

  // Deletes the products on the stack, bottom first.
  void clear() {
    for (auto& product : stack) product.reset();
    stack.clear();
  }

  std::vector<std::unique_ptr<Product>> stack;
  const xercesc::Locator* locator = nullptr;

 private:
  template <class Parse>
  std::unique_ptr<Product> parseDocument(xercesc::DefaultHandler& handler,
                                         const Parse& parse) {
    // Declared before the reader, which uses them until it is deleted.
    ParseMemory memory;
    xercesc::SecurityManager securityManager;
    std::unique_ptr<xercesc::SAX2XMLReader> reader =
        makeReader(memory, securityManager, handler);
    try {
      parse(*reader);
      locator = nullptr;
      // The catch-all below deletes what the stack still holds.
      if (stack.size() != 1) {
        throw CreateError("Error in Construction",
                          CreateError::Kind::kConstruction);
      }
      std::unique_ptr<Product> root = std::move(stack.back());
      stack.clear();
      return root;
    } catch (const xercesc::XMLException& error) {
      throw translated("XMLException : ", error.getMessage(), 0, 0,
                       CreateError::Kind::kParserFailure);
    } catch (const xercesc::SAXParseException& error) {
      throw translated("SAXParseException : ", error.getMessage(),
                       error.getLineNumber(), error.getColumnNumber(),
                       CreateError::Kind::kParseError);
    } catch (...) {
      locator = nullptr;
      clear();
      throw;
    }
  }

  CreateError translated(const char* prefix, const XMLCh* parserMessage,
                         XMLFileLoc line, XMLFileLoc column,
                         CreateError::Kind kind) {
    locator = nullptr;
    clear();
    std::ostringstream message;
    message << prefix << oneLine(parserMessage);
    return CreateError(message.str(), line, column, kind);
  }
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_BUILD_STATE_H_
