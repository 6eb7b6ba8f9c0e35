// expect: no matching (member )?function for call to '(ThingFactory::)?create
#include "surface.h"

void use(ThingFactory& factory, const xercesc::Attributes& attributes,
         const xercesc::Locator& locator,
         const xercesc::SAXParseException& error) {
  factory.create(u"Thing", attributes);
}
