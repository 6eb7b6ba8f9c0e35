#ifndef WIDGETS_TEXT_LABEL_H_
#define WIDGETS_TEXT_LABEL_H_

#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include <xmlfactory/creator_using_xml.h>

#include "widgets/widget.h"

/// A widget that shows a text and holds no children.
class TextLabel : public Widget {
 public:
  /// Makes a `TextLabel` from the "name" and "text" attributes of a
  /// "TextLabel" element.
  class Creator : public xmlfactory::CreatorUsingXml<Widget> {
   public:
    ~Creator() override = default;
    /// Returns "TextLabel", the same pointer on every call.
    const XMLCh* getKey() const override;
    /// Returns a new label from the "name" and "text" attributes.
    std::unique_ptr<Widget> create(
        const xercesc::Attributes& args) const override;
  };

  /// Makes a label named `name` that shows `text`.
  TextLabel(std::basic_string<XMLCh> name, std::basic_string<XMLCh> text)
      : Widget(std::move(name)), text(std::move(text)) {}

  ~TextLabel() override = default;

  /// Writes this label's line.
  void print(std::ostream& out, int depth) const override;

 private:
  const std::basic_string<XMLCh> text;
};

#endif  // WIDGETS_TEXT_LABEL_H_
