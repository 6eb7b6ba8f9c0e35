// Text of the document in the encoding of the process locale.
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <xmlfactory/text/narrow_text.h>
#include <xmlfactory/text/utf8.h>

namespace xmlfactory {

// Turns UTF-16 text into narrow bytes. NarrowText fills its own null-terminated buffer piece by
// piece, sized beforehand for MB_CUR_MAX bytes a unit plus the terminator. NarrowView appends to a
// string the caller owns, either as UTF-8 or through Conversion, and can flatten line breaks to
// spaces.
XMLFACTORY_INLINE NarrowText::NarrowText(const XMLCh* text)
    : bytes(std::char_traits<XMLCh>::length(text) * MB_CUR_MAX + 1) {
  std::size_t written = 0;
  char piece[detail::Conversion::kPieceBytes];
  // The loop relies on convertPiece moving text past the units it took.
  while (*text != 0) {
    const std::size_t length =
        detail::Conversion::convertPiece(text, piece, false);
    std::char_traits<char>::copy(bytes.data() + written, piece, length);
    written += length;
  }
  // Drops the unused part of the worst-case size; empty text leaves just the terminator.
  bytes.resize(written + 1);
  bytes[written] = '\0';
}

XMLFACTORY_INLINE NarrowText::NarrowText(const std::basic_string<XMLCh>& text)
    : NarrowText(text.c_str()) {}

XMLFACTORY_INLINE void NarrowView::appendUtf8To(std::string& bytes) const {
  // Stops at end_ or at the first zero unit, whichever comes first.
  const XMLCh* end = text_;
  while (end != end_ && *end != 0) ++end;
  // Bytes that were there before the call keep their line breaks.
  const std::size_t start = bytes.size();
  bytes +=
      toUtf8(std::u16string_view(text_, static_cast<std::size_t>(end - text_)));
  if (!oneLine_) return;
  for (std::size_t i = start; i < bytes.size(); ++i) {
    // A plain char may be signed, and then 0xC2 or 0xE2 would never compare equal.
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r' || c == '\n') {
      bytes[i] = ' ';
    } else if (c == 0xC2 && i + 1 < bytes.size() &&
               static_cast<unsigned char>(bytes[i + 1]) == 0x85) {
      bytes.replace(i, 2, " ");  // U+0085
    } else if (c == 0xE2 && i + 2 < bytes.size() &&
               static_cast<unsigned char>(bytes[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(bytes[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(bytes[i + 2]) == 0xA9)) {
      // Three bytes become one and i stays on the space, so the next round reads the byte after
      // the sequence.
      bytes.replace(i, 3, " ");  // U+2028, U+2029
    }
  }
}

XMLFACTORY_INLINE void NarrowView::appendTo(std::string& bytes) const {
  detail::Conversion::append(bytes, text_, oneLine_, end_);
}

}  // namespace xmlfactory
