#ifndef XMLFACTORY_DETAIL_BUILD_STATE_H_
#define XMLFACTORY_DETAIL_BUILD_STATE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/error_list.h>
#include <xmlfactory/detail/id_index.h>
#include <xmlfactory/detail/include_path.h>
#include <xmlfactory/detail/parse_memory.h>
#include <xmlfactory/detail/reader.h>
#include <xmlfactory/detail/relay.h>
#include <xmlfactory/factory_options.h>
#include <xmlfactory/place.h>
#include <xmlfactory/text/narrow_text.h>

namespace xmlfactory {
namespace detail {

// Refuses the declaration of the entity `name`.
[[noreturn]] inline void refuseEntity(const XMLCh* name) {
  std::ostringstream message;
  message << "Entity declaration not allowed. : name=" << oneLine(name);
  throw CreateError(message.str(), CreateError::Kind::kEntityDeclaration);
}

// The builds of an XML-driven factory `Owner`. Each build has a frame of its
// own: the stack of products whose elements have started and not yet ended,
// where the parser stands, the text not yet delivered, and why the parse
// stopped, if it did. A build started from within another (an include, say)
// gets a new frame and a reader of its own, and the outer build's frame
// stays as it was until the inner build returns. The readers are kept for
// the next build at the same level of nesting.
template <class Product, class Owner>
class BuildState {
 public:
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
    // The name of the document, as the build was given it.
    std::string document;
    // The frame of the build that started this one, or the idle frame.
    Frame* outer = nullptr;
    // Whether the document is a local file, and its path as the file
    // system resolves it, once known.
    bool file = false;
    std::filesystem::path resolved;
    // Whether the parser reached the end of the document.
    bool ended = false;
    const xercesc::Locator* locator = nullptr;
    // How deep the parser stands in an element that is passed over, with
    // everything in it: 0 outside one.
    std::size_t skipping = 0;
    // The errors of content kept to be reported together.
    ErrorList errors;
    // The run of text read since the last element, comment or end tag: its
    // length, whether held or not, and what is held of it, in pieces of
    // at most kPiece units, so that holding it never copies what is held.
    std::size_t runLength = 0;
    std::basic_string<XMLCh> text;
    std::vector<std::basic_string<XMLCh>> pieces;
    // While a run is blank and blanks are skipped, it is held as (unit,
    // count) pairs instead, so that a run that stays blank is never held.
    std::vector<std::pair<XMLCh, std::size_t>> blanks;
    // The key of the element being created, when keys are composed.
    std::basic_string<XMLCh> key;
    // Why the parse stopped: an exception from code outside the library,
    // running out of memory at `failureLine` and `failureColumn`, or an
    // error the parser reported (the last one, when it did not stop).
    std::exception_ptr failure;
    bool outOfMemory = false;
    std::uint64_t failureLine = 0;
    std::uint64_t failureColumn = 0;
    std::optional<CreateError> parserError;
  };

  // Builds for `factory` with `options`.
  BuildState(Owner& factory, const FactoryOptions& options)
      : owner(factory), settings(options) {}
  BuildState(const BuildState&) = delete;
  BuildState& operator=(const BuildState&) = delete;

  // After the parser library has been terminated, a reader can no longer be
  // destroyed: it is abandoned, and its memory freed whole.
  ~BuildState() {
    if (xercesc::XMLPlatformUtils::fgMemoryManager == nullptr) abandonParsers();
  }

