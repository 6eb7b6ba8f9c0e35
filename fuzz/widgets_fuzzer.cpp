// Builds each input with one of two factories, chosen by its first byte:
// - 0x01: a factory with every feature on (text, namespace keys, builds
//   nested from a creator and from the text hook, includes of the files of
//   a scratch folder, ids and references, typed and declared attributes,
//   declared elements beside undeclared ones, a fallback for unknown
//   elements, up to 8 errors collected, an element budget) builds the rest;
// - anything else: the program's widget factory builds and prints the whole
//   input, as the program does, from a document held in memory.
#include <stdlib.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xmlfactory/xmlfactory.h>

#include "widgets/text_label.h"
#include "widgets/widget_factory.h"
#include "widgets/window.h"

namespace {

// A product with text and children.
struct Item {
  explicit Item(std::u16string itemKey) : key(std::move(itemKey)) {}
  virtual ~Item() = default;
  std::u16string key;
  std::u16string text;
  std::vector<std::unique_ptr<Item>> children;
};

// The ASCII of `text`, other characters as '?': a document of its own.
std::string bytesOf(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) bytes += c < 0x80 ? static_cast<char>(c) : '?';
  return bytes;
}

// An item of another type, for references that ask for it.
struct Special : Item {
  using Item::Item;
};

// The products of declared elements, their attributes bound to members.
enum class Side { kLeft, kRight, kCenter };

struct Box : Item {
  Box() : Item(u"Box") {}
  unsigned w = 0;
  double h = 0;
  bool on = false;
  Side side = Side::kLeft;
  std::string label;
  xmlfactory::Finite<double> at;
};

// Made from its element, with its radius through a setter.
struct Dot : Item {
  explicit Dot(const xmlfactory::Element& element)
      : Item(u"Dot"), line(element.line()) {}
  void setR(int radius) {
    text.assign(static_cast<std::size_t>(radius & 3), u'r');
  }
  std::uint64_t line;
};

struct Label : Item {
  Label() : Item(u"Label") {}
  int size = 0;
};

class ItemFactory;

// Makes an Item, or, for an Include element, the tree of the document in
// its "doc" attribute.
class ItemCreator : public xmlfactory::CreatorUsingXml<Item> {
 public:
  ItemCreator(ItemFactory& factory, const XMLCh* key)
      : factory(factory), key(key) {}
  const XMLCh* getKey() const override { return key; }
  std::unique_ptr<Item> create(const xercesc::Attributes& args) const override;

 private:
  ItemFactory& factory;
  const XMLCh* key;
};

