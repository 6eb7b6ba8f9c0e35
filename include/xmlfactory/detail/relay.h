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
// that build (elements, text, comments, processing instructions, the
// declarations of the DTD) to the state, and keeps whatever the state or the
// factory's hooks throw, so that nothing the parser might swallow or
// rewrite reaches it. It also notes the end of the document and the errors
// the parser goes on from.
template <class State>
class Relay final : public xercesc::DefaultHandler {
 public:
  explicit Relay(State& buildState) : state(buildState) {}

  void setDocumentLocator(const xercesc::Locator* const locator) override {
    state.setLocator(locator);
  }
  void endDocument() override {
    state.guarded([&] { state.endDocument(); });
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
  // Whitespace that a DTD declares ignorable is text all the same.
  void ignorableWhitespace(const XMLCh* const chars,
                           const XMLSize_t length) override {
    state.guarded([&] { state.characters(chars, length); });
  }
  void processingInstruction(const XMLCh* const target,
                             const XMLCh* const data) override {
    state.guarded([&] { state.processingInstruction(target, data); });
  }

  void warning(const xercesc::SAXParseException& exception) override {
    state.guarded([&] { state.noteReport(exception); });
  }
  void error(const xercesc::SAXParseException& exception) override {
    state.guarded([&] { state.noteReport(exception); });
  }
  // The first error that makes the document not well-formed ends the
  // build.
  void fatalError(const xercesc::SAXParseException& exception) override {
    state.stopAt(exception);
  }

  void comment(const XMLCh* const chars, const XMLSize_t length) override {
    state.guarded([&] { state.comment(chars, length); });
  }
  void startDTD(const XMLCh* const /*name*/, const XMLCh* const /*publicId*/,
                const XMLCh* const systemId) override {
    state.guarded([&] { state.startDTD(systemId); });
  }
  void endDTD() override {
    state.guarded([&] { state.endDTD(); });
  }
  void internalEntityDecl(const XMLCh* const name,
                          const XMLCh* const value) override {
    state.guarded([&] { state.declareEntity(name, value); });
  }
  void attributeDecl(const XMLCh* const /*eName*/, const XMLCh* const /*aName*/,
                     const XMLCh* const /*type*/, const XMLCh* const /*mode*/,
                     const XMLCh* const value) override {
    state.guarded([&] { state.declareAttribute(value); });
  }
  void externalEntityDecl(const XMLCh* const name,
                          const XMLCh* const /*publicId*/,
                          const XMLCh* const /*systemId*/) override {
    state.guarded([&] { state.refuseEntity(name); });
  }
  // Internal entities that the options let through are charged as the
  // reader expands them in content.
  void startEntity(const XMLCh* const name) override {
    state.guarded([&] { state.startEntity(name); });
  }
  void endEntity(const XMLCh* const /*name*/) override { state.endEntity(); }

 private:
  State& state;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_RELAY_H_
