// A project plan read with xmlfactory: four kinds of element, a factory that
// joins each child to its parent, one whole number read, one element
// declared. It is the shape of a user's first file of their own, written
// from the README and the guide; bench/compile_cost.sh compiles it beside
// handler.cpp, which builds the same tree with a SAX2 handler written by
// hand. Prints the tree, one item a line, indented by two spaces a level.
// Usage: realistic FILE
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <xmlfactory/xmlfactory.h>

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

class PlanFactory : public xmlfactory::FactoryUsingXml<Item> {
 public:
  PlanFactory() {
    addCreator(u"Plan", [](const xmlfactory::Element&) {
      return std::make_unique<Plan>();
    });
    addCreator(u"Milestone", [](const xmlfactory::Element& element) {
      auto milestone = std::make_unique<Milestone>();
      milestone->week = element.get<int>(u"week");
      return milestone;
    });
    declare(xmlfactory::ElementDeclaration<Task>(u"Task", "A piece of work.")
                .required(u"title", &Task::title, "What is to be done.")
                .children({u"Done"}));
    addCreator(u"Done", [](const xmlfactory::Element&) {
      return std::make_unique<Done>();
    });
  }

 protected:
  void addChild(Item* parent, std::unique_ptr<Item> child) override {
    parent->children.push_back(std::move(child));
  }
};

void print(std::ostream& out, const Item& item, int depth) {
  out << std::string(2 * depth, ' ');
  item.print(out);
  out << '\n';
  for (const auto& child : item.children) print(out, *child, depth + 1);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: realistic FILE\n";
    return 2;
  }
  xercesc::XMLPlatformUtils::Initialize();
  int status = 0;
  {
    PlanFactory factory;
    try {
      print(std::cout, *factory.create(argv[1]), 0);
    } catch (const xmlfactory::CreateError& error) {
      std::cerr << xmlfactory::formatError(error) << '\n';
      status = 1;
    }
  }
  xercesc::XMLPlatformUtils::Terminate();
  return status;
}
