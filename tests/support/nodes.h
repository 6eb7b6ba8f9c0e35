#ifndef TESTS_SUPPORT_NODES_H_
#define TESTS_SUPPORT_NODES_H_

#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <xmlfactory/creator_using_xml.h>
#include <xmlfactory/factory_using_xml.h>

// A product family of the tests' own, counting every construction and
// destruction so that a test can see each product deleted exactly once.
class Node {
 public:
  // Counted only once registered, so that a node whose registration runs out
  // of memory counts as never made.
  explicit Node(std::u16string name) : name(std::move(name)), id(created + 1) {
    live().insert(id);
    created = id;
  }
  virtual ~Node() {
    if (live().erase(id) == 0) ++deletedTwice;
    if (std::uncaught_exceptions() > 0) ++destroyedUnwinding;
    ++destroyed;
  }
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  static void resetCounters() {
    created = destroyed = deletedTwice = destroyedUnwinding = 0;
    live().clear();
  }
  static int alive() { return created - destroyed; }

  std::u16string name;
  std::vector<std::unique_ptr<Node>> children;

  static inline int created = 0;
  static inline int destroyed = 0;
  static inline int deletedTwice = 0;
  // Destroyed while an exception was on its way out.
  static inline int destroyedUnwinding = 0;

 private:
  static std::set<int>& live() {
    static std::set<int> ids;
    return ids;
  }
  int id;
};

// Makes a Node named by the element's "name" attribute, or by its key.
class NodeCreator : public xmlfactory::CreatorUsingXml<Node> {
 public:
  explicit NodeCreator(const XMLCh* key) : key(key) {}
  const XMLCh* getKey() const override { return key; }
  std::unique_ptr<Node> create(const xercesc::Attributes& args) const override {
    const XMLCh* name = args.getValue(u"name");
    return std::make_unique<Node>(name ? name : key);
  }

 private:
  const XMLCh* key;
};

// Makes no product: runs `fail`, which throws, or returns an empty pointer
// when `fail` returns.
class FailingCreator : public xmlfactory::CreatorUsingXml<Node> {
 public:
  FailingCreator(const XMLCh* key, void (*fail)()) : key(key), fail(fail) {}
  const XMLCh* getKey() const override { return key; }
  std::unique_ptr<Node> create(const xercesc::Attributes&) const override {
    fail();
    return nullptr;
  }

 private:
  const XMLCh* key;
  void (*fail)();
};

// Appends each child to its parent and records the calls. A child named
// "explode" makes addChild throw a std::logic_error, and one named "refuse" a
// CreateError, before it adopts the child.
class NodeFactory
    : public xmlfactory::FactoryUsingXml<Node,
                                         xmlfactory::CreatorUsingXml<Node>> {
 public:
  explicit NodeFactory(
      const xmlfactory::FactoryOptions& options = xmlfactory::FactoryOptions())
      : FactoryUsingXml(options) {
    addCreator(std::make_unique<NodeCreator>(u"Node"));
    addCreator(std::make_unique<NodeCreator>(u"p:Node"));
    // Creators that fail in each way a creator can.
    addCreator(std::make_unique<FailingCreator>(
        u"Boom", [] { throw std::runtime_error("creator failed"); }));
    addCreator(std::make_unique<FailingCreator>(u"Null", [] {}));
    addCreator(std::make_unique<FailingCreator>(
        u"Refuse", [] { throw xmlfactory::CreateError("Refused."); }));
    addCreator(std::make_unique<FailingCreator>(
        u"Placed", [] { throw xmlfactory::CreateError("Placed.", 7, 3); }));
    addCreator(std::make_unique<FailingCreator>(
        u"Exhausted", [] { throw std::bad_alloc(); }));
  }

  void addChild(Node* parent, std::unique_ptr<Node> child) override {
    calls.emplace_back(parent->name, child->name);
    if (child->name == u"explode") throw std::logic_error("addChild failed");
    if (child->name == u"refuse")
      throw xmlfactory::CreateError("Child refused.");
    parent->children.push_back(std::move(child));
  }

  std::vector<std::pair<std::u16string, std::u16string>> calls;
};

// An <Include href="..."/> element becomes a product named "I" that holds
// the root of the document the factory includes; an <Open href="..."/>
// element, one named "O" that holds the root of the file beside its
// document, which it builds with `create`, unchecked.
class IncludeFactory : public NodeFactory {
 public:
  explicit IncludeFactory(
      const xmlfactory::FactoryOptions& options = xmlfactory::FactoryOptions())
      : NodeFactory(options) {
    addCreator(u"Include", [this](const xmlfactory::Element& element) {
      auto node = std::make_unique<Node>(u"I");
      node->children.push_back(
          include(element.get<std::u16string>(u"href")).release());
      return node;
    });
    addCreator(u"Open", [this](const xmlfactory::Element& element) {
      auto node = std::make_unique<Node>(u"O");
      node->children.push_back(
          create(std::filesystem::path(element.document()).parent_path() /
                 element.get<std::string>(u"href")));
      return node;
    });
  }
};

// Registers <Ref to="ID"/> with `factory`, whose options ask for ids: a
// node "ref" that takes "->NAME" from the node with that id once the
// document is read.
inline void addRefCreator(NodeFactory& factory) {
  factory.addCreator(u"Ref", [&factory](const xmlfactory::Element& element) {
    auto node = std::make_unique<Node>(u"ref");
    factory.refer<Node>(element.get<std::u16string>(u"to"),
                        [self = node.get()](Node& target) {
                          self->name += u"->" + target.name;
                        });
    return node;
  });
}

// The tree under `node` as "name(child,child)", names in ASCII.
inline std::string shapeOf(const Node& node) {
  std::string shape(node.name.begin(), node.name.end());
  if (node.children.empty()) return shape;
  shape += '(';
  for (const auto& child : node.children) {
    if (shape.back() != '(') shape += ',';
    shape += shapeOf(*child);
  }
  return shape + ')';
}

#endif  // TESTS_SUPPORT_NODES_H_
