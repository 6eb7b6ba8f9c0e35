#ifndef WIDGETS_WINDOW_H_
#define WIDGETS_WINDOW_H_

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <xmlfactory/creator_using_xml.h>

#include "widgets/widget.h"

/// A widget that owns an ordered list of child widgets.
class Window : public Widget {
 public:
  /// Makes a `Window` from the "name" attribute of a "Window" element.
  class Creator : public xmlfactory::CreatorUsingXml<Widget> {
   public:
    ~Creator() override = default;
    /// Returns "Window", the same pointer on every call.
    const XMLCh* getKey() const override;
    /// Returns a new window named by the "name" attribute.
    std::unique_ptr<Widget> create(
        const xercesc::Attributes& args) const override;
  };

  /// Makes a window named `name`, without children.
  explicit Window(std::basic_string<XMLCh> name) : Widget(std::move(name)) {}

  /// Deletes the children, first adopted first.
  ~Window() override;

  /// Appends `child` to the children.
  void add(std::unique_ptr<Widget> child) override;

  /// Writes this window's line, then its children's one level deeper.
  void print(std::ostream& out, int depth) const override;

 private:
  std::vector<std::unique_ptr<Widget>> children;
};

#endif  // WIDGETS_WINDOW_H_
