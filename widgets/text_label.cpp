/*
 * Builds a label from an element's two attributes, copied into strings the label owns, and prints
 * it as one line that std::endl flushes at once.
 */
#include "widgets/text_label.h"

#include <utility>

#include <xmlfactory/text/narrow_text.h>

namespace {
constexpr XMLCh kKey[] = u"TextLabel";
constexpr XMLCh kName[] = u"name";
constexpr XMLCh kText[] = u"text";
}  // namespace

const XMLCh* TextLabel::Creator::getKey() const { return kKey; }

std::unique_ptr<Widget> TextLabel::Creator::create(
    const xercesc::Attributes& args) const {
  // "name" is looked up before "text".
  std::basic_string<XMLCh> name = attribute(args, kName);
  // Separate statements fix the order; C++ leaves the evaluation order of function arguments
  // unspecified.
  std::basic_string<XMLCh> text = attribute(args, kText);
  return std::make_unique<TextLabel>(std::move(name), std::move(text));
}

void TextLabel::print(std::ostream& out, int depth) const {
  indent(out, depth);
  out << "TextLabel : name=" << xmlfactory::narrow(name)
      << ", text=" << xmlfactory::narrow(text) << std::endl;
}
