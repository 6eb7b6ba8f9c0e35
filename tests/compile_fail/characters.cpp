// expect: no member named 'characters'
#include "surface.h"

void use(ThingFactory& factory, const xercesc::Attributes& attributes,
         const xercesc::Locator& locator,
         const xercesc::SAXParseException& error) {
  factory.characters(u"text", 4);
}
