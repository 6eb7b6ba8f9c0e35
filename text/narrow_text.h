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
    std::wstring wide = widen(text);
    // Every character takes at most MB_CUR_MAX bytes, so nothing is cut.
    bytes.assign(wide.size() * MB_CUR_MAX + 1, '\0');
    std::size_t written = std::wcstombs(bytes.data(), wide.c_str(), bytes.size());
    if (written == static_cast<std::size_t>(-1)) {
      written = convertEach(wide);
    }
    bytes.resize(written + 1);
  }

  /// Converts the string up to its first zero unit.
  explicit NarrowText(const std::basic_string<XMLCh>& text)
      : NarrowText(text.c_str()) {}

  /// Returns the converted text, zero-terminated.
  const char* c_str() const { return bytes.data(); }

  /// The converted bytes followed by one zero byte.
  std::vector<char> bytes;

 private:
  static bool isHighSurrogate(XMLCh unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
  }
  static bool isLowSurrogate(XMLCh unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
  }

  // Combines each surrogate pair into one character; a lone surrogate can be
  // represented by no encoding and becomes '?' right away.
  static std::wstring widen(const XMLCh* text) {
    std::wstring wide;
    for (const XMLCh* unit = text; *unit != 0; ++unit) {
      if (isHighSurrogate(unit[0]) && isLowSurrogate(unit[1])) {
        wide += static_cast<wchar_t>(0x10000 + ((unit[0] - 0xD800) << 10) +
                                     (unit[1] - 0xDC00));
        ++unit;
      } else if (isHighSurrogate(*unit) || isLowSurrogate(*unit)) {
        wide += L'?';
      } else {
        wide += static_cast<wchar_t>(*unit);
      }
    }
    return wide;
  }

  // Converts character by character, writing '?' for each character that the
  // locale cannot represent. Returns the number of bytes written.
  std::size_t convertEach(const std::wstring& wide) {
    std::size_t written = 0;
    for (wchar_t character : wide) {
      const wchar_t one[] = {character, L'\0'};
      char converted[MB_LEN_MAX + 1];
      std::size_t length = std::wcstombs(converted, one, sizeof converted);
      if (length == static_cast<std::size_t>(-1)) {
        bytes[written++] = '?';
      } else {
        for (std::size_t i = 0; i < length; ++i) bytes[written++] = converted[i];
      }
    }
    bytes[written] = '\0';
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