// Keys by namespace and collects text. The text of an Inline element is
// built as a document, and its root adopted. A Typed element reads typed
// attributes; an unknown element whose name starts with F gets an item, any
// other is passed over. A File element includes the file its href names; a
// Ref element refers to the item of the id in its "to" attribute, a
// SpecialRef to a Special one, which a Special element makes. Box, Dot,
// Label and Note are declared: Box binds attributes of six types and takes
// the "mark" group, Group and Text, but no text; Dot takes nothing; Label
// takes text alone; Note, made by a creator of its own, takes any child and
// text. Labels stays undeclared, one edit from Label. Errors of
// content are collected, up to 8; the text "!" and a child named Fail are
// refused. A build reads at most 5,000 elements. A DOCTYPE may name an
// external DTD, which is never read, and declare internal entities, which
// expand under small limits.
class ItemFactory
    : public xmlfactory::FactoryUsingXml<Item,
                                         xmlfactory::CreatorUsingXml<Item>> {
 public:
  ItemFactory()
      : FactoryUsingXml(xmlfactory::FactoryOptions()
                            .withKeys(xmlfactory::ElementKey::kNamespace)
                            .withText(xmlfactory::TextRuns::kAll)
                            .withUnknown(xmlfactory::UnknownElements::kFallback)
                            .withMaxErrors(8)
                            .withMaxElements(5000)
                            .withIds(xmlfactory::Ids::kIndex)
                            // Entities held to limits small enough that the
                            // fuzzer meets them.
                            .withExternalDtd(xmlfactory::ExternalDtd::kIgnore)
                            .withEntities(xmlfactory::Entities::kExpand)
                            .withMaxEntityBytes(std::uint64_t{1} << 20)
                            .withEntityRatioThreshold(std::uint64_t{1} << 16)
                            .withMaxEntityRatio(50)) {
    for (const XMLCh* key : {u"Group", u"{urn:fuzz}Group", u"{urn:fuzz}Text",
                             u"Include", u"Inline"}) {
      addCreator(std::make_unique<ItemCreator>(*this, key));
    }
    addCreator(u"Typed",
               [](const xmlfactory::Element& element) {
                 auto item = std::make_unique<Item>(u"Typed");
                 item->text = element.get<std::u16string>(u"s", u"");
                 const auto n = element.get<int>(u"n");
                 const auto d = element.get(u"d", 0.0);
                 const auto b = element.get(u"b", false);
                 item->text.append(
                     static_cast<std::size_t>(n & 7) + b + (d > 0), u'x');
                 return item;
               },
               {u"n", u"d", u"b", u"s"});
    addCreator(u"File", [this](const xmlfactory::Element& element) {
      auto item = std::make_unique<Item>(u"File");
      item->children.push_back(
          include(element.get<std::u16string>(u"href")).release());
      return item;
    });
    addCreator(u"Special", [](const xmlfactory::Element&) {
      return std::make_unique<Special>(u"Special");
    });
    addCreator(u"Ref", [this](const xmlfactory::Element& element) {
      return reference<Item>(element);
    });
    addCreator(u"SpecialRef", [this](const xmlfactory::Element& element) {
      return reference<Special>(element);
    });
    declareShapes();
    setFallback([](const xmlfactory::Element& element) {
      std::unique_ptr<Item> item;
      const std::u16string_view name = element.localName();
      if (!name.empty() && name[0] == u'F') {
        item = std::make_unique<Item>(std::u16string(name));
        item->text.assign(element.depth() % 3 + element.place().line % 2, u'd');
      }
      return item;
    });
  }

  void addChild(Item* parent, std::unique_ptr<Item> child) override {
    if (child->key == u"Fail") throw xmlfactory::CreateError("Bad child.");
    parent->children.push_back(std::move(child));
  }

  void addText(Item* item, std::u16string_view text) override {
    if (text == u"!") throw xmlfactory::CreateError("Refused text.");
    item->text.append(text);
    if (item->key == u"Inline") {
      item->children.push_back(createFromString(bytesOf(text), "inline"));
    }
  }

 private:
  // Declares Box, Dot, Label and Note, and the undeclared Labels.
  void declareShapes() {
    using xmlfactory::ElementDeclaration;
    const xmlfactory::KeyGroup marks{
        u"mark", {u"Dot", u"Label", u"Box"}, "A mark."};
    declare(ElementDeclaration<Box>(u"Box", "A box.")
                .required(u"w", &Box::w, "Its width.")
                .optional(u"h", &Box::h, u"1.5")
                .optional(u"on", &Box::on, u"true")
                .optional(u"side", &Box::side,
                          {{u"left", Side::kLeft},
                           {u"right", Side::kRight},
                           {u"center", Side::kCenter}},
                          u"left")
                .optional(u"label", &Box::label, u"")
                .optional(u"at", &Box::at, u"0")
                .optional<std::u16string>(u"id", u"")
                .children(marks)
                .children({u"Group", u"{urn:fuzz}Text"}));
    declare(ElementDeclaration<Dot>(u"Dot", "A dot.")
                .required(u"r", &Dot::setR)
                .optional<std::u16string>(u"xml:id", u""));
    declare(ElementDeclaration<Label>(u"Label", "A label.")
                .optional(u"size", &Label::size, u"12")
                .text());
    declare(ElementDeclaration<>(u"{urn:fuzz}Note", "A note.")
                .required<int>(u"level")
                .optional<double>(u"{urn:fuzz}weight", u"-INF")
                .anyChild()
                .text(),
            [](const xmlfactory::Element& element) {
              auto item = std::make_unique<Item>(u"Note");
              item->text.assign(
                  static_cast<std::size_t>(element.get<int>(u"level") & 3),
                  u'n');
              return item;
            });
    addCreator(u"Labels", [](const xmlfactory::Element&) {
      return std::make_unique<Item>(u"Labels");
    });
  }

  // Makes an item that takes the key of the item it refers to, as a `T`.
  template <class T>
  std::unique_ptr<Item> reference(const xmlfactory::Element& element) {
    auto item = std::make_unique<Item>(u"Ref");
    refer<T>(element.get<std::u16string>(u"to"),
             [self = item.get()](T& target) { self->text += target.key; });
    return item;
  }
};

