// A derived factory and what it may reach. With REFUSE=0 it overrides every
// hook, under protected, and a caller uses every public call: that must
// compile. With REFUSE=N it reaches for one thing a factory keeps to itself
// (the parser's callbacks, a Xerces handler, a build call to override, a
// hook from outside): that must not compile. consumer_check.sh names the
// diagnostic that each case must give.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/DTDHandler.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax2/ContentHandler.hpp>
#include <xercesc/sax2/DeclHandler.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/LexicalHandler.hpp>
#include <xmlfactory/xmlfactory.h>

#ifndef REFUSE
#define REFUSE 0
#endif

struct Thing {
  virtual ~Thing() = default;
};

class LaxFactory : public xmlfactory::FactoryUsingXml<Thing> {
 public:
  LaxFactory() {
    addCreator(u"Thing", [](const xmlfactory::ElementOf<Thing>& element) {
      (void)element.parent();
      return std::make_unique<Thing>();
    });
  }

 protected:
  void addChild(Thing*, std::unique_ptr<Thing>) override {}
  void addText(Thing*, std::u16string_view) override {}
  void finish(Thing*) override {}
  void comment(Thing*, std::u16string_view) override {}
  void processingInstruction(Thing*, std::u16string_view,
                             std::u16string_view) override {}
#if REFUSE == 1
  void startElement(const XMLCh*, const XMLCh*, const XMLCh*,
                    const xercesc::Attributes&) override {}
#elif REFUSE == 2
  void characters(const XMLCh*, const XMLSize_t) override {}
#elif REFUSE == 3
  void startDTD(const XMLCh*, const XMLCh*, const XMLCh*) override {}
#elif REFUSE == 4
  void internalEntityDecl(const XMLCh*, const XMLCh*) override {}
#elif REFUSE == 5
  void fatalError(const xercesc::SAXParseException&) override {}
#elif REFUSE == 6
  void ignorableWhitespace(const XMLCh*, const XMLSize_t) override {}
#elif REFUSE == 7
  std::unique_ptr<Thing> create(const char*) override { return nullptr; }
#elif REFUSE == 8
  void endDocument() { FactoryUsingXml::endDocument(); }
#endif
};

// A factory is no handler of the parser's, in any of its roles.
template <class Factory>
constexpr bool kIsHandler =
    std::is_base_of_v<xercesc::DefaultHandler, Factory> ||
    std::is_base_of_v<xercesc::ContentHandler, Factory> ||
    std::is_base_of_v<xercesc::LexicalHandler, Factory> ||
    std::is_base_of_v<xercesc::DeclHandler, Factory> ||
    std::is_base_of_v<xercesc::DTDHandler, Factory> ||
    std::is_base_of_v<xercesc::ErrorHandler, Factory> ||
    std::is_base_of_v<xercesc::EntityResolver, Factory>;
static_assert(!kIsHandler<xmlfactory::FactoryUsingXml<Thing>>);
static_assert(!kIsHandler<LaxFactory>);

class NoSource : public xmlfactory::IncludeSource {
 public:
  xmlfactory::SourceDocument open(std::string_view,
                                  std::u16string_view) override {
    return {};
  }
};

int main() {
  LaxFactory factory;
  // Overriding every hook hides none of the public calls.
  static const char document[] = "<Thing/>";
  const xercesc::MemBufInputSource source(
      reinterpret_cast<const XMLByte*>(document), sizeof document - 1, "doc");
  (void)factory.options();
  factory.addCreator(u"Other", [](const xmlfactory::Element&) {
    return std::make_unique<Thing>();
  });
  factory.setFallback([](const xmlfactory::ElementOf<Thing>&) {
    return std::unique_ptr<Thing>();
  });
  factory.setIdAttributes({u"id", u"{urn:x}key"});
  factory.setIncludeSource(std::make_unique<NoSource>());
  factory.setIncludeRoot(".");
  factory.setIncludeRoot(std::string("."));
  (void)factory.create("a.xml");
  (void)factory.create(std::string("a.xml"));
  (void)factory.create(source);
  (void)factory.createFromString(document, "doc");
  (void)factory.createTree("a.xml");
  (void)factory.createTree(source);
  (void)factory.createTreeFromString(document);
  (void)factory.include(u"a.xml");
  factory.refer<Thing>(u"id", [](Thing&) {});
#if REFUSE == 9
  xercesc::DefaultHandler& handler = factory;
  (void)handler;
#elif REFUSE == 10
  xercesc::ContentHandler* handler = &factory;
  (void)handler;
#elif REFUSE == 11
  factory.startElement(nullptr, nullptr, nullptr, source);
#elif REFUSE == 12
  factory.addText(nullptr, u"text");
#elif REFUSE == 13
  factory.finish(nullptr);
#endif
  return 0;
}
