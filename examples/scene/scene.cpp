// Builds scenes of shapes and text from XML files and prints each, or its
// error as "name:line:column: kind: message". Elements are matched by
// namespace, element text becomes labels and notes, and an Include element
// builds another file of the scene's folder in place.
// Usage: scene FILE...   (exit status 1 when a file fails)
#include <clocale>
#include <cstddef>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xercesc/util/PlatformUtils.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/creator_using_xml.h>
#include <xmlfactory/factory_using_xml.h>
#include <xmlfactory/text/narrow_text.h>

namespace {

using xmlfactory::CreateError;
using xmlfactory::CreatorUsingXml;
using xmlfactory::narrow;
namespace fs = std::filesystem;

// The product family: a part of a scene.
class Part {
 public:
  virtual ~Part() = default;
  virtual void print(std::ostream& out, std::size_t depth) const = 0;
  // Takes the element's text; only text-bearing parts accept any.
  virtual void addText(std::u16string_view) {
    throw CreateError("No text allowed here.");
  }
};

std::string indent(std::size_t depth) { return std::string(2 * depth, ' '); }

// A note in the meta namespace, attached to any container.
class Note : public Part {
 public:
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << "Note: " << narrow(text) << "\n";
  }
  void addText(std::u16string_view run) override { text += run; }

 private:
  std::u16string text;
};

class Group : public Part {
 public:
  Group(const char* groupKind, std::u16string groupName)
      : kind(groupKind), name(std::move(groupName)) {}
  void add(std::unique_ptr<Part> part) { parts.push_back(std::move(part)); }
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << kind << " \"" << narrow(name) << "\"\n";
    for (const auto& part : parts) part->print(out, depth + 1);
  }

 private:
  const char* kind;
  std::u16string name;
  std::vector<std::unique_ptr<Part>> parts;
};

class Rect : public Part {
 public:
  Rect(int x, int y, int w, int h) : x_(x), y_(y), w_(w), h_(h) {}
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << "Rect (" << x_ << ", " << y_ << ") " << w_ << "x"
        << h_ << "\n";
  }

 private:
  int x_, y_, w_, h_;
};

class Circle : public Part {
 public:
  Circle(int x, int y, int r) : x_(x), y_(y), r_(r) {}
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << "Circle (" << x_ << ", " << y_ << ") r=" << r_
        << "\n";
  }

 private:
  int x_, y_, r_;
};

class Text : public Part {
 public:
  Text(int x, int y) : x_(x), y_(y) {}
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << "Text (" << x_ << ", " << y_
        << "): " << narrow(text_) << "\n";
  }
  void addText(std::u16string_view run) override { text_ += run; }

 private:
  int x_, y_;
  std::u16string text_;
};

// The integer in the attribute `name`, which must be present.
int number(const xercesc::Attributes& args, const XMLCh* name) {
  const XMLCh* value = args.getValue(name);
  std::u16string_view digits = value ? value : u"";
  if (!digits.empty() && digits.front() == u'-') digits.remove_prefix(1);
  long result = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9' || result > 100000) {
      digits = {};
      break;
    }
    result = result * 10 + (c - u'0');
  }
  if (digits.empty()) {
    std::ostringstream message;
    message << "Not a number. : " << narrow(name) << "="
            << xmlfactory::oneLine(value ? value : u"");
    throw CreateError(message.str());
  }
  return static_cast<int>(value[0] == u'-' ? -result : result);
}

std::u16string text(const xercesc::Attributes& args, const XMLCh* name) {
  const XMLCh* value = args.getValue(name);
  return value ? value : u"";
}

class SceneFactory;

// One creator for each element; `make` builds the part from the attributes.
class PartCreator : public CreatorUsingXml<Part> {
 public:
  using Make = std::unique_ptr<Part> (*)(SceneFactory&,
                                         const xercesc::Attributes&);
  PartCreator(SceneFactory& factory, const XMLCh* key, Make make)
      : factory_(factory), key_(key), make_(make) {}
  const XMLCh* getKey() const override { return key_; }
  std::unique_ptr<Part> create(const xercesc::Attributes& args) const override {
    return make_(factory_, args);
  }

 private:
  SceneFactory& factory_;
  const XMLCh* key_;
  Make make_;
};

