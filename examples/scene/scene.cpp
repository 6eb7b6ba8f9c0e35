// Builds scenes of shapes and text from XML files and prints each, or every
// error of a broken one as "name:line:column: kind: message", followed by
// the includes that lead to its file. Elements are
// matched by namespace, attributes are read as typed values by creators that
// declare them, element text becomes labels and notes, an Include element
// builds another file of the scene's folder in place, and a Light shines on
// the group whose id it names.
// Usage: scene FILE...   (exit status 1 when a file fails)
#include <clocale>
#include <cstddef>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/xmlfactory.h>

namespace {

using xmlfactory::CreateError;
using xmlfactory::Element;
using xmlfactory::narrow;

class Part;
// The element of a part, as its creator receives it.
using PartElement = xmlfactory::ElementOf<Part>;

// The product family: a part of a scene, which knows where it was written.
class Part {
 public:
  explicit Part(const Element& element) : place(element.place()) {}
  virtual ~Part() = default;
  virtual void print(std::ostream& out, std::size_t depth) const = 0;
  // Takes the element's text; only text-bearing parts accept any.
  virtual void addText(std::u16string_view) {
    throw CreateError("No text allowed here.");
  }
  // Throws when the part, its element ended, is not complete.
  virtual void check() const {}

  const xmlfactory::Place place;
};

std::string indent(std::size_t depth) { return std::string(2 * depth, ' '); }

// A note in the meta namespace, attached to any container.
class Note : public Part {
 public:
  using Part::Part;
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << "Note: " << narrow(text) << "\n";
  }
  void addText(std::u16string_view run) override { text += run; }

 private:
  std::u16string text;
};

class Group : public Part {
 public:
  Group(const Element& element, const char* groupKind,
        std::u16string_view nameKey)
      : Part(element),
        kind(groupKind),
        name(element.get<std::string>(nameKey, "")) {}
  void add(std::unique_ptr<Part> part) { parts.push_back(std::move(part)); }
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << kind << " \"" << name << "\"\n";
    for (const auto& part : parts) part->print(out, depth + 1);
  }

  const char* kind;
  const std::string name;

 private:
  std::vector<std::unique_ptr<Part>> parts;
};

// A light that shines on a group of the scene, named by its id, which may
// come later in the scene or in a file it includes.
class Light : public Part {
 public:
  explicit Light(const Element& element)
      : Part(element), x(element.get<int>(u"x")), y(element.get<int>(u"y")) {}
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << "Light (" << x << ", " << y << ") on "
        << target->kind << " \"" << target->name << "\"\n";
  }

  const Group* target = nullptr;

 private:
  int x, y;
};

class Rect : public Part {
 public:
  explicit Rect(const Element& element)
      : Part(element),
        x(element.get<int>(u"x")),
        y(element.get<int>(u"y")),
        w(element.get<unsigned>(u"w")),
        h(element.get<unsigned>(u"h")) {}
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << "Rect (" << x << ", " << y << ") " << w << "x" << h
        << "\n";
  }

 private:
  int x, y;
  unsigned w, h;
};

class Circle : public Part {
 public:
  explicit Circle(const Element& element)
      : Part(element),
        x(element.get<int>(u"x")),
        y(element.get<int>(u"y")),
        r(element.get<int>(u"r")) {
    if (r <= 0) throw CreateError("A radius must be positive.");
  }
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << "Circle (" << x << ", " << y << ") r=" << r << "\n";
  }

 private:
  int x, y, r;
};

class Text : public Part {
 public:
  explicit Text(const Element& element)
      : Part(element), x(element.get<int>(u"x")), y(element.get<int>(u"y")) {}
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << "Text (" << x << ", " << y << "): " << narrow(text)
        << "\n";
  }
  void addText(std::u16string_view run) override { text += run; }
  // Known only once the element has ended.
  void check() const override {
    if (text.empty()) throw CreateError("A text needs words.");
  }

 private:
  int x, y;
  std::u16string text;
};

// Matches elements by namespace, hands text to the part it belongs to,
// checks each part once its element has ended, and reports up to 20 errors
// of a scene at once.
class SceneFactory : public xmlfactory::FactoryUsingXml<Part> {
 public:
  SceneFactory();

 protected:
  void addChild(Part* parent, std::unique_ptr<Part> child) override {
    auto* group = dynamic_cast<Group*>(parent);
    if (group == nullptr) {
      throw CreateError("Only a scene or group holds parts.");
    }
    group->add(std::move(child));
  }

  void addText(Part* part, std::u16string_view run) override {
    part->addText(run);
  }

  // Its errors are placed at the part's element.
  void finish(Part* part) override { part->check(); }
};

// Makes a light, and asks for the group it shines on.
std::unique_ptr<Part> light(const PartElement& element) {
  auto made = std::make_unique<Light>(element);
  element.refer<Group>(
      element.get<std::u16string>(u"target"),
      [light = made.get()](Group& group) { light->target = &group; });
  return made;
}

// A scene holds at most 20 errors and 1000 elements, its includes' counted.
SceneFactory::SceneFactory()
    : FactoryUsingXml(xmlfactory::FactoryOptions()
                          .withKeys(xmlfactory::ElementKey::kNamespace)
                          .withText(xmlfactory::TextRuns::kNonBlank)
                          .withMaxTextRun(std::size_t{1} << 20)
                          .withMaxErrors(20)
                          .withMaxElements(1000)
                          .withIds(xmlfactory::Ids::kIndex)) {
  addCreator(u"{urn:example:scene}Scene",
             [](const Element& e) {
               return std::make_unique<Group>(e, "Scene", u"title");
             },
             {u"title", u"id"});
  addCreator(u"{urn:example:scene}Group",
             [](const Element& e) {
               return std::make_unique<Group>(e, "Group", u"name");
             },
             {u"name", u"id"});
  addCreator(u"{urn:example:scene}Light", light, {u"x", u"y", u"target"});
  addCreator(u"{urn:example:scene}Rect",
             [](const Element& e) { return std::make_unique<Rect>(e); },
             {u"x", u"y", u"w", u"h", u"id"});
  addCreator(u"{urn:example:scene}Circle",
             [](const Element& e) { return std::make_unique<Circle>(e); },
             {u"x", u"y", u"r", u"id"});
  addCreator(u"{urn:example:scene}Text",
             [](const Element& e) { return std::make_unique<Text>(e); },
             {u"x", u"y", u"id"});
  addCreator(u"{urn:example:meta}Note",
             [](const Element& e) { return std::make_unique<Note>(e); }, {});
  addCreator(u"{urn:example:scene}Include",
             [](const PartElement& element) {
               return element.include(element.get<std::u16string>(u"href"));
             },
             {u"href"});
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  int status = 0;
  xercesc::XMLPlatformUtils::Initialize();
  {
    SceneFactory factory;
    for (int i = 1; i < argc; ++i) {
      try {
        std::unique_ptr<Part> scene = factory.create(argv[i]);
        std::cout << argv[i] << ":\n";
        scene->print(std::cout, 1);
      } catch (const CreateError& error) {
        for (const CreateError& each : error.errors()) {
          std::cout << xmlfactory::formatError(each) << "\n";
          // Innermost include first, as compilers write them.
          const auto& chain = each.includedFrom();
          for (auto place = chain.rbegin(); place != chain.rend(); ++place) {
            std::cout << "  included from " << place->document << ":"
                      << place->line << ":" << place->column << "\n";
          }
        }
        status = 1;
      }
    }
  }
  xercesc::XMLPlatformUtils::Terminate();
  return status;
}
