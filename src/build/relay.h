#ifndef XMLFACTORY_BUILD_RELAY_H_
#define XMLFACTORY_BUILD_RELAY_H_

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

namespace xmlfactory {
namespace detail {

class BuildCore;

// The reader's handler for the build `core`: it hands the events that
// build (elements, text, comments, processing instructions, the
// declarations of the DTD) to the core, and keeps whatever the core or the
// factory's hooks throw, so that nothing the parser might swallow or
// rewrite reaches it. It also notes the end of the document and the errors
// the parser goes on from. Its members are defined once the core is
// (build_relay.h).
class Relay final : public xercesc::DefaultHandler {
 public:
  explicit Relay(BuildCore& core) : state(core) {}

  void setDocumentLocator(const xercesc::Locator* const locator) override;
  void endDocument() override;
  void startElement(const XMLCh* const uri, const XMLCh* const localname,
                    const XMLCh* const qname,
                    const xercesc::Attributes& attrs) override;
  void endElement(const XMLCh* const uri, const XMLCh* const localname,
                  const XMLCh* const qname) override;
  void characters(const XMLCh* const chars, const XMLSize_t length) override;
  // Whitespace that a DTD declares ignorable is text all the same.
  void ignorableWhitespace(const XMLCh* const chars,
                           const XMLSize_t length) override;
  void processingInstruction(const XMLCh* const target,
                             const XMLCh* const data) override;

  void warning(const xercesc::SAXParseException& exception) override;
  void error(const xercesc::SAXParseException& exception) override;
  // The first error that makes the document not well-formed ends the
  // build.
  void fatalError(const xercesc::SAXParseException& exception) override;

  void comment(const XMLCh* const chars, const XMLSize_t length) override;
  void startDTD(const XMLCh* const name, const XMLCh* const publicId,
                const XMLCh* const systemId) override;
  void endDTD() override;
  void internalEntityDecl(const XMLCh* const name,
                          const XMLCh* const value) override;
  void attributeDecl(const XMLCh* const eName, const XMLCh* const aName,
                     const XMLCh* const type, const XMLCh* const mode,
                     const XMLCh* const value) override;
  void externalEntityDecl(const XMLCh* const name, const XMLCh* const publicId,
                          const XMLCh* const systemId) override;
  // Internal entities that the options let through are charged as the
  // reader expands them in content.
  void startEntity(const XMLCh* const name) override;
  void endEntity(const XMLCh* const name) override;

 private:
  BuildCore& state;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_BUILD_RELAY_H_
