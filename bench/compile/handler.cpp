// The project plan of realistic.cpp read with a Xerces-C SAX2 handler
// written by hand: the same four kinds of element, the same tree, the same
// listing, and the refusals a careful handler makes (an unknown element, a
// missing or bad attribute). bench/compile_cost.sh compiles it as the floor
// that realistic.cpp is held against.
// Usage: handler FILE
#include <charconv>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

// Parser callbacks build the tree while the file is read. startElement makes the item for a tag,
// gives it to its parent's children (or to root_ for the outermost) and keeps a raw pointer to it
// on the open_ stack until endElement pops it. When the parse returns, main takes the tree with
// release() and prints it recursively. A refusal leaves the parse as an exception, which main
// turns into a message and exit status 1.
struct Item {
  virtual ~Item() = default;
  virtual void print(std::ostream& out) const = 0;
  std::vector<std::unique_ptr<Item>> children;
};
struct Plan : Item {
  void print(std::ostream& out) const override { out << "Plan"; }
};
struct Milestone : Item {
  void print(std::ostream& out) const override {
    out << "Milestone week=" << week;
  }
  int week = 0;
};
struct Task : Item {
  void print(std::ostream& out) const override { out << "Task " << title; }
  std::string title;
};
struct Done : Item {
  void print(std::ostream& out) const override { out << "Done"; }
};

// The transcoder owns its bytes and frees them on return, so the result is a copy.
std::string utf8(const XMLCh* text) {
  xercesc::TranscodeToStr bytes(text, "UTF-8");
  return std::string(reinterpret_cast<const char*>(bytes.str()),
                     bytes.length());
}

class PlanHandler : public xercesc::DefaultHandler {
 public:
  void setDocumentLocator(const xercesc::Locator* const locator) override {
    // The parser hands this over before the first element; fail() reads the current position from
    // it, so it is of use only during a parse.
    locator_ = locator;
  }

  void startElement(const XMLCh* const, const XMLCh* const,
                    const XMLCh* const qname,
                    const xercesc::Attributes& attributes) override {
    std::unique_ptr<Item> item;
    // The comparison is with the qualified name, so a prefixed tag such as p:Plan is an unknown
    // key.
    if (xercesc::XMLString::equals(qname, u"Plan")) {
      item = std::make_unique<Plan>();
    } else if (xercesc::XMLString::equals(qname, u"Milestone")) {
      auto milestone = std::make_unique<Milestone>();
      const std::string week = attribute(attributes, qname, u"week");
      const char* end = week.data() + week.size();
      auto [last, error] = std::from_chars(week.data(), end, milestone->week);
      // Both checks are needed: "12w" converts to 12 without an error but stops before the end,
      // while "" and a number too large for int set the error.
      if (error != std::errc() || last != end) {
        fail("Bad value. : element=Milestone attribute=week value=" + week);
      }
      item = std::move(milestone);
    } else if (xercesc::XMLString::equals(qname, u"Task")) {
      auto task = std::make_unique<Task>();
      task->title = attribute(attributes, qname, u"title");
      item = std::move(task);
    } else if (xercesc::XMLString::equals(qname, u"Done")) {
      item = std::make_unique<Done>();
    } else {
      fail("Key not found. : key=" + utf8(qname));
    }
    // Taken before the move below empties the pointer.
    Item* made = item.get();
    if (open_.empty()) {
      root_ = std::move(item);
    } else {
      open_.back()->children.push_back(std::move(item));
    }
    // The raw pointer stays good when a children vector grows, since only the owning pointers
    // move, not the items.
    open_.push_back(made);
  }

  void endElement(const XMLCh* const, const XMLCh* const,
                  const XMLCh* const) override {
    // Each startElement that returns has pushed one item, and one that throws ends the parse, so
    // the stack is not empty here.
    open_.pop_back();
  }

  std::unique_ptr<Item> release() { return std::move(root_); }

 private:
  std::string attribute(const xercesc::Attributes& attributes,
                        const XMLCh* element, const XMLCh* name) {
    const XMLCh* value = attributes.getValue(name);
    // Only an absent attribute is refused; an empty one comes back as "".
    if (value == nullptr) {
      fail("Missing attribute. : element=" + utf8(element) +
           " attribute=" + utf8(name));
    }
    return utf8(value);
  }

  [[noreturn]] void fail(const std::string& message) {
    // Yields "3:20: message"; main puts the file name and a colon in front.
    throw std::runtime_error(std::to_string(locator_->getLineNumber()) + ':' +
                             std::to_string(locator_->getColumnNumber()) +
                             ": " + message);
  }

  const xercesc::Locator* locator_ = nullptr;
  std::unique_ptr<Item> root_;
  std::vector<Item*> open_;
};

void print(std::ostream& out, const Item& item, int depth) {
  out << std::string(2 * depth, ' ');
  item.print(out);
  out << '\n';
  for (const auto& child : item.children) print(out, *child, depth + 1);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: handler FILE\n";
    return 2;
  }
  xercesc::XMLPlatformUtils::Initialize();
  int status = 0;
  {
    // The inner block destroys the reader before Terminate shuts the library down.
    std::unique_ptr<xercesc::SAX2XMLReader> reader(
        xercesc::XMLReaderFactory::createXMLReader());
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
    PlanHandler handler;
    reader->setContentHandler(&handler);
    // DefaultHandler throws on a fatal error, which is how malformed XML reaches the catch below.
    reader->setErrorHandler(&handler);
    try {
      reader->parse(argv[1]);
      // The released tree is a temporary that lives until print returns.
      print(std::cout, *handler.release(), 0);
    } catch (const xercesc::SAXParseException& error) {
      std::cerr << argv[1] << ':' << error.getLineNumber() << ':'
                << error.getColumnNumber() << ": " << utf8(error.getMessage())
                << '\n';
      status = 1;
    } catch (const std::exception& error) {
      std::cerr << argv[1] << ':' << error.what() << '\n';
      status = 1;
    }
  }
  xercesc::XMLPlatformUtils::Terminate();
  return status;
}
