#ifndef XMLFACTORY_TEXT_CONVERSION_H_
#define XMLFACTORY_TEXT_CONVERSION_H_

#include <climits>
#include <cstddef>
#include <iosfwd>
#include <string>

#include <xmlfactory/config.h>

namespace xmlfactory {
namespace detail {

// Converts UTF-16 text to the multibyte encoding of the process locale in
// pieces that fit on the stack, so that writing text needs no heap memory.
struct XMLFACTORY_API Conversion {
  // The number of characters converted in one piece.
  static constexpr std::size_t kPieceCharacters = 64;
  // Room enough for one converted piece and its terminating zero.
  static constexpr std::size_t kPieceBytes = kPieceCharacters * MB_LEN_MAX + 1;

  // Converts the next piece of `text`, at most kPieceCharacters characters,
  // into `out` (kPieceBytes long), ends it with a zero byte and advances
  // `text` past it. Returns the number of bytes before the zero. A pair of
  // surrogates is never split between pieces. With `oneLine`, each line
  // break (CR, LF, U+0085, U+2028, U+2029) becomes one space. The text ends
  // at its first zero unit, or at `end` when given.
  static std::size_t convertPiece(const char16_t*& text, char* out,
                                  bool oneLine, const char16_t* end = nullptr);

  // Writes `text` up to its first zero unit, or up to `end` when given, to
  // the narrow stream `out` piece by piece. A template, so that only a
  // caller that writes to a stream needs <ostream>.
  template <class Stream>
  static void write(Stream& out, const char16_t* text, bool oneLine,
                    const char16_t* end = nullptr) {
    char piece[kPieceBytes];
    while (text != end && *text != 0) {
      const std::size_t length = convertPiece(text, piece, oneLine, end);
      out.write(piece, static_cast<std::streamsize>(length));
    }
  }

  // Appends `text` up to its first zero unit, or up to `end` when given, to
  // `out`.
  // @throws std::bad_alloc when `out` cannot grow.
  static void append(std::string& out, const char16_t* text, bool oneLine,
                     const char16_t* end = nullptr);

  // Whether `unit` is a line break, which a line of its own writes as a
  // space.
  static bool isLineBreak(char16_t unit) {
    return unit == 0x0D || unit == 0x0A || unit == 0x85 || unit == 0x2028 ||
           unit == 0x2029;
  }

 private:
  // Moves up to kPieceCharacters characters from `text` into `chunk`,
  // zero-terminated, and returns their number. Each surrogate pair becomes
  // one character; a lone surrogate can be represented by no encoding and
  // becomes '?' at once.
  static std::size_t widen(const char16_t*& text, const char16_t* end,
                           wchar_t* chunk, bool oneLine);

  // Converts character by character, writing '?' for each character that the
  // locale cannot represent. Returns the number of bytes written.
  static std::size_t convertEach(const wchar_t* chunk, std::size_t characters,
                                 char* out);
};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/text/conversion.cpp>
#endif

#endif  // XMLFACTORY_TEXT_CONVERSION_H_
