#include "widgets/widget.h"

#include <algorithm>
#include <string>

void Widget::add(std::unique_ptr<Widget> /*child*/) {}

void Widget::indent(std::ostream& out, int depth) {
  // A field width pads only the first insertion; the other tabs go out in
  // blocks, the same bytes as one at a time, but fast at great depths.
  static const std::string tabs(64, '\t');
  if (depth > 0 && out.width() != 0) {
    out << '\t';
    --depth;
  }
  for (; depth > 0; depth -= static_cast<int>(tabs.size())) {
    out.write(tabs.data(), std::min<std::streamsize>(depth, tabs.size()));
  }
}

std::basic_string<XMLCh> Widget::attribute(const xercesc::Attributes& args,
                                           const XMLCh* qName) {
  const XMLCh* value = args.getValue(qName);
  return value ? std::basic_string<XMLCh>(value) : std::basic_string<XMLCh>();
}
