// The scene vocabulary: the parts of a scene (groups, shapes, text, notes
// and lights) and `SceneFactory`, which declares every element it builds
// them from, for its checks and for the schemas and reference page written
// from it. Elements are matched by namespace, attributes are read into the
// parts' members, element text becomes labels and notes, an Include element
// builds another file of the scene's folder in place, and a Light shines on
// the group whose id it names.
#ifndef XMLFACTORY_EXAMPLES_SCENE_SCENE_H_
#define XMLFACTORY_EXAMPLES_SCENE_SCENE_H_

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/xmlfactory.h>

namespace scene {

using xmlfactory::CreateError;
using xmlfactory::Element;
using xmlfactory::ElementDeclaration;

// The keys of the scene's elements.
inline constexpr std::u16string_view kScene = u"{urn:example:scene}Scene";
inline constexpr std::u16string_view kGroup = u"{urn:example:scene}Group";
inline constexpr std::u16string_view kLight = u"{urn:example:scene}Light";
inline constexpr std::u16string_view kRect = u"{urn:example:scene}Rect";
inline constexpr std::u16string_view kCircle = u"{urn:example:scene}Circle";
inline constexpr std::u16string_view kText = u"{urn:example:scene}Text";
inline constexpr std::u16string_view kInclude = u"{urn:example:scene}Include";
inline constexpr std::u16string_view kNote = u"{urn:example:meta}Note";

// The product family: a part of a scene, which knows where it was written.
class Part {
 public:
  explicit Part(const Element& element) : place(element.place()) {}
  virtual ~Part() = default;
  virtual void print(std::ostream& out, std::size_t depth) const = 0;
  // Takes a run of the element's text; only parts declared with text get
  // any.
  virtual void addText(std::u16string_view) {}
  // Throws when the part, its element ended, is not complete.
  virtual void check() const {}

  const xmlfactory::Place place;
};

inline std::string indent(std::size_t depth) {
  return std::string(2 * depth, ' ');
}

// A note in the meta namespace, attached to any container.
class Note : public Part {
 public:
  using Part::Part;
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << "Note: " << xmlfactory::narrow(text) << "\n";
  }
  void addText(std::u16string_view run) override { text += run; }

 private:
  std::u16string text;
};

class Group : public Part {
 public:
  explicit Group(const Element& element) : Group(element, "Group") {}
  void add(std::unique_ptr<Part> part) { parts.push_back(std::move(part)); }
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << kind << " \"" << name << "\"\n";
    for (const auto& part : parts) part->print(out, depth + 1);
  }

  const char* const kind;
  std::string name;

 protected:
  Group(const Element& element, const char* groupKind)
      : Part(element), kind(groupKind) {}

 private:
  std::vector<std::unique_ptr<Part>> parts;
};

// The root group, named by its title.
class Scene : public Group {
 public:
  explicit Scene(const Element& element) : Group(element, "Scene") {}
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
  using Part::Part;
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << "Rect (" << x << ", " << y << ") " << w << "x" << h
        << "\n";
  }

  int x = 0, y = 0;
  unsigned w = 0, h = 0;
};

class Circle : public Part {
 public:
  using Part::Part;
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << "Circle (" << x << ", " << y << ") r=" << r << "\n";
  }
  void check() const override {
    if (r <= 0) throw CreateError("A radius must be positive.");
  }

  int x = 0, y = 0, r = 0;
};

class Text : public Part {
 public:
  using Part::Part;
  void print(std::ostream& out, std::size_t depth) const override {
    out << indent(depth) << "Text (" << x << ", " << y
        << "): " << xmlfactory::narrow(text) << "\n";
  }
  void addText(std::u16string_view run) override { text += run; }
  // Known only once the element has ended.
  void check() const override {
    if (text.empty()) throw CreateError("A text needs words.");
  }

  int x = 0, y = 0;

 private:
  std::u16string text;
};

