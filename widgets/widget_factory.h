#ifndef WIDGETS_WIDGET_FACTORY_H_
#define WIDGETS_WIDGET_FACTORY_H_

#include <memory>

#include <xmlfactory/creator_using_xml.h>
#include <xmlfactory/factory_using_xml.h>

#include "widgets/widget.h"

/// Builds widget trees from XML: each child goes to its parent's `add`.
class WidgetFactory
    : public xmlfactory::FactoryUsingXml<Widget,
                                         xmlfactory::CreatorUsingXml<Widget>> {
 public:
  /// Makes a factory with `options`; the program's reads no text.
  explicit WidgetFactory(
      const xmlfactory::FactoryOptions& options = xmlfactory::FactoryOptions())
      : FactoryUsingXml(options) {}
  ~WidgetFactory() override = default;

 protected:
  /// Hands `child` to `parent`, which adopts or destroys it.
  void addChild(Widget* parent, std::unique_ptr<Widget> child) override {
    parent->add(std::move(child));
  }
};

#endif  // WIDGETS_WIDGET_FACTORY_H_
