#ifndef XMLFACTORY_DETAIL_READER_H_
#define XMLFACTORY_DETAIL_READER_H_

#include <memory>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace xmlfactory {
namespace detail {

// Makes a SAX2 reader that allocates from `memory` and reports everything to
// `handler`. It reads the document alone: it opens and fetches no external
// DTD, entity or schema, and `securityManager` caps what entities may expand
// to. `memory` and `securityManager` must outlive the reader.
inline std::unique_ptr<xercesc::SAX2XMLReader> makeReader(
    xercesc::MemoryManager& memory, xercesc::SecurityManager& securityManager,
    xercesc::DefaultHandler& handler) {
  std::unique_ptr<xercesc::SAX2XMLReader> reader(
      xercesc::XMLReaderFactory::createXMLReader(&memory));
  reader->setContentHandler(&handler);
  reader->setErrorHandler(&handler);
  reader->setDeclarationHandler(&handler);
  reader->setLexicalHandler(&handler);
  reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
  reader->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution,
                     true);
  reader->setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
  reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager,
                      &securityManager);
  return reader;
}

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_READER_H_
