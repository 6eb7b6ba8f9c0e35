#include "widgets/text_label.h"

#include "text/narrow_text.h"

namespace {
constexpr XMLCh kKey[] = u"TextLabel";
constexpr XMLCh kName[] = u"name";
constexpr XMLCh kText[] = u"text";
}  // namespace

const XMLCh* TextLabel::Creator::getKey() const { return kKey; }

std::unique_ptr<Widget> TextLabel::Creator::create(
    const xercesc::Attributes& args) const {
  return std::make_unique<TextLabel>(attribute(args, kName),
                                     attribute(args, kText));
}

void TextLabel::print(std::ostream& out, int depth) const {
  indent(out, depth);
  out << "TextLabel : name=" << name << ", text=" << text << std::endl;
}
