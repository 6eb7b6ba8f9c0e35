// A consumer's translation unit that declares, before any header of the
// library, global names that the library also uses, and its own output
// operator for XMLCh text. All of it must keep its meaning.
#include <iostream>
#include <string>

#include <xercesc/util/XercesDefs.hpp>

class Factory {
 public:
  int made = 1;
};
struct Creator {
  int kind = 2;
};
class CreateError {
 public:
  const char* what() const { return "the consumer's own error"; }
};
std::string str = "the consumer's own str";
struct Element {
  int depth = 5;
};
struct Place {};
struct ValueReader {};
int Names = 6;
int locator = 3;

std::ostream& operator<<(std::ostream& out, const XMLCh* text) {
  out << "consumer<";
  for (; *text != 0; ++text) out << static_cast<char>(*text);
  return out << ">";
}

namespace app {
class Creator {
 public:
  int id() const { return 4; }
};
}  // namespace app

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/creator.h>
#include <xmlfactory/creator_using_xml.h>
#include <xmlfactory/element.h>
#include <xmlfactory/element_creator.h>
#include <xmlfactory/factory.h>
#include <xmlfactory/factory_using_xml.h>
#include <xmlfactory/key_writer.h>
#include <xmlfactory/text/less.h>
#include <xmlfactory/text/narrow_text.h>
#include <xmlfactory/value_reader.h>
#include <xmlfactory/version.h>

#include "consumer.h"

namespace app {

// Inside a creator derived from the library's, `Creator` is still ours.
class ThingCreator : public xmlfactory::CreatorUsingXml<Thing> {
 public:
  const XMLCh* getKey() const override { return u"Thing"; }
  std::unique_ptr<Thing> create(const xercesc::Attributes&) const override {
    Creator own;
    return std::make_unique<Thing>(own.id());
  }
};

// A derived factory with members named like the library's private state,
// which also reads the global `locator`.
class ThingFactory
    : public xmlfactory::FactoryUsingXml<Thing,
                                         xmlfactory::CreatorUsingXml<Thing>> {
 public:
  ThingFactory() { addCreator(std::make_unique<ThingCreator>()); }

 protected:
  void addChild(Thing* parent, std::unique_ptr<Thing> child) override {
    parent->value +=
        child->value + ::locator + locator + buildStack + memory + creators;
  }

 private:
  int locator = 10;
  int buildStack = 20;
  int memory = 30;
  int creators = 40;
};

}  // namespace app

int buildThings() {
  static const char document[] = "<Thing><Thing/></Thing>";
  xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(document),
                                    sizeof document - 1, "doc");
  app::ThingFactory factory;
  return factory.create(source)->value;
}

int main() {
  xercesc::XMLPlatformUtils::Initialize();
  Factory factory;
  Creator creator;
  CreateError error;
  const Element element;
  std::cout << factory.made << creator.kind << element.depth - Names + 1
            << error.what() << "|" << str << "|" << u"abc" << "|"
            << buildThings() << "|" << otherUnit() << "\n";
  xercesc::XMLPlatformUtils::Terminate();
  return 0;
}