  // Runs one build of the document named `document` with `parse`, which
  // parses with the reader it is given; `file` says whether the document is
  // a local file, and `resolved` is its resolved path, when known. Returns
  // the root, or throws with every product of this build deleted: a
  // CreateError, or the exception that code outside the library threw.
  template <class Parse>
  std::unique_ptr<Product> build(const Parse& parse, std::string document,
                                 bool file = false,
                                 std::filesystem::path resolved = {}) {
    // Before Initialize, and after Terminate, the parser has no memory.
    if (xercesc::XMLPlatformUtils::fgMemoryManager == nullptr) {
      abandonParsers();
      throw CreateError("Parser library not initialized.",
                        CreateError::Kind::kParserNotStarted);
    }
    if (builds >= settings.maxBuilds) {
      std::ostringstream message;
      message << "Nesting too deep. : builds=" << settings.maxBuilds;
      throw CreateError(message.str(), CreateError::Kind::kNestingTooDeep);
    }
    // The frame outlives the reader's parse, and its products are deleted,
    // bottom first, when it goes out of scope.
    Frame inner;
    inner.document = std::move(document);
    inner.outer = current;
    inner.file = file;
    inner.resolved = std::move(resolved);
    if (builds == 0) elements = 0;
    struct Restore {
      BuildState& state;
      Frame* outer;
      std::size_t level;
      typename IdIndex<Product>::Mark mark;
      bool succeeded = false;
      ~Restore() {
        // A failed parse may leave its reader in any state, holding blocks
        // the parser lost: the next build at this level makes a new one.
        if (!succeeded && level < state.parsers.size()) {
          state.parsers[level].reset();
        }
        // The ids of products that are gone go with them.
        if (!succeeded) state.ids.rollback(mark);
        state.current = outer;
        --state.builds;
      }
    } restore{*this, current, builds, ids.mark()};
    current = &inner;
    ++builds;
    try {
      parse(*parserAt(restore.level).reader);
      if (inner.ended && inner.stack.size() == 1 && inner.errors.empty() &&
          (builds > 1 || ids.references.empty() || resolve(inner))) {
        std::unique_ptr<Product> root = std::move(inner.stack.back());
        inner.stack.clear();
        restore.succeeded = true;
        if (builds == 1 && !keepIds) ids.clear();
        return root;
      }
    } catch (const ParseStopped&) {
    } catch (const xercesc::OutOfMemoryException&) {
      inner.outOfMemory = true;
    } catch (const std::bad_alloc&) {
      inner.outOfMemory = true;
    } catch (const xercesc::XMLException& error) {
      inner.parserError = translated("XMLException : ", error.getMessage(), 0,
                                     0, CreateError::Kind::kParserFailure);
    } catch (const xercesc::SAXParseException& error) {
      inner.parserError = parseError(error, inner.document);
    }
    // The products go first, so that the error has memory to be made in.
    inner.clear();
    try {
      fail(inner);
    } catch (CreateError& error) {
      // An error placed in a build started from within another names where
      // that one started it.
      const Frame& outer = *restore.outer;
      if (&outer != &idle && error.line() != 0 && outer.locator != nullptr) {
        try {
          ErrorPlace::includedFrom(
              error, Place{outer.document, outer.locator->getLineNumber(),
                           outer.locator->getColumnNumber()});
        } catch (const std::bad_alloc&) {
          // The error goes without the chain it had no memory for.
        }
      }
      throw;
    }
  }

  // Runs `callback`, which may throw an error of content; when the options
  // collect errors, such an error is kept, and false returned.
  template <class Callback>
  bool attempt(const Callback& callback) {
    Frame& frame = *current;
    return frame.errors.attempt(settings.maxErrors, frame.locator,
                                frame.document, callback);
  }

  // Runs `callback`, which may run code outside the library. Whatever it
  // throws is kept in the frame, and the parse is stopped: the parser
  // unwinds before the build rethrows it. A CreateError without a place is
  // placed where the parser stands, and so is running out of memory.
  template <class Callback>
  void guarded(const Callback& callback) {
    Frame& frame = *current;
    try {
      callback();
      return;
    } catch (const ParseStopped&) {
      throw;  // the cause is kept already
    } catch (CreateError& error) {
      ErrorPlace::place(error, frame.locator, frame.document);
      frame.failure = std::current_exception();
    } catch (const xercesc::OutOfMemoryException&) {
      outOfMemoryAt(frame);
    } catch (const std::bad_alloc&) {
      outOfMemoryAt(frame);
    } catch (...) {
      frame.failure = std::current_exception();
    }
    throw ParseStopped();
  }

  // Keeps an error or warning that the parser reports and goes on from:
  // should the parse end early, it says why.
  void noteReport(const xercesc::SAXParseException& report) {
    current->parserError = parseError(report, current->document);
  }

  // Ends the parse at the error `error`, which makes the document not
  // well-formed.
  [[noreturn]] void stopAt(const xercesc::SAXParseException& error) {
    noteReport(error);
    throw ParseStopped();
  }

