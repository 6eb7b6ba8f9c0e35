// Builds the widget tree of FILE without printing it, with the library's
// factory or with a SAX2 handler written by hand for these two widgets: the
// same classes, the same strings and the same parser settings. With "-text",
// both also collect each element's text, in runs, as a factory's addText
// receives them. Prints how many widgets were adopted and how many runs and
// characters of text were collected, so that both sides can be seen to do
// the same work.
//
// With "small-", FILE is instead a number N of elements: both build one
// document of N widgets held in memory again and again, a million widgets
// in all, the handler with one reader kept for all its builds, the factory
// with its own.
//
// With "points-", FILE holds Point elements with three integer attributes
// (make_document points): the same factory builds them with a creator that
// reads them through Element::get<int>, with one that reads the attributes
// by hand and converts them with std::from_chars, or from a declaration
// that binds them to the Point's members (which also refuses any other
// attribute).
//
// With "callable", the factory has callable creators instead of the
// program's classes, reading the same attributes the same way.
//
// Usage: build_bench [small-]factory|handler[-text] FILE|N
//        build_bench callable[-text] FILE
//        build_bench points-get|points-hand|points-declared FILE
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/Janitor.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/xmlfactory.h>

#include "widgets/text_label.h"
#include "widgets/widget_factory.h"
#include "widgets/window.h"

namespace {

// What a build collected.
struct Tally {
  long adopted = 0;
  std::vector<std::pair<const Widget*, std::u16string>> texts;
};

// The program's factory with text gathered when `collect` asks for it,
// counting hand-offs and keeping the text it is handed.
class CountingFactory : public WidgetFactory {
 public:
  CountingFactory(Tally& tally, bool collect)
      : WidgetFactory(collect ? kText : xmlfactory::FactoryOptions()),
        tally(tally) {}
  void addChild(Widget* parent, std::unique_ptr<Widget> child) override {
    ++tally.adopted;
    WidgetFactory::addChild(parent, std::move(child));
  }
  void addText(Widget* widget, std::u16string_view text) override {
    tally.texts.emplace_back(widget, text);
  }

 private:
  static constexpr xmlfactory::FactoryOptions kText{
      xmlfactory::ElementKey::kQualifiedName, xmlfactory::TextRuns::kNonBlank};
  Tally& tally;
};

std::u16string attribute(const xercesc::Attributes& args, const XMLCh* name) {
  const XMLCh* value = args.getValue(name);
  return value ? value : u"";
}

// The build a caller would otherwise write by hand for these two widgets.
class Handler : public xercesc::DefaultHandler {
 public:
  Handler(Tally& tally, bool collect) : tally(tally), collect(collect) {}

  void startElement(const XMLCh* const, const XMLCh* const,
                    const XMLCh* const qname,
                    const xercesc::Attributes& args) override {
    flush();
    if (xercesc::XMLString::equals(qname, u"Window")) {
      stack.push_back(std::make_unique<Window>(attribute(args, u"name")));
    } else if (xercesc::XMLString::equals(qname, u"TextLabel")) {
      std::u16string name = attribute(args, u"name");
      std::u16string text = attribute(args, u"text");
      stack.push_back(
          std::make_unique<TextLabel>(std::move(name), std::move(text)));
    } else {
      throw std::runtime_error("unknown element");
    }
  }

  void endElement(const XMLCh* const, const XMLCh* const,
                  const XMLCh* const) override {
    flush();
    if (stack.size() < 2) return;
    std::unique_ptr<Widget> child = std::move(stack.back());
    stack.pop_back();
    ++tally.adopted;
    stack.back()->add(std::move(child));
  }

  void characters(const XMLCh* const chars, const XMLSize_t length) override {
    if (collect) pending.append(chars, length);
  }

  std::vector<std::unique_ptr<Widget>> stack;

 private:
  // Hands on the text read since the last tag, unless it is blank.
  void flush() {
    if (pending.empty()) return;
    if (pending.find_first_not_of(u" \t\r\n") != std::u16string::npos) {
      tally.texts.emplace_back(stack.back().get(), pending);
    }
    pending.clear();
  }

