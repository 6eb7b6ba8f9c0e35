#ifndef XMLFACTORY_DETAIL_RELAY_H_
#define XMLFACTORY_DETAIL_RELAY_H_

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xmlfactory/detail/stop_reason.h>

namespace xmlfactory {
namespace detail {

// The reader's handler for the build state `State`: it hands the events
// that build (elements, text, the refusals of the DTD) to the state, and
// the others to the factory's hooks, and keeps whatever either throws, so
// that nothing the parser might swallow or rewrite reaches it. It also ends
// a run of text at a comment, and notes the end of the document and the
// errors the parser goes on from.
template <class State>
class Relay : public xercesc::DefaultHandler {
 public:
  explicit Relay(State& buildState) : state(buildState) {}

  void setDocumentLocator(const xercesc::Locator* const locator) override {
    state.setLocator(locator);
  }
  void resetDocument() override {
    state.guarded([&] { state.factory().resetDocument(); });
  }
  void startDocument() override {
    state.guarded([&] { state.factory().startDocument(); });
  }
  void endDocument() override {
    state.endDocument();
    state.guarded([&] { state.factory().endDocument(); });
  }
  void startElement(const XMLCh* const uri, const XMLCh* const localname,
                    const XMLCh* const qname,
                    const xercesc::Attributes& attrs) override {
    state.guarded([&] { state.startElement(uri, localname, qname, attrs); });
  }
  void endElement(const XMLCh* const /*uri*/, const XMLCh* const /*localname*/,
                  const XMLCh* const /*qname*/) override {
    state.guarded([&] { state.endElement(); });
  }
  void characters(const XMLCh* const chars, const XMLSize_t length) override {
    state.guarded([&] { state.characters(chars, length); });
  }
  void ignorableWhitespace(const XMLCh* const chars,
                           const XMLSize_t length) override {
    state.guarded([&] { state.factory().ignorableWhitespace(chars, length); });
  }
  void processingInstruction(const XMLCh* const target,
                             const XMLCh* const data) override {
    state.guarded([&] { state.factory().processingInstruction(target, data); });
  }
  void startPrefixMapping(const XMLCh* const prefix,
                          const XMLCh* const uri) override {
    state.guarded([&] { state.factory().startPrefixMapping(prefix, uri); });
  }
  void endPrefixMapping(const XMLCh* const prefix) override {
    state.guarded([&] { state.factory().endPrefixMapping(prefix); });
  }
  void skippedEntity(const XMLCh* const name) override {
    state.guarded([&] { state.factory().skippedEntity(name); });
  }

  void warning(const xercesc::SAXParseException& exception) override {
    state.guarded([&] {
      state.noteReport(exception);
      state.factory().warning(exception);
    });
  }
  void error(const xercesc::SAXParseException& exception) override {
    state.guarded([&] {
      state.noteReport(exception);
      state.factory().error(exception);
    });
  }
  // The first error that makes the document not well-formed ends the
  // build.
  void fatalError(const xercesc::SAXParseException& exception) override {
    state.stopAt(exception);
  }
  void resetErrors() override {
    state.guarded([&] { state.factory().resetErrors(); });
  }

  void comment(const XMLCh* const chars, const XMLSize_t length) override {
    state.guarded([&] {
      state.flushText();
      state.factory().comment(chars, length);
    });
  }
  void startCDATA() override {
    state.guarded([&] { state.factory().startCDATA(); });
  }
  void endCDATA() override {
    state.guarded([&] { state.factory().endCDATA(); });
  }
  void startDTD(const XMLCh* const /*name*/, const XMLCh* const /*publicId*/,
                const XMLCh* const systemId) override {
    state.guarded([&] { state.startDTD(systemId); });
  }
  void endDTD() override {
    state.guarded([&] { state.factory().endDTD(); });
  }
  void startEntity(const XMLCh* const name) override {
    state.guarded([&] { state.factory().startEntity(name); });
  }
  void endEntity(const XMLCh* const name) override {
    state.guarded([&] { state.factory().endEntity(name); });
  }

  void elementDecl(const XMLCh* const name, const XMLCh* const model) override {
    state.guarded([&] { state.factory().elementDecl(name, model); });
  }
  void attributeDecl(const XMLCh* const eName, const XMLCh* const aName,
                     const XMLCh* const type, const XMLCh* const mode,
                     const XMLCh* const value) override {
    state.guarded([&] {
      state.factory().attributeDecl(eName, aName, type, mode, value);
    });
  }
  void internalEntityDecl(const XMLCh* const name,
                          const XMLCh* const /*value*/) override {
    state.guarded([&] { state.refuseEntity(name); });
  }
  void externalEntityDecl(const XMLCh* const name,
                          const XMLCh* const /*publicId*/,
                          const XMLCh* const /*systemId*/) override {
    state.guarded([&] { state.refuseEntity(name); });
  }

 private:
  State& state;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_RELAY_H_
