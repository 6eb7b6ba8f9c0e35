#include <xmlfactory/src/build/build_core.h>
#include <xmlfactory/src/build/references.h>
#include <xmlfactory/src/input/include_resolver.h>

#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/Janitor.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/error_order.h>
#include <xmlfactory/detail/error_place.h>
#include <xmlfactory/detail/file_opener.h>
#include <xmlfactory/detail/message.h>
#include <xmlfactory/detail/parse_memory.h>
#include <xmlfactory/detail/reader.h>
#include <xmlfactory/text/utf8.h>

// The core's builds: a document of its own, from a file, an input or a
// string, run in a frame of its own, and the parser's reports.

namespace xmlfactory {
namespace detail {

XMLFACTORY_INLINE OwnedProduct BuildCore::build(Parse parse,
                                                DocumentIdentity document,
                                                IdMap* keep) {
  Index ids;
  if (level == 0) {
    warnings.restart(settings.maxWarnings);
    elements = 0;
    entityUnits = 0;
    budget.reset(settings.maxIncludeBytes);
    // A file grants what it reads as it is read (see grantingBudget); a
    // string, all of its text.
    if (!document.file) budget.grant(document.bytes);
  }
  OwnedProduct root =
      run(parse, std::move(document), &ids, 0, /*resolveAtEnd=*/true);
  if (keep != nullptr) *keep = ids.take();
  return root;
}

XMLFACTORY_INLINE OwnedProduct BuildCore::createFile(const char* fileName,
                                                     IdMap* keep) {
  return memoryGuarded([&] {
    OpenResult opened = openDocument(fileName);
    if (opened.status != OpenStatus::kOpened) {
      DocumentIdentity document;
      document.name = fileName;
      document.root = rootFor();
      return build(
          [fileName](xercesc::SAX2XMLReader& reader,
                     xercesc::MemoryManager& memory) {
            XMLCh* path = xercesc::XMLString::transcode(fileName, &memory);
            xercesc::ArrayJanitor<XMLCh> release(path, &memory);
            const xercesc::LocalFileInputSource file(path, &memory);
            reader.parse(file);
          },
          std::move(document), keep);
    }
    const OpenedFile& file = opened.file;
    const int descriptor = file.descriptor.get();
    DocumentIdentity document = identityOf(file, fileName, rootFor());
    document.descriptor = descriptor;
    return build(
        [descriptor, fileName, this](xercesc::SAX2XMLReader& reader,
                                     xercesc::MemoryManager& memory) {
          parseDescriptor(reader, memory, descriptor, fileName, nullptr,
                          grantingBudget());
        },
        std::move(document), keep);
  });
}

XMLFACTORY_INLINE OwnedProduct
BuildCore::createSource(const xercesc::InputSource& input, IdMap* keep) {
  return memoryGuarded([&] {
    DocumentIdentity document;
    const XMLCh* id = input.getSystemId();
    if (id != nullptr) document.name = toUtf8(id);
    document.root = rootFor();
    return build([&input](xercesc::SAX2XMLReader& reader,
                          xercesc::MemoryManager&) { reader.parse(input); },
                 std::move(document), keep);
  });
}

XMLFACTORY_INLINE OwnedProduct BuildCore::createString(std::string_view text,
                                                       const char* name,
                                                       IdMap* keep) {
  return memoryGuarded([&] {
    DocumentIdentity document;
    document.name = name;
    document.bytes = text.size();
    document.root = rootFor();
    return build(
        [text, name](xercesc::SAX2XMLReader& reader,
                     xercesc::MemoryManager& memory) {
          xercesc::MemBufInputSource buffer(
              reinterpret_cast<const XMLByte*>(text.data()), text.size(), name,
              false, &memory);
          buffer.setCopyBufToStream(false);
          reader.parse(buffer);
        },
        std::move(document), keep);
  });
}

XMLFACTORY_INLINE BuildCore::BuiltTree BuildCore::createTree(
    FunctionRef<OwnedProduct(IdMap*)> make) {
  if (settings.ids != Ids::kIndex) {
    throw std::logic_error("createTree: ids are off (FactoryOptions::ids)");
  }
  BuiltTree tree;
  IdMap* keep = nullptr;
  try {
    keep = &tree.ids.keep();
  } catch (const std::bad_alloc&) {
    throw outOfMemory;
  }
  const WarningList::Mark mark = warningMark();
  tree.root = make(keep);
  try {
    tree.warnings = warnings.keptSince(mark);
  } catch (const std::bad_alloc&) {
    throw outOfMemory;
  }
  tree.warningsNotKept = warnings.notKept() - mark.notKept;
  return tree;
}

XMLFACTORY_INLINE void BuildCore::noteReport(
    const xercesc::SAXParseException& report) {
  current->stop.keepReport(report, current->document.name);
}

XMLFACTORY_INLINE void BuildCore::stopAt(
    const xercesc::SAXParseException& error) {
  noteReport(error);
  throw ParseStopped();
}

XMLFACTORY_INLINE void BuildCore::setLocator(const xercesc::Locator* locator) {
  current->locator = locator;
  current->readers = dynamic_cast<const xercesc::ReaderMgr*>(locator);
  if (settings.entities == Entities::kExpand) {
    parsers.at(level - 1).memory.watch(locator);
  }
}

XMLFACTORY_INLINE void BuildCore::endDocument() {
  Frame& frame = *current;
  if (!inputRead(frame.locator)) {
    throw CreateError("Document not read to its end. : character=U+0000",
                      CreateError::Kind::kParseError);
  }
  frame.ended = true;
}

XMLFACTORY_INLINE OwnedProduct BuildCore::run(Parse parse,
                                              DocumentIdentity document,
                                              Index* ids, std::size_t scope,
                                              bool resolveAtEnd) {
  // Before Initialize, and after Terminate, the parser has no memory.
  if (xercesc::XMLPlatformUtils::fgMemoryManager == nullptr) {
    parsers.abandon();
    throw CreateError("Parser library not initialized.",
                      CreateError::Kind::kParserNotStarted);
  }
  if (level >= settings.maxBuilds) {
    throw CreateError(
        (Message("Nesting too deep. : builds=") << settings.maxBuilds).str(),
        CreateError::Kind::kNestingTooDeep);
  }
  // The frame outlives the reader's parse, and its products are deleted,
  // innermost first, when it goes out of scope.
  Frame inner;
  inner.document = std::move(document);
  inner.outer = current;
  inner.errors = ErrorList(settings.maxErrors);
  inner.stop.setDocument(inner.document.name);
  inner.ids = settings.ids == Ids::kIndex ? ids : nullptr;
  if (settings.entities == Entities::kExpand) {
    inner.entities.start(settings, inner.document.bytes, entityUnits);
  }
  inner.scope = scope;
  struct Restore {
    BuildCore& state;
    Frame* outer;
    bool succeeded = false;
    ~Restore() {
      // The next build at this level makes a new reader, unless this one
      // is left as a parse that succeeded leaves it.
      state.parsers.release(state.level - 1, succeeded);
      state.current = outer;
      --state.level;
    }
  } restore{*this, current};
  current = &inner;
  ++level;
  bool parsed = false;
  const ParseMemory* memory = nullptr;
  try {
    auto& parser = parsers.at(level - 1);
    memory = &parser.memory;
    parse(*parser.reader, parser.memory);
    parsed = true;
  } catch (...) {
    inner.stop.keepParserFailure();
    if (memory != nullptr && memory->refusedBlock()) refuseBlock(*memory);
  }
  // The parser's locator is gone with the parse.
  inner.locator = nullptr;
  inner.readers = nullptr;
  const bool read = parsed && inner.ended;
  // What the parser reported and went on from did not end the parse.
  if (read) inner.stop.forgetReport();
  bool succeeded = read && inner.stack.size() == 1 && inner.errors.empty();
  if (read && resolveAtEnd && inner.ids != nullptr) {
    const auto warn = [this](CreateError warning) {
      keepWarning(std::move(warning));
    };
    if (succeeded) {
      succeeded = resolveReferences(inner, warn);
    } else {
      // Read to its end with errors of content alone: the references'
      // errors are listed with them.
      checkReferences(inner, warn);
    }
  }
  if (level == 1) warnings.order();
  if (succeeded) {
    restore.succeeded = true;
    return inner.stack.pop();
  }
  // The products go first, so that the error has memory to be made in.
  inner.stack.clear();
  try {
    inner.stop.raise(inner.errors, outOfMemory);
  } catch (CreateError& error) {
    // An error placed in a build started from within another names where
    // that one started it.
    // A build that a reference's `use` started names that reference.
    const Frame& outer = *restore.outer;
    try {
      inDocumentOrder(error, inner.document.name);
      if ((outer.locator != nullptr || outer.resolving != nullptr) &&
          error.line() != 0) {
        ErrorPlace::includedFrom(error, outer.place());
      }
    } catch (const std::bad_alloc&) {
      throw outOfMemory;
    }
    throw;
  }
}

XMLFACTORY_INLINE void BuildCore::refuseBlock(
    const ParseMemory& memory) noexcept {
  Frame& frame = *current;
  try {
    CreateError error = (Message("Entity expansion too large. : limit=")
                         << settings.maxEntityBytes)
                            .error(CreateError::Kind::kEntityExpansion);
    if (memory.refusedAtLine() != 0) {
      ErrorPlace::set(error, frame.document.name, memory.refusedAtLine(),
                      memory.refusedAtColumn());
    }
    frame.stop.keepInstead(error);
  } catch (...) {
    // Out of memory, as the parser found.
  }
}

}  // namespace detail
}  // namespace xmlfactory
