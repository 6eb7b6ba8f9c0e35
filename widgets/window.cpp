/*
 * Prints a tree depth-first: a window writes its own line with the count of its direct children,
 * then each child in the order added.
 */
#include "widgets/window.h"

#include <utility>

#include <xmlfactory/text/narrow_text.h>

namespace {
constexpr XMLCh kKey[] = u"Window";
constexpr XMLCh kName[] = u"name";
}  // namespace

const XMLCh* Window::Creator::getKey() const { return kKey; }

std::unique_ptr<Widget> Window::Creator::create(
    const xercesc::Attributes& args) const {
  return std::make_unique<Window>(attribute(args, kName));
}

Window::~Window() {
  // The loop fixes the front-to-back order, which the destructor of std::vector does not
  // guarantee.
  for (auto& child : children) child.reset();
}

void Window::add(std::unique_ptr<Widget> child) {
  children.push_back(std::move(child));
}

void Window::print(std::ostream& out, int depth) const {
  indent(out, depth);
  out << "Window : name=" << xmlfactory::narrow(name)
      << ", numChildren=" << children.size() << std::endl;
  for (const auto& child : children) child->print(out, depth + 1);
}
