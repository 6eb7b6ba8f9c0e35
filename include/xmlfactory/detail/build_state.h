#ifndef XMLFACTORY_DETAIL_BUILD_STATE_H_
#define XMLFACTORY_DETAIL_BUILD_STATE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/LexicalHandler.hpp>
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

// Ends the run of text before a comment, then passes the comment on: text
// on either side of a comment arrives as two runs.
template <class State>
class CommentRelay : public xercesc::LexicalHandler {
 public:
  CommentRelay(State& buildState, xercesc::LexicalHandler& handler)
      : state(buildState), next(handler) {}

  void comment(const XMLCh* const chars, const XMLSize_t length) override {
    state.flushText();
    next.comment(chars, length);
  }
  void endCDATA() override { next.endCDATA(); }
  void endDTD() override { next.endDTD(); }
  void endEntity(const XMLCh* const name) override { next.endEntity(name); }
  void startCDATA() override { next.startCDATA(); }
  void startDTD(const XMLCh* const name, const XMLCh* const publicId,
                const XMLCh* const systemId) override {
    next.startDTD(name, publicId, systemId);
  }
  void startEntity(const XMLCh* const name) override { next.startEntity(name); }

 private:
  State& state;
  xercesc::LexicalHandler& next;
};

// The builds of an XML-driven factory `Owner`. Each build has a frame of its
// own: the stack of products whose elements have started and not yet ended,
// where the parser stands, and the text not yet delivered. A build started
// from within another (an include, say) gets a new frame, and the outer
// build's frame stays as it was until the inner build returns.
template <class Product, class Owner>
class BuildState {
 public:
  // The deepest nesting of builds, one started from within another.
  static constexpr std::size_t maxBuilds = 16;

  struct Frame {
    Frame() = default;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    // Deletes the products still on the stack, bottom first.
    ~Frame() { clear(); }

    // Deletes the products on the stack, bottom first, and empties it.
    void clear() {
      for (auto& product : stack) product.reset();
      stack.clear();
    }

    std::vector<std::unique_ptr<Product>> stack;
    const xercesc::Locator* locator = nullptr;
    // The run of text read since the last element, comment or end tag.
    std::basic_string<XMLCh> text;
    // The key of the element being created, when keys are composed.
    std::basic_string<XMLCh> key;
  };

  // Builds for `factory`; runs of whitespace alone reach its text hook when
  // `deliverBlanks` is true.
  BuildState(Owner& factory, bool deliverBlanks)
      : owner(factory), blanks(deliverBlanks) {}
  BuildState(const BuildState&) = delete;
  BuildState& operator=(const BuildState&) = delete;

  // Runs one build with `parse`, which parses with the reader it is given.
  // Returns the root, or throws CreateError with every product of this
  // build deleted. Running out of memory fails the build like any other
  // failure.
  template <class Parse>
  std::unique_ptr<Product> build(const Parse& parse) {
    // Before Initialize, and after Terminate, the parser has no memory.
    if (xercesc::XMLPlatformUtils::fgMemoryManager == nullptr) {
      throw CreateError("Parser library not initialized.",
                        CreateError::Kind::kParserNotStarted);
    }
    if (builds >= maxBuilds) {
      std::ostringstream message;
      message << "Nesting too deep. : builds=" << maxBuilds;
      throw CreateError(message.str(), CreateError::Kind::kNestingTooDeep);
    }
    // The frame outlives the reader, and its products are deleted, bottom
    // first, when it goes out of scope.
    Frame inner;
    Frame* const outer = current;
    current = &inner;
    ++builds;
    struct Restore {
      BuildState& state;
      Frame* outer;
      ~Restore() {
        state.current = outer;
        --state.builds;
      }
    } restore{*this, outer};
    try {
      return parseDocument(parse);
    } catch (const xercesc::OutOfMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
    // The products go first, so that the error has memory to be made in.
    inner.clear();
    throw CreateError("Out of memory", CreateError::Kind::kOutOfMemory);
  }

  // Runs `callback`. A CreateError that leaves it without a place gets the
  // place where the parser stands.
  template <class Callback>
  void located(const Callback& callback) {
    try {
      callback();
    } catch (CreateError& error) {
      const xercesc::Locator* locator = current->locator;
      if (error.line() == 0 && locator != nullptr) {
        ErrorPlace::set(error, locator->getLineNumber(),
                        locator->getColumnNumber());
      }
      throw;
    }
  }

  // Hands the run of text read so far to the innermost product, unless it
  // is empty or, when `blanks` is false, whitespace alone.
  void flushText() {
    Frame& frame = *current;
    if (frame.text.empty()) return;
    if (!frame.stack.empty() && (blanks || !isBlank(frame.text))) {
      located([&] { owner.addText(frame.stack.back().get(), frame.text); });
    }
    frame.text.clear();
  }

  // The frame of the innermost build, or of no build.
  Frame& frame() { return *current; }

 private:
  static bool isBlank(const std::basic_string<XMLCh>& text) {
    for (XMLCh c : text) {
      if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') return false;
    }
    return true;
  }

  template <class Parse>
  std::unique_ptr<Product> parseDocument(const Parse& parse) {
    Frame& frame = *current;
    // Declared before the reader, which uses them until it is deleted.
    ParseMemory memory;
    xercesc::SecurityManager securityManager;
    CommentRelay<BuildState> relay(*this, owner);
    std::unique_ptr<xercesc::SAX2XMLReader> reader =
        makeReader(memory, securityManager, owner, kAllGuards, &relay);
    // On every way out, `build` deletes the frame and what its stack holds.
    try {
      parse(*reader);
      if (frame.stack.size() != 1) {
        throw CreateError("Error in Construction",
                          CreateError::Kind::kConstruction);
      }
      std::unique_ptr<Product> root = std::move(frame.stack.back());
      frame.stack.clear();
      return root;
    } catch (const xercesc::XMLException& error) {
      throw translated("XMLException : ", error.getMessage(), 0, 0,
                       CreateError::Kind::kParserFailure);
    } catch (const xercesc::SAXParseException& error) {
      throw translated("SAXParseException : ", error.getMessage(),
                       error.getLineNumber(), error.getColumnNumber(),
                       CreateError::Kind::kParseError);
    }
  }

  static CreateError translated(const char* prefix, const XMLCh* parserMessage,
                                XMLFileLoc line, XMLFileLoc column,
                                CreateError::Kind kind) {
    std::ostringstream message;
    message << prefix << oneLine(parserMessage);
    return CreateError(message.str(), line, column, kind);
  }

  Owner& owner;
  // Whether runs of whitespace alone reach the text hook.
  const bool blanks;
  // The frame that callbacks outside any build use.
  Frame idle;
  Frame* current = &idle;
  std::size_t builds = 0;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_BUILD_STATE_H_
