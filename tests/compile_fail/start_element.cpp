// expect: no member named 'startElement'
#include "surface.h"

// Passes arguments that fit the Xerces callback, so only the missing member stops compilation.
void use(ThingFactory& factory, const xercesc::Attributes& attributes,
         const xercesc::Locator& locator,
         const xercesc::SAXParseException& error) {
  factory.startElement(u"", u"Thing", u"Thing", attributes);
}
