// The message of an error, composed in a string.
#include <string>
#include <string_view>
#include <utility>

#include <xmlfactory/detail/message.h>

namespace xmlfactory {
namespace detail {

// Composes a message twice side by side, in `text_` and as UTF-8 in `utf8_`, so every append has
// to reach both. `error` attaches the UTF-8 form only if a NarrowView was put in, and moves it
// out, so it comes last.
XMLFACTORY_INLINE Message& Message::operator<<(std::string_view text) {
  text_.append(text);
  utf8_.append(text);
  return *this;
}

XMLFACTORY_INLINE Message& Message::operator<<(char c) {
  text_ += c;
  utf8_ += c;
  return *this;
}

XMLFACTORY_INLINE Message& Message::operator<<(const NarrowView& text) {
  text.appendTo(text_);
  text.appendUtf8To(utf8_);
  quoted_ = true;
  return *this;
}

XMLFACTORY_INLINE Message& Message::path(std::string_view path) {
  // Line breaks become spaces, so that a path can't split the message.
  for (const char c : path) *this << (c == '\n' || c == '\r' ? ' ' : c);
  return *this;
}

XMLFACTORY_INLINE CreateError Message::error(CreateError::Kind kind) {
  CreateError made(text_, kind);
  if (quoted_) ErrorPlace::setUtf8(made, std::move(utf8_));
  return made;
}

}  // namespace detail
}  // namespace xmlfactory
