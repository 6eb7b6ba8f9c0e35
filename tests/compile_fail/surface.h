// What each snippet starts from: a vocabulary as its users write it, and a
// function that uses its factory from outside.
#ifndef TESTS_COMPILE_FAIL_SURFACE_H_
#define TESTS_COMPILE_FAIL_SURFACE_H_

#include <memory>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xmlfactory/xmlfactory.h>

struct Thing {
  virtual ~Thing() = default;
};

class ThingFactory : public xmlfactory::FactoryUsingXml<Thing> {
 protected:
  void addChild(Thing*, std::unique_ptr<Thing>) override {}
};

void use(ThingFactory& factory, const xercesc::Attributes& attributes,
         const xercesc::Locator& locator,
         const xercesc::SAXParseException& error);

#endif  // TESTS_COMPILE_FAIL_SURFACE_H_