  Tally& tally;
  bool collect;
  std::u16string pending;
};

// A reader with the factory's guards, reporting to `handler`.
std::unique_ptr<xercesc::SAX2XMLReader> guardedReader(
    Handler& handler, xercesc::SecurityManager& securityManager) {
  std::unique_ptr<xercesc::SAX2XMLReader> reader(
      xercesc::XMLReaderFactory::createXMLReader());
  reader->setContentHandler(&handler);
  reader->setErrorHandler(&handler);
  reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
  reader->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution,
                     true);
  reader->setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
  reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager,
                      &securityManager);
  return reader;
}

void buildByHand(const char* file, Tally& tally, bool collect) {
  Handler handler(tally, collect);
  xercesc::SecurityManager securityManager;
  auto reader = guardedReader(handler, securityManager);
  XMLCh* path = xercesc::XMLString::transcode(file);
  xercesc::ArrayJanitor<XMLCh> release(
      path, xercesc::XMLPlatformUtils::fgMemoryManager);
  reader->parse(xercesc::LocalFileInputSource(path));
  if (handler.stack.size() != 1) throw std::runtime_error("no single root");
}

void buildWithFactory(const char* file, Tally& tally, bool collect) {
  CountingFactory factory(tally, collect);
  factory.addCreator(std::make_unique<TextLabel::Creator>());
  factory.addCreator(std::make_unique<Window::Creator>());
  std::unique_ptr<Widget> root = factory.create(file);
}

// The same build with callable creators, which read the same attributes
// the same way.
void buildWithCallables(const char* file, Tally& tally, bool collect) {
  CountingFactory factory(tally, collect);
  factory.addCreator(u"TextLabel", [](const xmlfactory::Element& element) {
    std::u16string name = attribute(element.attributes(), u"name");
    std::u16string text = attribute(element.attributes(), u"text");
    return std::make_unique<TextLabel>(std::move(name), std::move(text));
  });
  factory.addCreator(u"Window", [](const xmlfactory::Element& element) {
    return std::make_unique<Window>(attribute(element.attributes(), u"name"));
  });
  std::unique_ptr<Widget> root = factory.create(file);
}

// A window holding `count` - 1 labels.
std::string smallDocument(long count) {
  std::string document = "<Window name=\"w\">";
  for (long i = 1; i < count; ++i) {
    document += "<TextLabel name=\"l" + std::to_string(i) + "\" text=\"t\"/>";
  }
  return document + "</Window>";
}

// How often a document of `count` widgets is built: a million widgets.
long roundsFor(long count) { return 1000000 / count; }

void buildSmallByHand(long count, Tally& tally) {
  const std::string document = smallDocument(count);
  Handler handler(tally, false);
  xercesc::SecurityManager securityManager;
  auto reader = guardedReader(handler, securityManager);
  for (long round = roundsFor(count); round > 0; --round) {
    xercesc::MemBufInputSource source(
        reinterpret_cast<const XMLByte*>(document.data()), document.size(),
        "small");
    source.setCopyBufToStream(false);
    reader->parse(source);
    if (handler.stack.size() != 1) throw std::runtime_error("no single root");
    handler.stack.clear();
  }
}

void buildSmallWithFactory(long count, Tally& tally) {
  const std::string document = smallDocument(count);
  CountingFactory factory(tally, false);
  factory.addCreator(std::make_unique<TextLabel::Creator>());
  factory.addCreator(std::make_unique<Window::Creator>());
  for (long round = roundsFor(count); round > 0; --round) {
    std::unique_ptr<Widget> root = factory.createFromString(document);
  }
}

// A point, or the list that holds them.
struct Point {
  int x = 0, y = 0;
  unsigned size = 0;
  std::vector<std::unique_ptr<Point>> points;
};