  // Gathers `length` units of text for the innermost product, as the
  // options say: nothing when text is not asked for, nothing without a
  // product to take it, nothing of a run beyond the limit, and a blank
  // start as counts. (The parser reports no text outside the root.)
  void gather(const XMLCh* chars, std::size_t length) {
    if (settings.text == TextRuns::kNone) return;
    Frame& frame = *current;
    if (frame.stack.empty() || frame.skipping > 0) return;
    frame.runLength += length;
    if (frame.runLength > settings.maxTextRun) {
      // The run is refused when it ends; nothing more of it is held.
      release(frame);
      return;
    }
    if (settings.text == TextRuns::kNonBlank && frame.text.empty()) {
      std::size_t blank = 0;
      for (; blank < length && isBlank(chars[blank]); ++blank) {
        if (!frame.blanks.empty() &&
            frame.blanks.back().first == chars[blank]) {
          ++frame.blanks.back().second;
        } else if (frame.blanks.size() < kBlankPairs) {
          frame.blanks.emplace_back(chars[blank], 1);
        } else {
          break;  // a blank start that changes this often is held as text
        }
      }
      if (blank == length) return;
      for (const auto& [unit, count] : frame.blanks) {
        hold(frame, nullptr, unit, count);
      }
      frame.blanks.clear();
      chars += blank;
      length -= blank;
    }
    hold(frame, chars, 0, length);
  }

  // Hands the run of text read so far to the innermost product, unless it
  // is empty or blank and blanks are skipped. A run beyond the limit is
  // refused here, where it ends.
  void flushText() {
    Frame& frame = *current;
    if (frame.runLength == 0) return;
    const std::size_t length = frame.runLength;
    frame.runLength = 0;
    frame.blanks.clear();
    if (length > settings.maxTextRun) {
      std::ostringstream message;
      message << "Text run too long. : limit=" << settings.maxTextRun;
      throw CreateError(message.str(), CreateError::Kind::kTextTooLong);
    }
    if (!frame.pieces.empty()) {
      // One copy of the run, made at once: the pieces go as it is made.
      std::basic_string<XMLCh> whole;
      whole.reserve(length);
      whole += frame.text;
      for (auto& piece : frame.pieces) {
        whole += piece;
        std::basic_string<XMLCh>().swap(piece);
      }
      frame.pieces.clear();
      frame.text.swap(whole);
    }
    // The run is let go of even when addText throws, as a build that
    // collects errors goes on.
    struct Done {
      Frame& frame;
      ~Done() {
        if (frame.text.capacity() > kPiece) {
          release(frame);
        } else {
          frame.text.clear();
        }
      }
    } done{frame};
    if (!frame.text.empty() &&
        (settings.text == TextRuns::kAll || !isBlank(frame.text))) {
      owner.addText(frame.stack.back().get(), frame.text);
    }
  }

  // Counts one more element read by this build and those it is in.
  // @throws CreateError when that makes more than the options allow.
  void countElement() {
    if (++elements > settings.maxElements) {
      std::ostringstream message;
      message << "Too many elements. : limit=" << settings.maxElements;
      throw CreateError(message.str(), CreateError::Kind::kTooManyElements);
    }
  }

  // Finds the document that the innermost build includes as `href`:
  // relative to that build's document, in `root` or, when `root` is empty,
  // in the folder of the outermost document, which must be a file.
  // @throws CreateError when the include is refused, missing or closes a
  //   cycle; std::logic_error outside a build.
  IncludeTarget includeTarget(std::string_view href,
                              const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    Frame& frame = *current;
    if (&frame == &idle) throw std::logic_error("include: no build under way");
    Frame* outermost = &frame;
    while (outermost->outer != &idle) outermost = outermost->outer;
    std::error_code error;
    fs::path top;
    if (!root.empty()) {
      top = fs::canonical(root, error);
    } else if (!resolvedPath(*outermost).empty()) {
      top = resolvedPath(*outermost).parent_path();
    }
    fs::path folder = top;
    fs::path folderName = top;
    if (!resolvedPath(frame).empty()) {
      folder = frame.resolved.parent_path();
      folderName = fs::path(frame.document).parent_path();
    }
    IncludeTarget target = resolveInclude(top, folder, folderName, href);
    for (Frame* open = &frame; open != &idle; open = open->outer) {
      if (resolvedPath(*open) == target.file) {
        std::string message = "Include cycle. : file=";
        throw CreateError(appendOneLine(message, target.name),
                          CreateError::Kind::kIncludeCycle);
      }
    }
    return target;
  }

