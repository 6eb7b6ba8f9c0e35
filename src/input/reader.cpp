// The SAX2 reader with the guards in force, and what the parser keeps to
// itself that the build reaches.
#include <memory>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/framework/XMLValidator.hpp>
#include <xercesc/internal/ReaderMgr.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/LexicalHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>
#include <xercesc/validators/common/GrammarResolver.hpp>
#include <xmlfactory/detail/reader.h>

namespace xmlfactory {
namespace detail {

// Reach what no public call of the parser does: a pointer to a protected
// member, formed in a class derived from its owner, reaches that member of
// any object of the owner's type.
struct ValidatorAccess : xercesc::XMLValidator {
  // The scanner that `validator` checks for.
  static xercesc::XMLScanner* scannerOf(xercesc::XMLValidator& validator) {
    xercesc::XMLScanner* (xercesc::XMLValidator::*scanner)() =
        &ValidatorAccess::getScanner;
    return (validator.*scanner)();
  }
};
struct ScannerAccess : xercesc::XMLScanner {
  // Reads the document of `scanner` as standalone from now on.
  static void takeAsStandalone(xercesc::XMLScanner& scanner) {
    bool xercesc::XMLScanner::*standalone = &ScannerAccess::fStandalone;
    scanner.*standalone = true;
  }
  // The grammars that `scanner` keeps.
  static xercesc::GrammarResolver* resolverOf(xercesc::XMLScanner& scanner) {
    xercesc::GrammarResolver* const xercesc::XMLScanner::*resolver =
        &ScannerAccess::fGrammarResolver;
    return scanner.*resolver;
  }
};

// A reader for documents whose external DTD is named and never read. It
// does not validate, yet a reference to an entity that nothing declares,
// which such a reader would drop without a word, ends the parse where it
// stands: from its DOCTYPE on, the document is read as standalone, which
// makes that reference an error of form in content, in an attribute default
// and between declarations (a parameter entity, none of which is ever
// declared). Standalone changes nothing else here, since every declaration
// the reader has is the document's own.
class ExternalDtdIgnored final : public xercesc::SAX2XMLReaderImpl {
 public:
  explicit ExternalDtdIgnored(xercesc::MemoryManager& memory)
      : SAX2XMLReaderImpl(&memory),
        scanner_(*ValidatorAccess::scannerOf(*getValidator())) {}

  void doctypeDecl(const xercesc::DTDElementDecl& root,
                   const XMLCh* const publicId, const XMLCh* const systemId,
                   const bool hasIntSubset, const bool hasExtSubset) override {
    ScannerAccess::takeAsStandalone(scanner_);
    external_ = hasExtSubset;
    SAX2XMLReaderImpl::doctypeDecl(root, publicId, systemId, hasIntSubset,
                                   hasExtSubset);
  }

  // Ends the DTD with the internal subset when an external one is named:
  // the reader would end it with the external subset, which it never reads.
  void endIntSubset() override {
    SAX2XMLReaderImpl::endIntSubset();
    xercesc::LexicalHandler* lexical = getLexicalHandler();
    if (external_ && lexical != nullptr) lexical->endDTD();
  }

 private:
  xercesc::XMLScanner& scanner_;
  // Whether the DOCTYPE being read names an external subset.
  bool external_ = false;
};

XMLFACTORY_INLINE bool inputRead(const xercesc::Locator* locator) {
  const auto* readers = dynamic_cast<const xercesc::ReaderMgr*>(locator);
  if (readers == nullptr) return true;
  const xercesc::XMLReader* reader = readers->getCurrentReader();
  return reader == nullptr || reader->charsLeftInBuffer() == 0;
}

XMLFACTORY_INLINE bool orphanDeclarations(
    xercesc::SAX2XMLReader& reader) noexcept {
  try {
    xercesc::XMLValidator* validator = reader.getValidator();
    xercesc::XMLScanner* scanner =
        validator == nullptr ? nullptr : ValidatorAccess::scannerOf(*validator);
    if (scanner == nullptr) return false;
    xercesc::GrammarResolver* resolver = ScannerAccess::resolverOf(*scanner);
    const XMLCh* key = xercesc::XMLUni::fgDTDEntityString;
    if (resolver->getGrammar(key) != nullptr) resolver->orphanGrammar(key);
    return true;
  } catch (...) {
    return false;
  }
}

XMLFACTORY_INLINE std::unique_ptr<xercesc::SAX2XMLReader> makeReader(
    xercesc::MemoryManager& memory, xercesc::SecurityManager& securityManager,
    xercesc::DefaultHandler& handler, unsigned guards,
    xercesc::LexicalHandler* lexical, bool ignoreExternalDtd) {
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
