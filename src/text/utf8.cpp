// UTF-16 text in UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

#include <xmlfactory/text/utf8.h>

namespace xmlfactory {

// Encodes UTF-16 as UTF-8, one code point a round. A surrogate pair is joined first and a lone
// surrogate becomes U+FFFD, so malformed input still gives valid output; the value then decides
// between one and four bytes.
XMLFACTORY_INLINE std::string toUtf8(std::u16string_view text) {
  std::string bytes;
  // A lower bound: no unit takes less than one byte.
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDFFF) {
      const bool paired = c <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
      if (paired) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The increment consumes the low half,
        // which would otherwise be read again as a lone surrogate.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
      } else {
        c = 0xFFFD;
      }
    }
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      // U+00E9 gives C3 A9.
      bytes += static_cast<char>(0xC0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xE0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (c >> 18));
      bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

}  // namespace xmlfactory