  // Indexes `product`, made of an element with `attributes` at `place`,
  // under each id it has.
  // @throws CreateError when another element has one of them.
  void index(const xercesc::Attributes& attributes, Product* product,
             const Place& place) {
    for (const auto& name : idNames) {
      const XMLCh* id = attributes.getValue(name.c_str());
      if (id != nullptr) ids.add(id, product, place);
    }
  }

  // Keeps a reference of the innermost build to `id`, from where the parser
  // stands, to be resolved by `resolve` when the outermost build ends.
  // @throws std::logic_error outside a build.
  void refer(std::u16string_view id, std::function<bool(Product&)> resolve) {
    Frame& frame = *current;
    if (&frame == &idle || frame.locator == nullptr) {
      throw std::logic_error("refer: no build under way");
    }
    typename IdIndex<Product>::Reference reference{
        std::u16string(id), placeOf(frame), {}, std::move(resolve)};
    for (Frame* outer = frame.outer; outer != &idle; outer = outer->outer) {
      reference.includedFrom.insert(reference.includedFrom.begin(),
                                    placeOf(*outer));
    }
    ids.refer(std::move(reference));
  }

  // The names of the attributes that give an element its id.
  std::vector<std::u16string> idNames{u"id", u"xml:id"};
  // The ids of the build under way, or of the last one when kept.
  IdIndex<Product> ids;
  // Whether the ids of a build are kept for its caller once it succeeds.
  bool keepIds = false;

  // Whether a build is under way.
  bool building() const { return builds > 0; }

  // The frame of the innermost build, or of no build.
  Frame& frame() { return *current; }

  // The factory whose builds these are.
  Owner& factory() { return owner; }

  // The options the factory was made with.
  const FactoryOptions& options() const { return settings; }

 private:
  // A reader and what it uses, kept between builds at one level of nesting.
  // Declared in this order so that the reader goes first.
  struct Parser {
    explicit Parser(BuildState& state)
        : relay(state),
          reader(
              makeReader(memory, securityManager, relay, kAllGuards, &relay)) {}
    ParseMemory memory;
    xercesc::SecurityManager securityManager;
    Relay<BuildState> relay;
    std::unique_ptr<xercesc::SAX2XMLReader> reader;
  };

  // The most (unit, count) pairs that hold the blank start of a run.
  static constexpr std::size_t kBlankPairs = 16;
  // The units of one piece of a run held.
  static constexpr std::size_t kPiece = std::size_t{1} << 16;

  // Holds `length` more units of the run: those of `chars`, or `unit`
  // repeated when `chars` is null.
  static void hold(Frame& frame, const XMLCh* chars, XMLCh unit,
                   std::size_t length) {
    while (length > 0) {
      std::basic_string<XMLCh>& piece =
          frame.pieces.empty() ? frame.text : frame.pieces.back();
      if (piece.size() == kPiece) {
        frame.pieces.emplace_back().reserve(kPiece);
        continue;
      }
      const std::size_t count = std::min(length, kPiece - piece.size());
      if (chars != nullptr) {
        piece.append(chars, count);
        chars += count;
      } else {
        piece.append(count, unit);
      }
      length -= count;
    }
  }

  // Lets go of the run held and of its memory.
  static void release(Frame& frame) {
    std::basic_string<XMLCh>().swap(frame.text);
    frame.pieces.clear();
    frame.blanks.clear();
  }

  static bool isBlank(XMLCh c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
  }

  static bool isBlank(const std::basic_string<XMLCh>& text) {
    for (XMLCh c : text) {
      if (!isBlank(c)) return false;
    }
    return true;
  }

  // The reader for builds at `level`, made when first needed.
  Parser& parserAt(std::size_t level) {
    if (parsers.size() <= level) parsers.resize(level + 1);
    if (!parsers[level]) parsers[level] = std::make_unique<Parser>(*this);
    return *parsers[level];
  }

  // Lets go of the readers without destroying them, which needs the parser
  // library, and frees their memory whole.
  void abandonParsers() {
    for (auto& parser : parsers) {
      if (parser) static_cast<void>(parser->reader.release());
    }
    parsers.clear();
  }

