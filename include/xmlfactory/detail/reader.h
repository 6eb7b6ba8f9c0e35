#ifndef XMLFACTORY_DETAIL_READER_H_
#define XMLFACTORY_DETAIL_READER_H_

#include <memory>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/framework/XMLErrorReporter.hpp>
#include <xercesc/framework/XMLValidityCodes.hpp>
#include <xercesc/internal/ReaderMgr.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/LexicalHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>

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

// Gives the reader an empty document for the external DTD subset, which it
// asks for when it validates: nothing is opened or fetched. It is asked for
// nothing else, since every external entity is refused at its declaration.
class EmptyExternalSubset final : public xercesc::EntityResolver {
 public:
  explicit EmptyExternalSubset(xercesc::MemoryManager& memory)
      : memory_(memory) {}

  xercesc::InputSource* resolveEntity(const XMLCh* const /*publicId*/,
                                      const XMLCh* const systemId) override {
    static const XMLByte nothing[1] = {0};
    return new (&memory_) xercesc::MemBufInputSource(
        nothing, 0, systemId != nullptr ? systemId : u"", false, &memory_);
  }

 private:
  xercesc::MemoryManager& memory_;
};

// A reader for documents whose external DTD is named and never read. It
// validates against the DTD it has (the internal subset, and an empty
// external one) only to learn of references to entities that no
// declaration gives, which a reader that does not validate drops without a
// word: such a reference ends the parse where it stands. Every other
// complaint of validity is dropped, since the DTD that would settle it was
// never read.
class ExternalDtdIgnored final : public xercesc::SAX2XMLReaderImpl {
 public:
  explicit ExternalDtdIgnored(xercesc::MemoryManager& memory)
      : SAX2XMLReaderImpl(&memory), subset_(memory) {
    setEntityResolver(&subset_);
    setFeature(xercesc::XMLUni::fgSAX2CoreValidation, true);
    // Always: the DTD's own scanner finds an undeclared entity in an
    // attribute default only then.
    setFeature(xercesc::XMLUni::fgXercesDynamic, false);
    setFeature(xercesc::XMLUni::fgXercesSchema, false);
  }

  // Every element is taken as declared ANY: nothing is checked against a
  // content model, so none is compiled.
  void elementDecl(const xercesc::DTDElementDecl& decl,
                   const bool isIgnored) override {
    const_cast<xercesc::DTDElementDecl&>(decl).setModelType(
        xercesc::DTDElementDecl::Any);
    SAX2XMLReaderImpl::elementDecl(decl, isIgnored);
  }

  void error(const unsigned int code, const XMLCh* const domain,
             const xercesc::XMLErrorReporter::ErrTypes type,
             const XMLCh* const text, const XMLCh* const systemId,
             const XMLCh* const publicId, const XMLFileLoc line,
             const XMLFileLoc column) override {
    xercesc::XMLErrorReporter::ErrTypes severity = type;
    if (xercesc::XMLString::equals(domain, xercesc::XMLUni::fgValidityDomain)) {
      if (code != xercesc::XMLValid::VC_EntityNotFound) return;
      severity = xercesc::XMLErrorReporter::ErrType_Fatal;
    }
    SAX2XMLReaderImpl::error(code, domain, severity, text, systemId, publicId,
                             line, column);
  }

 private:
  EmptyExternalSubset subset_;
};

// Whether the parser that `locator` follows, at the end of its document,
// has given every character of its input: one that still holds a character
// stopped at a NUL, which it takes for the end. The parser's locator is the
// manager of its readers; any other tells nothing, and is taken at its word.
inline bool inputRead(const xercesc::Locator* locator) {
  const auto* readers = dynamic_cast<const xercesc::ReaderMgr*>(locator);
  if (readers == nullptr) return true;
  const xercesc::XMLReader* reader = readers->getCurrentReader();
  return reader == nullptr || reader->charsLeftInBuffer() == 0;
}

// Makes a SAX2 reader that allocates from `memory` and reports everything to
// `handler` (lexical events to `lexical`, when given), with the `guards` in
// force: by default all of them, so that it reads the document alone.
// With `ignoreExternalDtd`, a DOCTYPE's external DTD is taken as empty.
// `memory`, `securityManager` and `lexical` must outlive the reader.
inline std::unique_ptr<xercesc::SAX2XMLReader> makeReader(
    xercesc::MemoryManager& memory, xercesc::SecurityManager& securityManager,
    xercesc::DefaultHandler& handler, unsigned guards = kAllGuards,
    xercesc::LexicalHandler* lexical = nullptr,
    bool ignoreExternalDtd = false) {
  std::unique_ptr<xercesc::SAX2XMLReader> reader(
      ignoreExternalDtd ? new (&memory) ExternalDtdIgnored(memory)
                        : xercesc::XMLReaderFactory::createXMLReader(&memory));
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
