// expect: no member named 'setDocumentLocator'
#include "surface.h"

void use(ThingFactory& factory, const xercesc::Attributes& attributes,
         const xercesc::Locator& locator,
         const xercesc::SAXParseException& error) {
  factory.setDocumentLocator(&locator);
}
