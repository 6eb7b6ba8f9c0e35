// A derived factory that overrides one of the callbacks that build or refuse,
// chosen by OVERRIDE. It must not compile: those callbacks are final.
#include <memory>

#include <xmlfactory/creator_using_xml.h>
#include <xmlfactory/factory_using_xml.h>

struct Thing {
  virtual ~Thing() = default;
};

class LaxFactory
    : public xmlfactory::FactoryUsingXml<Thing,
                                         xmlfactory::CreatorUsingXml<Thing>> {
 public:
  void addChild(Thing*, std::unique_ptr<Thing>) override {}
#if OVERRIDE == 1
  void startDTD(const XMLCh*, const XMLCh*, const XMLCh*) override {}
#elif OVERRIDE == 2
  void internalEntityDecl(const XMLCh*, const XMLCh*) override {}
#elif OVERRIDE == 3
  void externalEntityDecl(const XMLCh*, const XMLCh*, const XMLCh*) override {}
#elif OVERRIDE == 4
  void startElement(const XMLCh*, const XMLCh*, const XMLCh*,
                    const xercesc::Attributes&) override {}
#elif OVERRIDE == 5
  void fatalError(const xercesc::SAXParseException&) override {}
#endif
};

int main() {
  LaxFactory factory;
  return 0;
}
