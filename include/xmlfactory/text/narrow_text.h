#ifndef XMLFACTORY_TEXT_NARROW_TEXT_H_
#define XMLFACTORY_TEXT_NARROW_TEXT_H_

#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/config.h>
#include <xmlfactory/text/conversion.h>

namespace xmlfactory {

static_assert(std::is_same_v<XMLCh, char16_t>,
              "xmlfactory needs Xerces-C built with char16_t as XMLCh");

/// The bytes of an XMLCh text in the multibyte encoding of the process locale.
class XMLFACTORY_API NarrowText {
 public:
  /// Converts `text` up to its first zero unit.
  explicit NarrowText(const XMLCh* text);

  /// Converts the string up to its first zero unit.
  explicit NarrowText(const std::basic_string<XMLCh>& text);

  /// Returns the converted text, zero-terminated.
  const char* c_str() const { return bytes.data(); }

  /// The converted bytes followed by one zero byte.
  std::vector<char> bytes;
};

/// An XMLCh text on its way to a narrow stream; made by `narrow` and
/// `oneLine`, and written at once by `operator<<`. It refers to the text and
/// does not copy it.
class XMLFACTORY_API NarrowView {
 public:
  /// Refers to `text` up to its first zero unit, or up to `end` when given;
  /// with `oneLine`, its line breaks are written as spaces.
  constexpr NarrowView(const XMLCh* text, bool oneLine,
                       const XMLCh* end = nullptr) noexcept
      : text_(text), end_(end), oneLine_(oneLine) {}

  /// Writes the text up to its end or its first zero unit, converted to the
  /// process locale's encoding. A character that the locale cannot represent is
  /// written as '?'. The text goes out in pieces converted on the stack, so
  /// writing needs no heap memory; only a field width set on `out`, which
  /// applies to the whole text, makes it convert the text at once. (A
  /// template, so that only the code that streams needs `<ostream>`.)
  template <class Traits>
  friend std::basic_ostream<char, Traits>& operator<<(
      std::basic_ostream<char, Traits>& out, const NarrowView& view) {
    if (out.width() == 0) {
      detail::Conversion::write(out, view.text_, view.oneLine_, view.end_);
      return out;
    }
    std::string bytes;
    view.appendTo(bytes);
    out << bytes;
    return out;
  }

  /// Appends the text to `bytes` in UTF-8, whatever the locale, on one line
  /// when it is marked so.
  /// @throws std::bad_alloc when `bytes` cannot grow.
  void appendUtf8To(std::string& bytes) const;

  /// Appends the text to `bytes`, converted as `operator<<` writes it.
  /// @throws std::bad_alloc when `bytes` cannot grow.
  void appendTo(std::string& bytes) const;

 private:
  const XMLCh* text_;
  const XMLCh* end_;
  bool oneLine_;
};

/// Marks `text` to be written to a narrow stream in the encoding of the
/// process locale: `out << xmlfactory::narrow(text)`.
constexpr NarrowView narrow(const XMLCh* text) noexcept {
  return NarrowView(text, false);
}

/// Marks `text`, up to its first zero unit, to be written to a narrow stream
/// in the encoding of the process locale.
inline NarrowView narrow(const std::basic_string<XMLCh>& text) noexcept {
  return NarrowView(text.c_str(), false);
}

/// Marks `text`, up to its end, to be written to a narrow stream in the
/// encoding of the process locale: the text `addText` is handed, say.
constexpr NarrowView narrow(std::u16string_view text) noexcept {
  return NarrowView(text.data(), false, text.data() + text.size());
}

/// Marks `text` to be written as `narrow` writes it, but on one line: each
/// line break (CR, LF, U+0085, U+2028, U+2029) is written as one space.
constexpr NarrowView oneLine(const XMLCh* text) noexcept {
  return NarrowView(text, true);
}

/// Marks `text`, up to its end, to be written as `narrow` writes it, but on
/// one line.
constexpr NarrowView oneLine(std::u16string_view text) noexcept {
  return NarrowView(text.data(), true, text.data() + text.size());
}

}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/text/narrow_text.cpp>
#endif

#endif  // XMLFACTORY_TEXT_NARROW_TEXT_H_
