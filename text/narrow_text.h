#ifndef TEXT_NARROW_TEXT_H_
#define TEXT_NARROW_TEXT_H_

#include <xercesc/util/XercesDefs.hpp>

#include <climits>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

/// The bytes of an XMLCh text in the multibyte encoding of the process locale.
class NarrowText {
 public:
  /// Converts `text` up to its first zero unit.
  explicit NarrowText(const XMLCh* text) {
    // Every character takes at most MB_CUR_MAX bytes, so nothing is cut.
    bytes.resize(std::char_traits<XMLCh>::length(text) * MB_CUR_MAX + 1);
    std::size_t written = 0;
    wchar_t chunk[kChunk + 1];
    while (*text != 0) {
      const std::size_t characters = widen(text, chunk);
      std::size_t converted =
          std::wcstombs(&bytes[written], chunk, bytes.size() - written);
      if (converted == static_cast<std::size_t>(-1)) {
        converted = convertEach(chunk, characters, &bytes[written]);
      }
      written += converted;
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

/// Writes `text` to `out`, converted to the process locale's encoding.
inline std::ostream& operator<<(std::ostream& out, const XMLCh* text) {
  return out << NarrowText(text).c_str();
}

/// Writes `text` to `out`, converted to the process locale's encoding.
inline std::ostream& operator<<(std::ostream& out,
                                const std::basic_string<XMLCh>& text) {
  return out << NarrowText(text).c_str();
}

#endif  // TEXT_NARROW_TEXT_H_
