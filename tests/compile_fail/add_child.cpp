// expect: addChild.*(is protected within this context|is a protected member)
#include "surface.h"

void use(ThingFactory& factory, const xercesc::Attributes& attributes,
         const xercesc::Locator& locator,
         const xercesc::SAXParseException& error) {
  xmlfactory::FactoryUsingXml<Thing>& base = factory;
  base.addChild(nullptr, std::make_unique<Thing>());
}
