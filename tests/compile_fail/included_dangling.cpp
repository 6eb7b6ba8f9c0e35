// expect: deleted function|invokes a deleted|deleted member function
#include "surface.h"

// The root of a handle that goes at the end of the line would be deleted
// under the pointer kept.
void use(ThingFactory& factory, const xercesc::Attributes& attributes,
         const xercesc::Locator& locator,
         const xercesc::SAXParseException& error) {
  Thing* raw = factory.include(u"defs.xml").get();
}
