/*
 * Takes the parser's character data, gathers it into runs and delivers them to the innermost
 * product. Text that the element's content rule forbids is turned away before it is gathered,
 * while flushRun hands a gathered run to the owner and gives its errors a place.
 */
#include <xmlfactory/src/build/build_core.h>

#include <cstddef>
#include <string_view>

#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/error_place.h>
#include <xmlfactory/detail/message.h>
#include <xmlfactory/value_reader.h>

// The core's text: runs gathered for the innermost product, and text that
// a declaration refuses.

namespace xmlfactory {
namespace detail {

XMLFACTORY_INLINE bool BuildCore::refusesText(const XMLCh* chars,
                                              std::size_t length) {
  Frame& frame = *current;
  // Neither a passed-over element nor text outside every open element has a rule to apply.
  if (frame.skipping > 0 || frame.starts.empty()) return false;
  Frame::Start& start = frame.starts.back();
  if (start.rule == nullptr || start.rule->text()) return false;
  // The loop stops at the first character that is not white space; an empty piece counts as blank.
  bool blank = true;
  for (std::size_t i = 0; i < length && blank; ++i) {
    blank = isXmlSpace(chars[i]);
  }
  if (blank) return false;
  // The parser may deliver an element's text in several pieces. With "ab" before a child and "cd"
  // after it, both are refused but only the first is reported.
  if (!start.textRefused) {
    start.textRefused = true;
    attempt([&] {
      throw(Message("Text not allowed. : element=")
            << oneLine(start.rule->key()))
          .error(CreateError::Kind::kTextNotAllowed);
    });
  }
  return true;
}

XMLFACTORY_INLINE void BuildCore::characters(const XMLCh* chars,
                                             std::size_t length) {
  if (!seesText) return;
  // Checked ahead of the text setting, so that forbidden text is an error even when no text is
  // gathered.
  if (checksContent && refusesText(chars, length)) return;
  if (settings.text == TextRuns::kNone) return;
  Frame& frame = *current;
  if (frame.stack.empty() || frame.skipping > 0) return;
  frame.text.gather(chars, length, settings.text, settings.maxTextRun,
                    *frame.locator);
}

XMLFACTORY_INLINE void BuildCore::flushRun() {
  Frame& frame = *current;
  if (frame.skipping > 0) return;
  attempt([&] {
    try {
      frame.text.flush(settings.text, settings.maxTextRun,
                       [&](std::basic_string_view<XMLCh> text) {
                         owner.addText(frame.stack.top(), text);
                       });
    } catch (CreateError& error) {
      if (error.line() == 0 && frame.text.endLine() != 0) {
        ErrorPlace::set(error, frame.document.name, frame.text.endLine(),
                        frame.text.endColumn());
      }
      throw;
    }
  });
}

}  // namespace detail
}  // namespace xmlfactory
