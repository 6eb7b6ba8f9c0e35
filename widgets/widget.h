#ifndef WIDGETS_WIDGET_H_
#define WIDGETS_WIDGET_H_

#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include <xercesc/sax2/Attributes.hpp>

/// A named user-interface widget, printable as one line of a tree listing.
class Widget {
 public:
  /// Makes a widget named `name`.
  explicit Widget(std::basic_string<XMLCh> name) : name(std::move(name)) {}
  virtual ~Widget() = default;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  /// Adopts `child`; a widget that holds no children destroys it at once.
  virtual void add(std::unique_ptr<Widget> child);

  /// Writes this widget's lines to `out`, indented by `depth` tabs.
  virtual void print(std::ostream& out, int depth) const = 0;

 protected:
  /// Writes `depth` tabs; none for a depth of 0 or less.
  static void indent(std::ostream& out, int depth);

  /// Returns the value of the attribute `qName`, empty when it is absent.
  static std::basic_string<XMLCh> attribute(const xercesc::Attributes& args,
                                            const XMLCh* qName);

  const std::basic_string<XMLCh> name;
};

#endif  // WIDGETS_WIDGET_H_
