// Builds menus of items and separators from documents held in memory, and
// prints each menu, or its error with the line and column where it arose.
#include <cstddef>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/creator_using_xml.h>
#include <xmlfactory/factory_using_xml.h>
#include <xmlfactory/text/narrow_text.h>

namespace {

using xmlfactory::CreateError;
using xmlfactory::CreatorUsingXml;
using xmlfactory::narrow;

// The product family: an entry of a menu.
class Entry {
 public:
  // Menus hold their entries as `std::unique_ptr<Entry>`, so deleting a derived entry through the
  // base needs this destructor to be virtual.
  virtual ~Entry() = default;
  // `depth` is the nesting level, 0 for the root; each level indents by two spaces.
  virtual void print(std::ostream& out, std::size_t depth) const = 0;
};

class Separator : public Entry {
 public:
  void print(std::ostream& out, std::size_t depth) const override {
    out << std::string(2 * depth, ' ') << "----\n";
  }
};

class Item : public Entry {
 public:
  Item(std::u16string itemLabel, std::u16string itemShortcut)
      : label(std::move(itemLabel)), shortcut(std::move(itemShortcut)) {}
  void print(std::ostream& out, std::size_t depth) const override {
    out << std::string(2 * depth, ' ') << narrow(label);
    // An absent shortcut arrives as an empty string, so "Quit" prints bare while "Open" prints as
    // "Open [Ctrl+O]".
    if (!shortcut.empty()) out << " [" << narrow(shortcut) << "]";
    out << "\n";
  }

 private:
  std::u16string label, shortcut;
};

class Menu : public Entry {
 public:
  explicit Menu(std::u16string menuTitle) : title(std::move(menuTitle)) {}
  // Takes ownership of `entry`; the order of the calls is the order of printing.
  void add(std::unique_ptr<Entry> entry) {
    entries.push_back(std::move(entry));
  }
  void print(std::ostream& out, std::size_t depth) const override {
    out << std::string(2 * depth, ' ') << narrow(title) << ":\n";
    // Each nested menu recurses one level deeper: "File" prints at depth 0, "Recent" at 1 and
    // "notes.txt" at 2, after four spaces.
    for (const auto& entry : entries) entry->print(out, depth + 1);
  }

 private:
  std::u16string title;
  std::vector<std::unique_ptr<Entry>> entries;
};

// The value of the attribute `name`, empty when it is absent.
std::u16string attribute(const xercesc::Attributes& args, const XMLCh* name) {
  // `getValue` returns null for an absent attribute, and a string must not be built from null,
  // hence the test below. The result is a copy, so it doesn't depend on `args` afterwards.
  const XMLCh* value = args.getValue(name);
  return value ? value : u"";
}

// One creator per element name.
class MenuCreator : public CreatorUsingXml<Entry> {
 public:
  const XMLCh* getKey() const override { return u"Menu"; }
  std::unique_ptr<Entry> create(
      const xercesc::Attributes& args) const override {
    return std::make_unique<Menu>(attribute(args, u"title"));
  }
};

class ItemCreator : public CreatorUsingXml<Entry> {
 public:
  const XMLCh* getKey() const override { return u"Item"; }
  std::unique_ptr<Entry> create(
      const xercesc::Attributes& args) const override {
    std::u16string label = attribute(args, u"label");
    // An absent label and an empty one are refused alike, since `attribute` returns an empty
    // string for both.
    if (label.empty()) throw CreateError("An item needs a label.");
    return std::make_unique<Item>(std::move(label), attribute(args, u"key"));
  }
};

class SeparatorCreator : public CreatorUsingXml<Entry> {
 public:
  const XMLCh* getKey() const override { return u"Separator"; }
  std::unique_ptr<Entry> create(const xercesc::Attributes&) const override {
    return std::make_unique<Separator>();
  }
};

// Only a menu holds entries.
class MenuFactory
    : public xmlfactory::FactoryUsingXml<Entry, CreatorUsingXml<Entry>> {
 public:
  MenuFactory() {
    addCreator(std::make_unique<MenuCreator>());
    addCreator(std::make_unique<ItemCreator>());
    addCreator(std::make_unique<SeparatorCreator>());
  }

 protected:
  void addChild(Entry* parent, std::unique_ptr<Entry> child) override {
    // The parent arrives as a plain `Entry`, so its type is tested at run time: the cast gives
    // null for an item or a separator. On the throw, `child` still owns the entry and deletes it.
    auto* menu = dynamic_cast<Menu*>(parent);
    if (menu == nullptr) throw CreateError("Only a menu holds entries.");
    menu->add(std::move(child));
  }
};

// The first document builds. The others each fail differently: an element with no creator, a child
// inside a separator, an item without a label, and an end tag that doesn't match the open `Item`.
const char* const kDocuments[] = {
    R"(<Menu title="File">
  <Item label="Open" key="Ctrl+O"/>
  <Item label="Save" key="Ctrl+S"/>
  <Separator/>
  <Menu title="Recent"><Item label="notes.txt"/></Menu>
  <Item label="Quit"/>
</Menu>)",
    R"(<Menu title="Edit">
  <Item label="Undo"/>
  <Button label="Redo"/>
</Menu>)",
    R"(<Menu title="View">
  <Separator><Item label="Zoom"/></Separator>
</Menu>)",
    R"(<Menu title="Help">
  <Item key="F1"/>
</Menu>)",
    R"(<Menu title="Tools">
  <Item label="Options">
</Menu>)",
};

}  // namespace

int main() {
  xercesc::XMLPlatformUtils::Initialize();
  {
    // The inner block destroys the factory before `Terminate`, after which no Xerces object may be
    // used.
    MenuFactory factory;
    for (const char* document : kDocuments) {
      // The source reads the literal's bytes in place, without the terminating null.
      xercesc::MemBufInputSource source(
          reinterpret_cast<const XMLByte*>(document), std::strlen(document),
          "menu");
      try {
        // The whole tree is built before printing starts, so a document that fails to build prints
        // only its error. The catch is inside the loop, so the next document is still tried.
        factory.create(source)->print(std::cout, 0);
      } catch (const CreateError& error) {
        std::cout << "error at line " << error.line() << ", column "
                  << error.column() << ": " << error.what() << "\n";
      }
    }
  }
  xercesc::XMLPlatformUtils::Terminate();
  return 0;
}
