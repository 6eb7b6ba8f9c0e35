// expect: deleted function|invokes a deleted
#include "surface.h"

// A creator that reads a file of definitions and keeps a summary: the root
// it means to drop is taken by a conversion no longer.
void use(ThingFactory& factory, const xercesc::Attributes& attributes,
         const xercesc::Locator& locator,
         const xercesc::SAXParseException& error) {
  std::unique_ptr<Thing> defs = factory.include(u"defs.xml");
}