// Matches elements by namespace; hands text to the part it belongs to; and
// knows the file being built, so that an error names it and an include is
// found beside it.
class SceneFactory
    : public xmlfactory::FactoryUsingXml<Part, CreatorUsingXml<Part>> {
 public:
  SceneFactory();

  // Builds the scene in `file`. On failure, `failedIn` names the file
  // where the error is placed.
  std::unique_ptr<Part> load(const fs::path& file) {
    files.push_back(file);
    try {
      std::unique_ptr<Part> root = create(file);
      files.pop_back();
      return root;
    } catch (const CreateError& error) {
      // An error without a place yet is placed by the file that includes.
      if (failedIn.empty() && error.line() != 0) failedIn = file;
      files.pop_back();
      throw;
    }
  }

  // Builds the file `href`, a relative path that stays in the folder of the
  // file that names it, and returns its root.
  std::unique_ptr<Part> include(const std::u16string& href) {
    const fs::path relative(xmlfactory::NarrowText(href).c_str());
    bool inside = !href.empty() && relative.is_relative();
    for (const auto& piece : relative) inside = inside && piece != "..";
    if (!inside) {
      std::ostringstream message;
      message << "Include outside the scene's folder. : href=" << narrow(href);
      throw CreateError(message.str());
    }
    const fs::path file = files.back().parent_path() / relative;
    if (!fs::is_regular_file(file)) {
      std::ostringstream message;
      message << "Include not found. : href=" << narrow(href);
      throw CreateError(message.str());
    }
    return load(file);
  }

  void addChild(Part* parent, std::unique_ptr<Part> child) override {
    auto* group = dynamic_cast<Group*>(parent);
    if (group == nullptr)
      throw CreateError("Only a scene or group holds parts.");
    group->add(std::move(child));
  }

  void addText(Part* part, std::u16string_view run) override {
    part->addText(run);
  }

  fs::path failedIn;

 private:
  std::vector<fs::path> files;
};

SceneFactory::SceneFactory()
    : FactoryUsingXml({xmlfactory::ElementKey::kNamespace,
                       xmlfactory::TextRuns::kNonBlank}) {
  const PartCreator::Make makeScene = [](SceneFactory&,
                                         const xercesc::Attributes& args) {
    return std::unique_ptr<Part>(
        std::make_unique<Group>("Scene", text(args, u"title")));
  };
  const PartCreator::Make makeGroup = [](SceneFactory&,
                                         const xercesc::Attributes& args) {
    return std::unique_ptr<Part>(
        std::make_unique<Group>("Group", text(args, u"name")));
  };
  const PartCreator::Make makeRect = [](SceneFactory&,
                                        const xercesc::Attributes& args) {
    return std::unique_ptr<Part>(
        std::make_unique<Rect>(number(args, u"x"), number(args, u"y"),
                               number(args, u"w"), number(args, u"h")));
  };
  const PartCreator::Make makeCircle = [](SceneFactory&,
                                          const xercesc::Attributes& args) {
    const int r = number(args, u"r");
    if (r <= 0) throw CreateError("A radius must be positive.");
    return std::unique_ptr<Part>(
        std::make_unique<Circle>(number(args, u"x"), number(args, u"y"), r));
  };
  const PartCreator::Make makeText = [](SceneFactory&,
                                        const xercesc::Attributes& args) {
    return std::unique_ptr<Part>(
        std::make_unique<Text>(number(args, u"x"), number(args, u"y")));
  };
  const PartCreator::Make makeNote = [](SceneFactory&,
                                        const xercesc::Attributes&) {
    return std::unique_ptr<Part>(std::make_unique<Note>());
  };
  const PartCreator::Make makeInclude = [](SceneFactory& factory,
                                           const xercesc::Attributes& args) {
    return factory.include(text(args, u"href"));
  };
  const std::pair<const XMLCh*, PartCreator::Make> creators[] = {
      {u"{urn:example:scene}Scene", makeScene},
      {u"{urn:example:scene}Group", makeGroup},
      {u"{urn:example:scene}Rect", makeRect},
      {u"{urn:example:scene}Circle", makeCircle},
      {u"{urn:example:scene}Text", makeText},
      {u"{urn:example:scene}Include", makeInclude},
      {u"{urn:example:meta}Note", makeNote},
  };
  for (const auto& [key, make] : creators) {
    addCreator(std::make_unique<PartCreator>(*this, key, make));
  }
}

// What went wrong, told apart by the kind of the error, not its message.
const char* kindOf(const CreateError& error) {
  switch (error.kind()) {
    case CreateError::Kind::kKeyNotFound:
      return "unknown element";
    case CreateError::Kind::kParseError:
      return "parse error";
    case CreateError::Kind::kCreator:
      return "invalid scene";
    case CreateError::Kind::kNestingTooDeep:
      return "too deep";
    case CreateError::Kind::kEntityDeclaration:
    case CreateError::Kind::kExternalDtd:
      return "refused";
    default:
      return "error";
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  int status = 0;
  xercesc::XMLPlatformUtils::Initialize();
  {
    SceneFactory factory;
    for (int i = 1; i < argc; ++i) {
      factory.failedIn.clear();
      try {
        std::unique_ptr<Part> scene = factory.load(argv[i]);
        std::cout << argv[i] << ":\n";
        scene->print(std::cout, 1);
      } catch (const CreateError& error) {
        const fs::path& file =
            factory.failedIn.empty() ? fs::path(argv[i]) : factory.failedIn;
        std::cout << file.string() << ":" << error.line() << ":"
                  << error.column() << ": " << kindOf(error) << ": "
                  << error.what() << "\n";
        status = 1;
      }
    }
  }
  xercesc::XMLPlatformUtils::Terminate();
  return status;
}
