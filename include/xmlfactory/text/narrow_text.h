#ifndef XMLFACTORY_TEXT_NARROW_TEXT_H_
#define XMLFACTORY_TEXT_NARROW_TEXT_H_

#include <climits>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

/// The bytes of an XMLCh text in the multibyte encoding of the process locale.
class NarrowText {
 public:
  /// The number of characters converted in one piece.
  static constexpr std::size_t kPieceCharacters = 64;
  /// Room enough for one converted piece and its terminating zero.
  static constexpr std::size_t kPieceBytes = kPieceCharacters * MB_LEN_MAX + 1;

  /// Converts `text` up to its first zero unit.
  explicit NarrowText(const XMLCh* text)
      : bytes(std::char_traits<XMLCh>::length(text) * MB_CUR_MAX + 1) {
    std::size_t written = 0;
    char piece[kPieceBytes];
    while (*text != 0) {
      const std::size_t length = convertPiece(text, piece);
      std::char_traits<char>::copy(bytes.data() + written, piece, length);
      written += length;
    }
    bytes.resize(written + 1);
    bytes[written] = '\0';
  }

  /// Converts the string up to its first zero unit.
  explicit NarrowText(const std::basic_string<XMLCh>& text)
      : NarrowText(text.c_str()) {}

  /// Returns the converted text, zero-terminated.
  const char* c_str() const { return bytes.data(); }

  /// The converted bytes followed by one zero byte.
  std::vector<char> bytes;

  /// Converts the next piece of `text`, at most kPieceCharacters characters,
  /// into `out` (kPieceBytes long), ends it with a zero byte and advances
  /// `text` past it. Returns the number of bytes before the zero. A pair of
  /// surrogates is never split between pieces.
  static std::size_t convertPiece(const XMLCh*& text, char* out) {
    wchar_t chunk[kPieceCharacters + 1];
    const std::size_t characters = widen(text, chunk);
    std::size_t written = std::wcstombs(out, chunk, kPieceBytes);
    if (written == static_cast<std::size_t>(-1)) {
      written = convertEach(chunk, characters, out);
    }
    out[written] = '\0';
    return written;
  }

 private:
  // Moves up to kPieceCharacters characters from `text` into `chunk`,
  // zero-terminated, and returns their number. Each surrogate pair becomes
  // one character; a lone surrogate can be represented by no encoding and
  // becomes '?' at once.
  static std::size_t widen(const XMLCh*& text, wchar_t* chunk) {
    std::size_t characters = 0;
    for (; *text != 0 && characters < kPieceCharacters; ++text) {
      const XMLCh unit = *text;
      if ((unit & 0xF800) != 0xD800) {
        chunk[characters++] = static_cast<wchar_t>(unit);
      } else if (unit <= 0xDBFF && (text[1] & 0xFC00) == 0xDC00) {
        chunk[characters++] = static_cast<wchar_t>(
            0x10000 + ((unit - 0xD800) << 10) + (text[1] - 0xDC00));
        ++text;
      } else {
        chunk[characters++] = L'?';
      }
    }
    chunk[characters] = L'\0';
    return characters;
  }

  // Converts character by character, writing '?' for each character that the
  // locale cannot represent. Returns the number of bytes written.
  static std::size_t convertEach(const wchar_t* chunk, std::size_t characters,
                                 char* out) {
    std::size_t written = 0;
    for (std::size_t i = 0; i < characters; ++i) {
      const wchar_t one[] = {chunk[i], L'\0'};
      char converted[MB_LEN_MAX + 1];
      std::size_t length = std::wcstombs(converted, one, sizeof converted);
      if (length == static_cast<std::size_t>(-1)) {
        out[written++] = '?';
      } else {
        for (std::size_t j = 0; j < length; ++j) out[written++] = converted[j];
      }
    }
    return written;
  }
};

/// Writes `text` up to its first zero unit to `out`, converted to the process
/// locale's encoding. The text goes out in pieces converted on the stack, so
/// that writing needs no heap memory; only a field width set on the stream,
/// which applies to the whole text, makes it convert the text at once.
inline std::ostream& writeNarrow(std::ostream& out, const XMLCh* text) {
  if (out.width() != 0) return out << NarrowText(text).c_str();
  char piece[NarrowText::kPieceBytes];
  do {
    const std::size_t length = NarrowText::convertPiece(text, piece);
    out.write(piece, static_cast<std::streamsize>(length));
  } while (*text != 0);
  return out;
}

/// Writes `text` to `out`, converted to the process locale's encoding.
inline std::ostream& operator<<(std::ostream& out, const XMLCh* text) {
  return writeNarrow(out, text);
}

/// Writes `text` up to its first zero unit to `out`, converted to the process
/// locale's encoding.
inline std::ostream& operator<<(std::ostream& out,
                                const std::basic_string<XMLCh>& text) {
  return writeNarrow(out, text.c_str());
}

namespace str {

/// An XMLCh text to be written on one line: each line break in it (carriage
/// return, line feed, U+0085, U+2028, U+2029) is written as one space.
struct OneLine {
  /// The zero-terminated text.
  const XMLCh* text;
};

/// Returns `text` marked to be written on one line.
inline OneLine oneLine(const XMLCh* text) { return OneLine{text}; }

/// Returns any other value unchanged, to be written as it is.
template <class T>
const T& oneLine(const T& value) {
  return value;
}

}  // namespace str

/// Writes `line.text` with each of its line breaks as one space.
inline std::ostream& operator<<(std::ostream& out, str::OneLine line) {
  std::basic_string<XMLCh> text(line.text);
  for (XMLCh& unit : text) {
    if (unit == 0x0D || unit == 0x0A || unit == 0x85 || unit == 0x2028 ||
        unit == 0x2029) {
      unit = 0x20;
    }
  }
  return out << text;
}

#endif  // XMLFACTORY_TEXT_NARROW_TEXT_H_
