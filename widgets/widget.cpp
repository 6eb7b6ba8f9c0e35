#include "widgets/widget.h"

void Widget::add(std::unique_ptr<Widget> /*child*/) {}

void Widget::indent(std::ostream& out, int depth) {
  for (int level = 0; level < depth; ++level) out << '\t';
}

std::basic_string<XMLCh> Widget::attribute(const xercesc::Attributes& args,
                                           const XMLCh* qName) {
  const XMLCh* value = args.getValue(qName);
  return value ? std::basic_string<XMLCh>(value) : std::basic_string<XMLCh>();
}
