#ifndef TEXT_NARROW_TEXT_H_
#define TEXT_NARROW_TEXT_H_

#include <climits>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>
#include <xercesc/util/XercesDefs.hpp>

/// The bytes of an XMLCh text in the multibyte encoding of the process locale.
class NarrowText {
 public:
  /// Converts `text` up to its first zero unit.
  explicit NarrowText(const XMLCh* text)
      : bytes(room(std::char_traits<XMLCh>::length(text))) {
    bytes.resize(convert(text, bytes.data(), bytes.size()) + 1);
  }

  /// Converts the string up to its first zero unit.
  explicit NarrowText(const std::basic_string<XMLCh>& text)
      : NarrowText(text.c_str()) {}

  /// Returns the converted text, zero-terminated.
  const char* c_str() const { return bytes.data(); }

  /// The converted bytes followed by one zero byte.
  std::vector<char> bytes;

  /// Returns the room that the conversion of `length` units may need: every
  /// character takes at most MB_CUR_MAX bytes, so nothing is ever cut.
  static std::size_t room(std::size_t length) {
    return length * MB_CUR_MAX + 1;
  }

  /// Converts `text` into `out`, which has room(length of `text`) bytes, and
  /// ends it with a zero byte. Returns the number of bytes before the zero.
  static std::size_t convert(const XMLCh* text, char* out, std::size_t size) {
    std::size_t written = 0;
    wchar_t chunk[kChunk + 1];
    while (*text != 0) {
      const std::size_t characters = widen(text, chunk);
      std::size_t converted =
          std::wcstombs(out + written, chunk, size - written);
      if (converted == static_cast<std::size_t>(-1)) {
        converted = convertEach(chunk, characters, out + written);
      }
      written += converted;
    }
    out[written] = '\0';
    return written;
  }

 private:
  // The number of characters converted in one call of the conversion.
  static constexpr std::size_t kChunk = 64;

  static bool isHighSurrogate(XMLCh unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
  }
  static bool isLowSurrogate(XMLCh unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
  }

  // Moves up to kChunk characters from `text` into `chunk`, zero-terminated,
  // and returns their number. Each surrogate pair becomes one character; a
  // lone surrogate can be represented by no encoding and becomes '?' at once.
  static std::size_t widen(const XMLCh*& text, wchar_t* chunk) {
    std::size_t characters = 0;
    for (; *text != 0 && characters < kChunk; ++text) {
      if (isHighSurrogate(text[0]) && isLowSurrogate(text[1])) {
        chunk[characters++] = static_cast<wchar_t>(
            0x10000 + ((text[0] - 0xD800) << 10) + (text[1] - 0xDC00));
        ++text;
      } else if (isHighSurrogate(*text) || isLowSurrogate(*text)) {
        chunk[characters++] = L'?';
      } else {
        chunk[characters++] = static_cast<wchar_t>(*text);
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

/// Writes `text`, of `length` units before its first zero, to `out`,
/// converted to the process locale's encoding. Short texts are converted on
/// the stack; the bytes written are the same either way.
inline std::ostream& writeNarrow(std::ostream& out, const XMLCh* text,
                                 std::size_t length) {
  constexpr std::size_t kStackRoom = 512;
  const std::size_t room = NarrowText::room(length);
  if (room > kStackRoom) return out << NarrowText(text).c_str();
  char converted[kStackRoom];
  NarrowText::convert(text, converted, room);
  return out << converted;
}

/// Writes `text` to `out`, converted to the process locale's encoding.
inline std::ostream& operator<<(std::ostream& out, const XMLCh* text) {
  return writeNarrow(out, text, std::char_traits<XMLCh>::length(text));
}

/// Writes `text` up to its first zero unit to `out`, converted to the process
/// locale's encoding.
inline std::ostream& operator<<(std::ostream& out,
                                const std::basic_string<XMLCh>& text) {
  return writeNarrow(out, text.c_str(),
                     std::char_traits<XMLCh>::length(text.c_str()));
}

#endif  // TEXT_NARROW_TEXT_H_
