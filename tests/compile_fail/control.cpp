// Compiles: what a user may do with a factory, beside each refusal below.
#include <string>
#include <utility>

#include "surface.h"

void use(ThingFactory& factory, const xercesc::Attributes& attributes,
         const xercesc::Locator& locator,
         const xercesc::SAXParseException& error) {
  factory.addCreator(u"Thing", [](const xmlfactory::ElementOf<Thing>&) {
    return std::make_unique<Thing>();
  });
  factory.create("thing.xml");
  factory.create(std::string("thing.xml"));
  factory.createFromString("<Thing/>");
  xmlfactory::FactoryUsingXml<Thing>& base = factory;
  (void)base.options();
  xercesc::DefaultHandler handler;
  xercesc::ContentHandler& content = handler;
  content.startElement(u"", u"Thing", u"Thing", attributes);
  content.setDocumentLocator(&locator);
  handler.fatalError(error);
  (void)xmlfactory::Element(attributes).has(u"name");
  // An include's root taken, and one let go with its handle.
  std::unique_ptr<Thing> kept = factory.include(u"part.xml").release();
  auto dropped = factory.include(u"defs.xml");
  (void)factory.addCreator(nullptr);
}