class PointFactory : public xmlfactory::FactoryUsingXml<Point> {
 public:
  explicit PointFactory(Tally& tally) : tally(tally) {
    addCreator(u"Points", [](const xmlfactory::Element&) {
      return std::make_unique<Point>();
    });
  }
  void addChild(Point* parent, std::unique_ptr<Point> child) override {
    ++tally.adopted;
    parent->points.push_back(std::move(child));
  }

 private:
  Tally& tally;
};

// The integer in the attribute `name`, read by hand.
template <class T>
T number(const xercesc::Attributes& args, const XMLCh* name) {
  const XMLCh* value = args.getValue(name);
  if (value == nullptr) throw std::runtime_error("missing attribute");
  char digits[32];
  std::size_t length = 0;
  for (; value[length] != 0; ++length) {
    if (length == sizeof digits || value[length] >= 0x80) {
      throw std::runtime_error("bad value");
    }
    digits[length] = static_cast<char>(value[length]);
  }
  T result{};
  const auto [end, error] = std::from_chars(digits, digits + length, result);
  if (error != std::errc() || end != digits + length) {
    throw std::runtime_error("bad value");
  }
  return result;
}

class HandPointCreator : public xmlfactory::CreatorUsingXml<Point> {
 public:
  const XMLCh* getKey() const override { return u"Point"; }
  std::unique_ptr<Point> create(
      const xercesc::Attributes& args) const override {
    auto point = std::make_unique<Point>();
    point->x = number<int>(args, u"x");
    point->y = number<int>(args, u"y");
    point->size = number<unsigned>(args, u"size");
    return point;
  }
};

// How a Point's attributes are read.
enum class PointReading { kHand, kGet, kDeclared };

void buildPoints(const char* file, Tally& tally, PointReading reading) {
  PointFactory factory(tally);
  if (reading == PointReading::kGet) {
    factory.addCreator(u"Point", [](const xmlfactory::Element& element) {
      auto point = std::make_unique<Point>();
      point->x = element.get<int>(u"x");
      point->y = element.get<int>(u"y");
      point->size = element.get<unsigned>(u"size");
      return point;
    });
  } else if (reading == PointReading::kDeclared) {
    factory.declare(xmlfactory::ElementDeclaration<Point>(u"Point")
                        .required(u"x", &Point::x)
                        .required(u"y", &Point::y)
                        .required(u"size", &Point::size));
  } else {
    factory.addCreator(std::make_unique<HandPointCreator>());
  }
  std::unique_ptr<Point> root = factory.create(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: build_bench [small-]factory|handler[-text] FILE|N\n"
                 "       build_bench callable[-text] FILE\n"
                 "       build_bench points-get|points-hand|points-declared "
                 "FILE\n");
    return 2;
  }
  const std::string mode = argv[1];
  const bool collect =
      mode.size() > 5 && mode.compare(mode.size() - 5, 5, "-text") == 0;
  Tally tally;
  xercesc::XMLPlatformUtils::Initialize();
  try {
    if (mode == "points-get") {
      buildPoints(argv[2], tally, PointReading::kGet);
    } else if (mode == "points-hand") {
      buildPoints(argv[2], tally, PointReading::kHand);
    } else if (mode == "points-declared") {
      buildPoints(argv[2], tally, PointReading::kDeclared);
    } else if (mode == "small-factory") {
      buildSmallWithFactory(std::atol(argv[2]), tally);
    } else if (mode == "small-handler") {
      buildSmallByHand(std::atol(argv[2]), tally);
    } else if (mode.rfind("callable", 0) == 0) {
      buildWithCallables(argv[2], tally, collect);
    } else if (mode.rfind("factory", 0) == 0) {
      buildWithFactory(argv[2], tally, collect);
    } else {
      buildByHand(argv[2], tally, collect);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  } catch (...) {
    std::fprintf(stderr, "the parser failed\n");
    return 1;
  }
  xercesc::XMLPlatformUtils::Terminate();
  std::size_t characters = 0;
  for (const auto& text : tally.texts) characters += text.second.size();
  std::printf("%ld adopted, %zu runs, %zu characters\n", tally.adopted,
              tally.texts.size(), characters);
  return 0;
}
