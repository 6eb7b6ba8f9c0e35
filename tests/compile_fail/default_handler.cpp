// expect: DefaultHandler&?' (from expression of type|cannot bind to a value of
// unrelated type) 'ThingFactory'
#include "surface.h"

void use(ThingFactory& factory, const xercesc::Attributes& attributes,
         const xercesc::Locator& locator,
         const xercesc::SAXParseException& error) {
  xercesc::DefaultHandler& handler = factory;
  (void)handler;
}