  // The resolved path of the document of `frame`, empty when it is no
  // file or cannot be resolved.
  static const std::filesystem::path& resolvedPath(Frame& frame) {
    if (frame.file && frame.resolved.empty()) {
      std::error_code error;
      frame.resolved = std::filesystem::canonical(frame.document, error);
    }
    return frame.resolved;
  }

  static Place placeOf(const Frame& frame) {
    if (frame.locator == nullptr) return Place{frame.document, 0, 0};
    return Place{frame.document, frame.locator->getLineNumber(),
                 frame.locator->getColumnNumber()};
  }

  // Resolves the references of the build, in the order they were made,
  // while its tree stands, and returns whether all were. Errors of content
  // are kept in `frame` as the options say, and the error that ends the
  // resolving is kept as its failure.
  bool resolve(Frame& frame) {
    try {
      resolveAll(frame);
    } catch (const CreateError&) {
      frame.failure = std::current_exception();
      return false;
    }
    return frame.errors.empty();
  }

  void resolveAll(Frame& frame) {
    for (const auto& reference : ids.references) {
      frame.errors.attempt(
          settings.maxErrors, nullptr, reference.place.document, [&] {
            try {
              const auto found = ids.ids.find(reference.id);
              if (found == ids.ids.end()) unknownId(reference.id);
              if (!reference.resolve(*found->second.product)) {
                wrongType(reference.id);
              }
            } catch (CreateError& error) {
              if (error.line() == 0) {
                ErrorPlace::set(error, reference.place.document,
                                reference.place.line, reference.place.column);
                for (auto outer = reference.includedFrom.rbegin();
                     outer != reference.includedFrom.rend(); ++outer) {
                  ErrorPlace::includedFrom(error, *outer);
                }
              }
              throw;
            }
          });
    }
  }

  void outOfMemoryAt(Frame& frame) {
    frame.outOfMemory = true;
    if (frame.locator != nullptr) {
      frame.failureLine = frame.locator->getLineNumber();
      frame.failureColumn = frame.locator->getColumnNumber();
    }
  }

  static CreateError parseError(const xercesc::SAXParseException& error,
                                const std::string& document) {
    CreateError placed = translated(
        "SAXParseException : ", error.getMessage(), error.getLineNumber(),
        error.getColumnNumber(), CreateError::Kind::kParseError);
    if (placed.line() != 0) {
      ErrorPlace::set(placed, document, placed.line(), placed.column());
    }
    return placed;
  }

  // Throws why the build of `inner` failed: a CreateError, or the exception
  // that code outside the library threw.
  [[noreturn]] static void fail(Frame& inner) {
    if (inner.outOfMemory) {
      failWith(inner, CreateError("Out of memory",
                                  inner.failureLine != 0 ? inner.document : "",
                                  inner.failureLine, inner.failureColumn,
                                  CreateError::Kind::kOutOfMemory));
    }
    if (inner.failure) {
      if (inner.errors.empty()) std::rethrow_exception(inner.failure);
      try {
        std::rethrow_exception(inner.failure);
      } catch (const CreateError& error) {
        failWith(inner, error);
      }
    }
    if (inner.parserError) failWith(inner, *inner.parserError);
    if (!inner.errors.empty()) throw inner.errors.finish(nullptr);
    // The parser stopped without saying why.
    throw CreateError("Error in Construction",
                      CreateError::Kind::kConstruction);
  }

  // Throws `error`, or, when errors were kept, the first of them with the
  // list of all, `error` last.
  [[noreturn]] static void failWith(Frame& frame, const CreateError& error) {
    if (frame.errors.empty()) throw error;
    throw frame.errors.finish(&error);
  }

  static CreateError translated(const char* prefix, const XMLCh* parserMessage,
                                XMLFileLoc line, XMLFileLoc column,
                                CreateError::Kind kind) {
    std::ostringstream message;
    message << prefix << oneLine(parserMessage);
    return CreateError(message.str(), line, column, kind);
  }

  Owner& owner;
  const FactoryOptions settings;
  // The frame that callbacks outside any build use.
  Frame idle;
  Frame* current = &idle;
  std::size_t builds = 0;
  // The elements read by the outermost build under way, and its includes.
  std::size_t elements = 0;
  // One reader for each level of nesting that a build has reached.
  std::vector<std::unique_ptr<Parser>> parsers;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_BUILD_STATE_H_
