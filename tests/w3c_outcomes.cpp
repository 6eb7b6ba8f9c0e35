// Builds each document named on standard input, one path a line, in process
// with a factory that accepts every element, and prints one line for each:
//   PATH <tab> OUTCOME <tab> CONTENT
// OUTCOME is "built" or the kind of refusal: "key", "parse", "xml",
// "entity", "external-dtd", "too-deep", "construction", "memory".
// CONTENT, for a built document, is its canonical content in UTF-8: "(" and
// the element's name, one "@name=value" per attribute in document order,
// text as "'text", children in place, and ")"; with backslash escapes for
// backslash, tab, line feed and carriage return.
#include <clocale>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <xercesc/util/PlatformUtils.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/creator_using_xml.h>
#include <xmlfactory/factory_using_xml.h>
#include <xmlfactory/text/utf8.h>

namespace {

// An element with its attributes and content, in document order.
struct Element {
  explicit Element(std::u16string elementName) : name(std::move(elementName)) {}
  virtual ~Element() = default;
  std::u16string name;
  std::vector<std::pair<std::u16string, std::u16string>> attributes;
  std::vector<std::variant<std::u16string, std::unique_ptr<Element>>> content;
};

// Accepts every element, through the fallback: its name and attributes are
// recorded as they are.
class RecordingFactory
    : public xmlfactory::FactoryUsingXml<Element,
                                         xmlfactory::CreatorUsingXml<Element>> {
 public:
  explicit RecordingFactory(xmlfactory::Entities entities)
      : FactoryUsingXml(xmlfactory::FactoryOptions()
                            .withText(xmlfactory::TextRuns::kAll)
                            .withUnknown(xmlfactory::UnknownElements::kFallback)
                            .withEntities(entities)) {
    // Every element is unknown, and recorded as it is.
    setFallback([](const xmlfactory::Element& element) {
      return record(element.qualifiedName().data(), element.attributes());
    });
  }

  std::unique_ptr<Element> build(const char* path) { return create(path); }

 protected:
  void addChild(Element* parent, std::unique_ptr<Element> child) override {
    parent->content.emplace_back(std::move(child));
  }

  // Every run, whitespace alone included (whitespace that a DTD declares
  // ignorable too), as expat reports character data.
  void addText(Element* element, std::u16string_view text) override {
    appendText(*element, text);
  }

 private:
  static std::unique_ptr<Element> record(const XMLCh* key,
                                         const xercesc::Attributes& args) {
    auto element = std::make_unique<Element>(key);
    for (XMLSize_t i = 0; i < args.getLength(); ++i) {
      element->attributes.emplace_back(args.getQName(i), args.getValue(i));
    }
    return element;
  }

  static void appendText(Element& element, std::u16string_view text) {
    auto& content = element.content;
    if (content.empty() ||
        !std::holds_alternative<std::u16string>(content.back())) {
      content.emplace_back(std::u16string());
    }
    std::get<std::u16string>(content.back()).append(text);
  }
};

// Appends `text` in UTF-8, each backslash, tab and line end escaped.
void writeUtf8(std::string& out, const std::u16string& text) {
  for (const char c : xmlfactory::toUtf8(text)) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

void writeCanonical(std::string& out, const Element& element) {
  out += '(';
  writeUtf8(out, element.name);
  for (const auto& [name, value] : element.attributes) {
    out += '@';
    writeUtf8(out, name);
    out += '=';
    writeUtf8(out, value);
  }
  for (const auto& piece : element.content) {
    if (const auto* text = std::get_if<std::u16string>(&piece)) {
      out += '\'';
      writeUtf8(out, *text);
    } else {
      writeCanonical(out, *std::get<std::unique_ptr<Element>>(piece));
    }
  }
  out += ')';
}

// The name of a refusal's kind, as the catalog check reads it.
const char* kindOf(const xmlfactory::CreateError& error) {
  using Kind = xmlfactory::CreateError::Kind;
  switch (error.kind()) {
    case Kind::kKeyNotFound:
      return "key";
    case Kind::kParseError:
      return "parse";
    case Kind::kParserFailure:
      return "xml";
    case Kind::kEntityDeclaration:
      return "entity";
    case Kind::kExternalDtd:
      return "external-dtd";
    case Kind::kNestingTooDeep:
      return "too-deep";
    case Kind::kConstruction:
      return "construction";
    case Kind::kOutOfMemory:
      return "memory";
    case Kind::kTextTooLong:
      return "text-too-long";
    case Kind::kEntityExpansion:
      return "entity-expansion";
    case Kind::kParserNotStarted:
    case Kind::kCreator:
    case Kind::kBadValue:
    case Kind::kMissingAttribute:
    case Kind::kUnknownAttribute:
    case Kind::kIncludeRefused:
    case Kind::kIncludeNotFound:
    case Kind::kIncludeCycle:
    case Kind::kTooManyElements:
    case Kind::kChildNotAllowed:
    case Kind::kTextNotAllowed:
    case Kind::kDuplicateId:
    case Kind::kUnknownId:
    case Kind::kWrongType:
    case Kind::kIncludesTooLarge:
      break;
  }
  return "unknown";
}

}  // namespace

// Reads the paths of documents on standard input, and writes each one's
// outcome. With "--entities", internal entities are expanded.
int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  const bool entities = argc > 1 && std::string(argv[1]) == "--entities";
  xercesc::XMLPlatformUtils::Initialize();
  {
    RecordingFactory factory(entities ? xmlfactory::Entities::kExpand
                                      : xmlfactory::Entities::kRefuse);
    std::string path;
    while (std::getline(std::cin, path)) {
      std::string line = path + "\t";
      try {
        std::unique_ptr<Element> root = factory.build(path.c_str());
        line += "built\t";
        writeCanonical(line, *root);
      } catch (const xmlfactory::CreateError& error) {
        line += kindOf(error);
        line += '\t';
        line += error.what();
      }
      std::cout << line << '\n';
    }
  }
  xercesc::XMLPlatformUtils::Terminate();
  return 0;
}
