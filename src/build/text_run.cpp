// The run of text read since the last piece of markup.
#include <cstddef>
#include <string>
#include <utility>

#include <xercesc/sax/Locator.hpp>
#include <xmlfactory/detail/text_run.h>

namespace xmlfactory {
namespace detail {

// Collects a run of text that arrives in chunks, while bounding what it holds. Past the limit
// gather frees the text but goes on counting length_ and moving the end position. Under kNonBlank,
// leading whitespace is kept as pairs of a unit and its count, and written out by hold only when
// other text follows. hold fills text_ first and then pieces_, each up to kPiece units.
XMLFACTORY_INLINE void TextRun::gather(const XMLCh* chars, std::size_t length,
                                       TextRuns mode, std::size_t limit,
                                       const xercesc::Locator& end) {
  length_ += length;
  endLine_ = end.getLineNumber();
  endColumn_ = end.getColumnNumber();
  if (length_ > limit) {
    release();
    return;
  }
  if (mode == TextRuns::kNonBlank && text_.empty()) {
    std::size_t blank = 0;
    for (; blank < length && isBlank(chars[blank]); ++blank) {
      // A line feed and four spaces become two pairs, with counts 1 and 4; the last pair also goes
      // on across chunks.
      if (!blanks_.empty() && blanks_.back().first == chars[blank]) {
        ++blanks_.back().second;
      } else if (blanks_.size() < kBlankPairs) {
        blanks_.emplace_back(chars[blank], 1);
      } else {
        break;  // a blank start that changes this often is held as text
      }
    }
    // text_ is still empty here, so the next chunk is tested for blanks again.
    if (blank == length) return;
    for (const auto& [unit, count] : blanks_) hold(nullptr, unit, count);
    blanks_.clear();
    chars += blank;
    length -= blank;
  }
  hold(chars, 0, length);
}

XMLFACTORY_INLINE void TextRun::hold(const XMLCh* chars, XMLCh unit,
                                     std::size_t length) {
  while (length > 0) {
    std::basic_string<XMLCh>& piece = pieces_.empty() ? text_ : pieces_.back();
    // A full piece is never grown: if kPiece were 4, seven units would put 4 in text_ and 3 in a
    // new piece.
    if (piece.size() == kPiece) {
      pieces_.emplace_back().reserve(kPiece);
      continue;
    }
    const std::size_t room = kPiece - piece.size();
    const std::size_t count = length < room ? length : room;
    if (chars != nullptr) {
      piece.append(chars, count);
      chars += count;
    } else {
      piece.append(count, unit);
    }
    length -= count;
  }
}

XMLFACTORY_INLINE void TextRun::release() noexcept {
  // Swapping with a temporary gives the buffer back, where clear() would usually keep its
  // capacity.
  std::basic_string<XMLCh>().swap(text_);
  pieces_.clear();
  blanks_.clear();
}

// Empty text counts as blank.
XMLFACTORY_INLINE bool TextRun::isBlank(const std::basic_string<XMLCh>& text) {
  for (const XMLCh c : text) {
    if (!isBlank(c)) return false;
  }
  return true;
}

}  // namespace detail
}  // namespace xmlfactory
