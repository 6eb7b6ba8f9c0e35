/*
 * Receives the parser's SAX2 events and passes them to the core, leaving out the arguments that
 * the core has no use for. Most calls run inside state.guarded; the locator, the end of an entity
 * and a fatal error go to the core directly. The locator has to arrive before the content, because
 * the core reads its position when it places text, references and errors.
 */
#include <xmlfactory/src/build/build_core.h>
#include <xmlfactory/src/build/relay.h>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>

namespace xmlfactory {
namespace detail {

// The relay hands each event to the core, guarded.
XMLFACTORY_INLINE void Relay::setDocumentLocator(
    const xercesc::Locator* const locator) {
  // The core keeps this pointer in the current frame, and run() clears it when the parse is over,
  // as the locator belongs to the parser.
  state.setLocator(locator);
}
// Throws if the input was not read to its end. Without this event the frame is not marked as
// ended, and run() does not count the document as read.
XMLFACTORY_INLINE void Relay::endDocument() {
  state.guarded([&] { state.endDocument(); });
}
XMLFACTORY_INLINE void Relay::startElement(const XMLCh* const uri,
                                           const XMLCh* const localname,
                                           const XMLCh* const qname,
                                           const xercesc::Attributes& attrs) {
  state.guarded([&] { state.startElement(uri, localname, qname, attrs); });
}
// The names are not needed: in well-formed XML an end tag closes the innermost open element.
XMLFACTORY_INLINE void Relay::endElement(const XMLCh* const /*uri*/,
                                         const XMLCh* const /*localname*/,
                                         const XMLCh* const /*qname*/) {
  state.guarded([&] { state.endElement(); });
}
XMLFACTORY_INLINE void Relay::characters(const XMLCh* const chars,
                                         const XMLSize_t length) {
  state.guarded([&] { state.characters(chars, length); });
}
// Handled as ordinary text, so white space is treated alike whether or not a DTD lets the parser
// call it ignorable. A content rule does not refuse it, as it is blank.
XMLFACTORY_INLINE void Relay::ignorableWhitespace(const XMLCh* const chars,
                                                  const XMLSize_t length) {
  state.guarded([&] { state.characters(chars, length); });
}
XMLFACTORY_INLINE void Relay::processingInstruction(const XMLCh* const target,
                                                    const XMLCh* const data) {
  state.guarded([&] { state.processingInstruction(target, data); });
}
// Only noted, and the parse goes on. run() forgets the note if the document is then read to its
// end.
XMLFACTORY_INLINE void Relay::warning(
    const xercesc::SAXParseException& exception) {
  state.guarded([&] { state.noteReport(exception); });
}
XMLFACTORY_INLINE void Relay::error(
    const xercesc::SAXParseException& exception) {
  state.guarded([&] { state.noteReport(exception); });
}
// stopAt notes the error and then throws ParseStopped, which leaves the parser and is caught in
// run().
XMLFACTORY_INLINE void Relay::fatalError(
    const xercesc::SAXParseException& exception) {
  state.stopAt(exception);
}
XMLFACTORY_INLINE void Relay::comment(const XMLCh* const chars,
                                      const XMLSize_t length) {
  state.guarded([&] { state.comment(chars, length); });
}
// The system id is null when the DOCTYPE has an internal subset alone; a DOCTYPE that names an
// external one may be refused for it.
XMLFACTORY_INLINE void Relay::startDTD(const XMLCh* const /*name*/,
                                       const XMLCh* const /*publicId*/,
                                       const XMLCh* const systemId) {
  state.guarded([&] { state.startDTD(systemId); });
}
XMLFACTORY_INLINE void Relay::endDTD() {
  state.guarded([&] { state.endDTD(); });
}
XMLFACTORY_INLINE void Relay::internalEntityDecl(const XMLCh* const name,
                                                 const XMLCh* const value) {
  state.guarded([&] { state.declareEntity(name, value); });
}
// `value` is the attribute's default, null when it has none. Once entities are declared, the core
// charges its length to their budget.
XMLFACTORY_INLINE void Relay::attributeDecl(const XMLCh* const /*eName*/,
                                            const XMLCh* const /*aName*/,
                                            const XMLCh* const /*type*/,
                                            const XMLCh* const /*mode*/,
                                            const XMLCh* const value) {
  state.guarded([&] { state.declareAttribute(value); });
}
// Refused under every entity setting, unlike internal entities, which kExpand allows.
XMLFACTORY_INLINE void Relay::externalEntityDecl(
    const XMLCh* const name, const XMLCh* const /*publicId*/,
    const XMLCh* const /*systemId*/) {
  state.guarded([&] { state.refuseEntity(name); });
}
XMLFACTORY_INLINE void Relay::startEntity(const XMLCh* const name) {
  state.guarded([&] { state.startEntity(name); });
}
// Entities nest, so the one that ends is the one entered last, and its name adds nothing.
XMLFACTORY_INLINE void Relay::endEntity(const XMLCh* const /*name*/) {
  state.endEntity();
}

}  // namespace detail
}  // namespace xmlfactory
