#include "widgets/widget.h"

#include <algorithm>
#include <string>

void Widget::add(std::unique_ptr<Widget> /*child*/) {}

void Widget::indent(std::ostream& out, int depth) {
  // A field width pads only the first insertion; the other tabs go out in
  // blocks, the same bytes as one at a time, but fast at great depths.
  // A constant array: it has no destructor to run at exit.
  static constexpr char tabs[] =
      "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
      "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
  constexpr int kTabs = sizeof tabs - 1;
  if (depth > 0 && out.width() != 0) {
    out << '\t';
    --depth;
  }
  for (; depth > 0; depth -= kTabs) out.write(tabs, std::min(depth, kTabs));
}

std::basic_string<XMLCh> Widget::attribute(const xercesc::Attributes& args,
                                           const XMLCh* qName) {
  const XMLCh* value = args.getValue(qName);
  return value ? std::basic_string<XMLCh>(value) : std::basic_string<XMLCh>();
}
