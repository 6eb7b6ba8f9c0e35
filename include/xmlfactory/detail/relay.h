#ifndef XMLFACTORY_DETAIL_RELAY_H_
#define XMLFACTORY_DETAIL_RELAY_H_

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

namespace xmlfactory {
namespace detail {

// Thrown from a callback to end a parse whose cause the build has kept. It
// passes through the parser, which catches only exceptions of its own, and
// never leaves the library.
struct ParseStopped {};

// Stands between the reader and the factory of the build state `State`: it
// passes every event on to the factory, and keeps whatever the factory's
// code throws, so that nothing the parser might swallow or rewrite reaches
// it. It also ends a run of text at a comment, and notes the end of the
// document and the errors the parser goes on from.
template <class State>
class Relay : public xercesc::DefaultHandler {
 public:
  explicit Relay(State& buildState) : state(buildState) {}

  void setDocumentLocator(const xercesc::Locator* const locator) override {
    state.factory().setDocumentLocator(locator);
  }
  void resetDocument() override {
    state.guarded([&] { state.factory().resetDocument(); });
  }
  void startDocument() override {
    state.guarded([&] { state.factory().startDocument(); });
  }
  void endDocument() override {
    state.frame().ended = true;
    state.guarded([&] { state.factory().endDocument(); });
  }
  void startElement(const XMLCh* const uri, const XMLCh* const localname,
                    const XMLCh* const qname,
                    const xercesc::Attributes& attrs) override {
    state.guarded(
        [&] { state.factory().startElement(uri, localname, qname, attrs); });
  }
  void endElement(const XMLCh* const uri, const XMLCh* const localname,
                  const XMLCh* const qname) override {
    state.guarded([&] { state.factory().endElement(uri, localname, qname); });
  }
  void characters(const XMLCh* const chars, const XMLSize_t length) override {
    state.guarded([&] { state.factory().characters(chars, length); });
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
  // The factory's own handler ends the build with the exception it is
  // given; whatever else it might throw is kept like any other.
  void fatalError(const xercesc::SAXParseException& exception) override {
    state.guarded([&] {
      try {
        state.factory().fatalError(exception);
      } catch (const xercesc::SAXParseException& error) {
        state.stopAt(error);
      }
    });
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
  void startDTD(const XMLCh* const name, const XMLCh* const publicId,
                const XMLCh* const systemId) override {
    state.guarded([&] { state.factory().startDTD(name, publicId, systemId); });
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
                          const XMLCh* const value) override {
    state.guarded([&] { state.factory().internalEntityDecl(name, value); });
  }
  void externalEntityDecl(const XMLCh* const name, const XMLCh* const publicId,
                          const XMLCh* const systemId) override {
    state.guarded(
        [&] { state.factory().externalEntityDecl(name, publicId, systemId); });
  }

 private:
  State& state;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_RELAY_H_