// Declares the scene's elements, hands text to the part it belongs to,
// checks each part once its element has ended, and reports up to 20 errors
// of a scene at once; a scene holds at most 1000 elements, its includes'
// counted.
class SceneFactory : public xmlfactory::FactoryUsingXml<Part> {
 public:
  SceneFactory()
      : FactoryUsingXml(xmlfactory::FactoryOptions()
                            .withKeys(xmlfactory::ElementKey::kNamespace)
                            .withText(xmlfactory::TextRuns::kNonBlank)
                            .withMaxTextRun(std::size_t{1} << 20)
                            .withMaxErrors(20)
                            .withMaxElements(1000)
                            .withIds(xmlfactory::Ids::kIndex)) {
    const xmlfactory::KeyGroup parts{
        u"part",
        {std::u16string(kGroup), std::u16string(kLight), std::u16string(kRect),
         std::u16string(kCircle), std::u16string(kText),
         std::u16string(kInclude)},
        "Any part of a scene."};
    declare(ElementDeclaration<Scene>(kScene,
                                      "A scene, the root of a file: "
                                      "its parts in drawing order.")
                .optional(u"title", &Scene::name, u"", "The scene's title.")
                .optional<std::string>(u"id", u"", "Its id.")
                .children(parts)
                .children({kNote}));
    declare(
        ElementDeclaration<Group>(kGroup,
                                  "A named group of parts, "
                                  "which a light may shine on.")
            .optional(u"name", &Group::name, u"", "The group's name.")
            .optional<std::string>(u"id", u"", "The id a light names it by.")
            .children(parts)
            .children({kNote}));
    declare(ElementDeclaration<>(
                kLight,
                "A light at a point, shining on a group: one before it, "
                "after it, or in a file included after it.")
                .required<int>(u"x", "Its x.")
                .required<int>(u"y", "Its y.")
                .required<std::u16string>(u"target",
                                          "The id of the group it shines on."),
            [](const xmlfactory::ElementOf<Part>& element) {
              auto made = std::make_unique<Light>(element);
              element.refer<Group>(element.get<std::u16string>(u"target"),
                                   [light = made.get()](Group& group) {
                                     light->target = &group;
                                   });
              return made;
            });
    declare(ElementDeclaration<Rect>(
                kRect, "A rectangle, by its top left corner and its size.")
                .required(u"x", &Rect::x, "Its left edge.")
                .required(u"y", &Rect::y, "Its top edge.")
                .required(u"w", &Rect::w, "Its width.")
                .required(u"h", &Rect::h, "Its height.")
                .optional<std::string>(u"id", u"", "Its id."));
    declare(ElementDeclaration<Circle>(kCircle,
                                       "A circle, by its centre and radius.")
                .required(u"x", &Circle::x, "Its centre's x.")
                .required(u"y", &Circle::y, "Its centre's y.")
                .required(u"r", &Circle::r, "Its radius, above 0.")
                .optional<std::string>(u"id", u"", "Its id."));
    declare(ElementDeclaration<Text>(
                kText,
                "Words written at a point: the element's text, "
                "which must not be empty.")
                .required(u"x", &Text::x, "Its x.")
                .required(u"y", &Text::y, "Its y.")
                .optional<std::string>(u"id", u"", "Its id.")
                .text());
    declare(ElementDeclaration<Note>(kNote,
                                     "A note on the scene, not drawn: "
                                     "the element's text.")
                .text());
    declare(
        ElementDeclaration<>(
            kInclude, "Builds another file of the scene's folder in its place.")
            .required<std::u16string>(
                u"href",
                "The file, relative to this one, within the scene's "
                "folder."),
        [](const xmlfactory::ElementOf<Part>& element) {
          return element.include(element.get<std::u16string>(u"href"));
        });
  }

 protected:
  // Only a scene or a group is declared to take children, so the factory
  // hands none to another part.
  void addChild(Part* parent, std::unique_ptr<Part> child) override {
    static_cast<Group*>(parent)->add(std::move(child));
  }

  void addText(Part* part, std::u16string_view run) override {
    part->addText(run);
  }

  // Its errors are placed at the part's element.
  void finish(Part* part) override { part->check(); }
};

}  // namespace scene

#endif  // XMLFACTORY_EXAMPLES_SCENE_SCENE_H_
