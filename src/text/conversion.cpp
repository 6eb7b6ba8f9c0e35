// UTF-16 text in the encoding of the process locale, converted in pieces.
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <string>

#include <xmlfactory/text/conversion.h>

namespace xmlfactory {
namespace detail {

// Converts UTF-16 to the multibyte encoding of the current locale, a bounded piece at a time.
// append calls convertPiece until the text ends; each call has widen fill a buffer of wide
// characters and moves text past what was read, which is what lets the loop end. The piece is
// converted whole if possible, otherwise by convertEach. Text ends at end or at a zero unit,
// whichever comes first.
XMLFACTORY_INLINE std::size_t Conversion::convertPiece(const char16_t*& text,
                                                       char* out, bool oneLine,
                                                       const char16_t* end) {
  wchar_t chunk[kPieceCharacters + 1];
  const std::size_t characters = widen(text, end, chunk, oneLine);
  std::size_t written = std::wcstombs(out, chunk, kPieceBytes);
  // One character that the locale lacks fails the whole piece, so it is converted again from the
  // start of out.
  if (written == static_cast<std::size_t>(-1)) {
    written = convertEach(chunk, characters, out);
  }
  out[written] = '\0';
  return written;
}

XMLFACTORY_INLINE void Conversion::append(std::string& out,
                                          const char16_t* text, bool oneLine,
                                          const char16_t* end) {
  char piece[kPieceBytes];
  while (text != end && *text != 0) {
    out.append(piece, convertPiece(text, piece, oneLine, end));
  }
}

XMLFACTORY_INLINE std::size_t Conversion::widen(const char16_t*& text,
                                                const char16_t* end,
                                                wchar_t* chunk, bool oneLine) {
  std::size_t characters = 0;
  for (; text != end && *text != 0 && characters < kPieceCharacters; ++text) {
    const char16_t unit = *text;
    // True for every unit outside the surrogates, D800 to DFFF.
    if ((unit & 0xF800) != 0xD800) {
      chunk[characters++] =
          oneLine && isLineBreak(unit) ? L' ' : static_cast<wchar_t>(unit);
    } else if (unit <= 0xDBFF && text + 1 != end &&
               (text[1] & 0xFC00) == 0xDC00) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. Both units are consumed together, so
      // no pair is split between pieces.
      chunk[characters++] = static_cast<wchar_t>(
          0x10000 + ((unit - 0xD800) << 10) + (text[1] - 0xDC00));
      ++text;
    } else {
      // A surrogate without its partner, also one cut off by end.
      chunk[characters++] = L'?';
    }
  }
  chunk[characters] = L'\0';
  return characters;
}

XMLFACTORY_INLINE std::size_t Conversion::convertEach(const wchar_t* chunk,
                                                      std::size_t characters,
                                                      char* out) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < characters; ++i) {
    // Alone in a string, a character that fails costs only itself and becomes '?', while its
    // neighbours are kept.
    const wchar_t one[] = {chunk[i], L'\0'};
    char converted[MB_LEN_MAX + 1];
    const std::size_t length = std::wcstombs(converted, one, sizeof converted);
    if (length == static_cast<std::size_t>(-1)) {
      out[written++] = '?';
    } else {
      for (std::size_t j = 0; j < length; ++j) out[written++] = converted[j];
    }
  }
  return written;
}

}  // namespace detail
}  // namespace xmlfactory
