#ifndef XMLFACTORY_DETAIL_READER_H_
#define XMLFACTORY_DETAIL_READER_H_

#include <memory>

#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xmlfactory/config.h>

XERCES_CPP_NAMESPACE_BEGIN
class DefaultHandler;
class LexicalHandler;
class Locator;
class MemoryManager;
class SecurityManager;
XERCES_CPP_NAMESPACE_END

namespace xmlfactory {
namespace detail {

// The reader's guards, each of which keeps the document from reaching
// beyond itself on its own.
enum ReaderGuard : unsigned {
  // The external DTD subset is neither opened nor fetched.
  kNoExternalDtd = 1u << 0,
  // No external entity (DTD, entity, schema) is resolved by default: only an
  // entity resolver could supply one, and the reader has none.
  kNoEntityResolution = 1u << 1,
  // Schemas named by xsi:schemaLocation are neither opened nor fetched.
  kNoSchemaLoading = 1u << 2,
  // The security manager caps how far entities may expand.
  kExpansionLimit = 1u << 3,
  kAllGuards = (1u << 4) - 1,
};

// Whether the parser that `locator` follows, at the end of its document,
// has given every character of its input: one that still holds a character
// stopped at a NUL, which it takes for the end. The parser's locator is the
// manager of its readers; any other tells nothing, and is taken at its word.
XMLFACTORY_API bool inputRead(const xercesc::Locator* locator);

// Takes the declarations of the last DOCTYPE that `reader` read out of it,
// so that destroying the reader leaves them alone: destroying a content
// model allocates, and running out of memory in a destructor would end the
// process. They stay in the reader's memory, to be freed with it.
// @returns false when they could not be taken, and the reader must not be
// destroyed.
XMLFACTORY_API bool orphanDeclarations(xercesc::SAX2XMLReader& reader) noexcept;

// Makes a SAX2 reader that allocates from `memory` and reports everything to
// `handler` (lexical events to `lexical`, when given), with the `guards` in
// force: by default all of them, so that it reads the document alone.
// With `ignoreExternalDtd`, a DOCTYPE's external DTD is taken as empty.
// `memory`, `securityManager` and `lexical` must outlive the reader.
XMLFACTORY_API std::unique_ptr<xercesc::SAX2XMLReader> makeReader(
    xercesc::MemoryManager& memory, xercesc::SecurityManager& securityManager,
    xercesc::DefaultHandler& handler, unsigned guards = kAllGuards,
    xercesc::LexicalHandler* lexical = nullptr, bool ignoreExternalDtd = false);

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/input/reader.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_READER_H_
