// expect: no member named 'endElement'
#include "surface.h"

void use(ThingFactory& factory, const xercesc::Attributes& attributes,
         const xercesc::Locator& locator,
         const xercesc::SAXParseException& error) {
  factory.endElement(u"", u"Thing", u"Thing");
}
