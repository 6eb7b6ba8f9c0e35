#ifndef XMLFACTORY_DETAIL_READER_H_
#define XMLFACTORY_DETAIL_READER_H_

#include <memory>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/LexicalHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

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

// Makes a SAX2 reader that allocates from `memory` and reports everything to
// `handler` (lexical events to `lexical`, when given), with the `guards` in
// force: by default all of them, so that it reads the document alone.
// `memory`, `securityManager` and `lexical` must outlive the reader.
inline std::unique_ptr<xercesc::SAX2XMLReader> makeReader(
    xercesc::MemoryManager& memory, xercesc::SecurityManager& securityManager,
    xercesc::DefaultHandler& handler, unsigned guards = kAllGuards,
    xercesc::LexicalHandler* lexical = nullptr) {
  std::unique_ptr<xercesc::SAX2XMLReader> reader(
      xercesc::XMLReaderFactory::createXMLReader(&memory));
  reader->setContentHandler(&handler);
  reader->setErrorHandler(&handler);
  reader->setDeclarationHandler(&handler);
  reader->setLexicalHandler(lexical != nullptr ? lexical : &handler);
  if (guards & kNoExternalDtd) {
    reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
  }
  if (guards & kNoEntityResolution) {
    reader->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution,
                       true);
  }
  if (guards & kNoSchemaLoading) {
    reader->setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
  }
  if (guards & kExpansionLimit) {
    reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager,
                        &securityManager);
  }
  return reader;
}

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_READER_H_
