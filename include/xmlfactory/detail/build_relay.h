/*
 * Forwards the parser's SAX callbacks to the build state, which does the work; the relay keeps no
 * decision of its own beyond which arguments to pass on. Most calls travel as a lambda through the
 * state's guarded method, while the locator, a fatal error and the end of an entity go to the
 * state directly. The lambdas capture by reference, and SAX arguments last only for the callback,
 * so guarded has to run them before it returns.
 */
#ifndef XMLFACTORY_DETAIL_BUILD_RELAY_H_
#define XMLFACTORY_DETAIL_BUILD_RELAY_H_

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xmlfactory/detail/build_core.h>
#include <xmlfactory/detail/relay.h>

namespace xmlfactory {
namespace detail {

// The relay hands each event to the core, guarded.
inline void Relay::setDocumentLocator(const xercesc::Locator* const locator) {
  // SAX delivers the locator ahead of the other events, so the state holds it before anything
  // needs placing.
  state.setLocator(locator);
}
inline void Relay::endDocument() {
  state.guarded([&] { state.endDocument(); });
}
inline void Relay::startElement(const XMLCh* const uri,
                                const XMLCh* const localname,
                                const XMLCh* const qname,
                                const xercesc::Attributes& attrs) {
  state.guarded([&] { state.startElement(uri, localname, qname, attrs); });
}
inline void Relay::endElement(const XMLCh* const /*uri*/,
                              const XMLCh* const /*localname*/,
                              const XMLCh* const /*qname*/) {
  // The names are dropped because SAX events nest: an end tag belongs to the innermost element
  // still open, which the state has to track itself.
  state.guarded([&] { state.endElement(); });
}
inline void Relay::characters(const XMLCh* const chars,
                              const XMLSize_t length) {
  state.guarded([&] { state.characters(chars, length); });
}
inline void Relay::ignorableWhitespace(const XMLCh* const chars,
                                       const XMLSize_t length) {
  // Whitespace that a DTD makes ignorable takes the same path as ordinary text, so the state sees
  // one stream of characters whether or not the document has a DTD.
  state.guarded([&] { state.characters(chars, length); });
}
inline void Relay::processingInstruction(const XMLCh* const target,
                                         const XMLCh* const data) {
  state.guarded([&] { state.processingInstruction(target, data); });
}
inline void Relay::warning(const xercesc::SAXParseException& exception) {
  state.guarded([&] { state.noteReport(exception); });
}
inline void Relay::error(const xercesc::SAXParseException& exception) {
  // Takes the same route as a warning, so the call itself does not tell the state which of the two
  // severities was reported.
  state.guarded([&] { state.noteReport(exception); });
}
inline void Relay::fatalError(const xercesc::SAXParseException& exception) {
  state.stopAt(exception);
}
inline void Relay::comment(const XMLCh* const chars, const XMLSize_t length) {
  state.guarded([&] { state.comment(chars, length); });
}
inline void Relay::startDTD(const XMLCh* const /*name*/,
                            const XMLCh* const /*publicId*/,
                            const XMLCh* const systemId) {
  // The system id is null when the doctype names no external subset.
  state.guarded([&] { state.startDTD(systemId); });
}
inline void Relay::endDTD() {
  state.guarded([&] { state.endDTD(); });
}
inline void Relay::internalEntityDecl(const XMLCh* const name,
                                      const XMLCh* const value) {
  state.guarded([&] { state.declareEntity(name, value); });
}
inline void Relay::attributeDecl(const XMLCh* const /*eName*/,
                                 const XMLCh* const /*aName*/,
                                 const XMLCh* const /*type*/,
                                 const XMLCh* const /*mode*/,
                                 const XMLCh* const value) {
  // Of the whole declaration only the default value is passed on, and it is null when the
  // attribute has none.
  state.guarded([&] { state.declareAttribute(value); });
}
inline void Relay::externalEntityDecl(const XMLCh* const name,
                                      const XMLCh* const /*publicId*/,
                                      const XMLCh* const /*systemId*/) {
  state.guarded([&] { state.refuseEntity(name); });
}
inline void Relay::startEntity(const XMLCh* const name) {
  state.guarded([&] { state.startEntity(name); });
}
// No name is handed over, so the state can pair this end with its startEntity only by the order of
// the calls.
inline void Relay::endEntity(const XMLCh* const /*name*/) { state.endEntity(); }

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_BUILD_RELAY_H_