// Writes the files that File elements include into a scratch folder, the
// include root: two that include each other, one in a subfolder that
// includes one above it, and links that stay in the folder and leave it.
std::filesystem::path makeScratch() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  const std::filesystem::path root(pattern);
  std::filesystem::create_directory(root / "sub");
  const std::pair<const char*, const char*> files[] = {
      {"a.xml", "<Group id='a'><Ref to='b'/><File href='sub/b.xml'/></Group>"},
      {"sub/b.xml", "<Special id='b'><Ref to='a'/>text</Special>"},
      {"sub/up.xml", "<Group><File href='../a.xml'/></Group>"},
      {"loop.xml", "<Group><File href='loop2.xml'/></Group>"},
      {"loop2.xml", "<Group id='l'><File href='loop.xml'/></Group>"},
      {"fan.xml",
       "<Group><File href='sub/b.xml'/><File href='sub/b.xml'/></Group>"},
      {"bad.xml", "<Group><Unknown/></Group"},
  };
  for (const auto& [name, content] : files) {
    std::ofstream(root / name) << content;
  }
  std::filesystem::create_symlink("a.xml", root / "in.xml");
  std::filesystem::create_symlink("/etc/hostname", root / "out.xml");
  return root;
}

std::unique_ptr<Item> ItemCreator::create(
    const xercesc::Attributes& args) const {
  auto item = std::make_unique<Item>(key);
  if (item->key == u"Include") {
    if (const XMLCh* doc = args.getValue(u"doc")) {
      item->children.push_back(factory.createFromString(bytesOf(doc), "doc"));
    }
  }
  return item;
}

// Touches every item, so that a product left dangling shows.
std::size_t weigh(const Item& item) {
  std::size_t weight = item.key.size() + item.text.size();
  for (const auto& child : item.children) weight += weigh(*child);
  return weight;
}

WidgetFactory* widgets;
ItemFactory* items;

// Removes the scratch folder when the process ends normally.
struct Scratch {
  ~Scratch() {
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
  std::filesystem::path root;
} scratch;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::setlocale(LC_ALL, "Japanese") == nullptr) {
    std::setlocale(LC_ALL, "ja_JP.UTF-8");
  }
  xercesc::XMLPlatformUtils::Initialize();
  widgets = new WidgetFactory;
  widgets->addCreator(std::make_unique<TextLabel::Creator>());
  widgets->addCreator(std::make_unique<Window::Creator>());
  items = new ItemFactory;
  scratch.root = makeScratch();
  items->setIncludeRoot(scratch.root);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  try {
    if (size > 0 && data[0] == 0x01) {
      std::unique_ptr<Item> root = items->createFromString(
          {reinterpret_cast<const char*>(data + 1), size - 1}, "input");
      volatile std::size_t weight = weigh(*root);
      (void)weight;
    } else {
      xercesc::MemBufInputSource source(data, size, "widgets.xml");
      std::unique_ptr<Widget> root = widgets->create(source);
      std::ostringstream out;
      root->print(out, 0);
    }
  } catch (const xmlfactory::CreateError& error) {
    // Every error listed can be written out.
    for (const auto& each : error.errors()) {
      volatile std::size_t length = xmlfactory::formatError(each).size();
      (void)length;
    }
  }
  return 0;
}
