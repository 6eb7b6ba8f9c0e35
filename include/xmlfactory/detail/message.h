#ifndef XMLFACTORY_DETAIL_MESSAGE_H_
#define XMLFACTORY_DETAIL_MESSAGE_H_

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <xmlfactory/config.h>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/error_place.h>
#include <xmlfactory/text/narrow_text.h>

namespace xmlfactory {
namespace detail {

// The message of an error, composed in a string. Unlike a string stream,
// which swallows a failed allocation and stops writing, it throws
// std::bad_alloc when memory runs out, so that a message is whole or not
// made at all. Text of the document goes in the encoding of the process
// locale, as `what()` has it, and beside it in UTF-8, for `formatError`.
class XMLFACTORY_API Message {
 public:
  explicit Message(std::string_view start) : text_(start), utf8_(start) {}

  Message& operator<<(std::string_view text);
  Message& operator<<(const char* text) {
    return *this << std::string_view(text);
  }
  Message& operator<<(char c);
  template <class Number, std::enable_if_t<std::is_integral_v<Number> &&
                                               !std::is_same_v<Number, char>,
                                           int> = 0>
  Message& operator<<(Number number) {
    return *this << std::string_view(std::to_string(number));
  }
  // Text of the document, in the encoding of the process locale.
  Message& operator<<(const NarrowView& text);

  // A name of a file or an include in UTF-8, on one line: a line break as a
  // space.
  Message& path(std::string_view path);

  // Hands the message over.
  std::string str() { return std::move(text_); }

  // Makes the error of `kind` with the message, which keeps it in UTF-8
  // too when it quotes the document.
  CreateError error(CreateError::Kind kind);

 private:
  std::string text_;
  std::string utf8_;
  bool quoted_ = false;
};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/errors/message.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_MESSAGE_H_
