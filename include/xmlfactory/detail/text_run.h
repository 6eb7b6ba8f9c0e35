#ifndef XMLFACTORY_DETAIL_TEXT_RUN_H_
#define XMLFACTORY_DETAIL_TEXT_RUN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/message.h>
#include <xmlfactory/factory_options.h>

namespace xmlfactory {
namespace detail {

// The run of text read since the last piece of markup: gathered as the
// parser reports it, held as the options say, flushed to the product in
// one piece, and let go of. Holding never copies what is held: the run is
// kept in pieces of at most kPiece units, joined once when it is flushed.
// A blank start, while blanks are skipped, is held as (unit, count) pairs,
// so that a run that stays blank is never held.
class TextRun {
 public:
  // Gathers `length` more units, as `mode` says, up to `limit` units; of a
  // run beyond the limit nothing more is held, and it is refused when
  // flushed. The run ends, so far, where `end` stands. (Six arguments, all
  // passed in registers: the caller's test for text off then needs no
  // stack frame.)
  void gather(const XMLCh* chars, std::size_t length, TextRuns mode,
              std::size_t limit, const xercesc::Locator& end) {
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
        if (!blanks_.empty() && blanks_.back().first == chars[blank]) {
          ++blanks_.back().second;
        } else if (blanks_.size() < kBlankPairs) {
          blanks_.emplace_back(chars[blank], 1);
        } else {
          break;  // a blank start that changes this often is held as text
        }
      }
      if (blank == length) return;
      for (const auto& [unit, count] : blanks_) hold(nullptr, unit, count);
      blanks_.clear();
      chars += blank;
      length -= blank;
    }
    hold(chars, 0, length);
  }

  // Hands the run to `deliver`, unless it is empty or, as `mode` says, a
  // blank run that is skipped; then lets it go, even when `deliver` throws.
  // @throws CreateError of kind `kTextTooLong` for a run beyond `limit`.
  template <class Deliver>
  void flush(TextRuns mode, std::size_t limit, const Deliver& deliver) {
    if (length_ == 0) return;
    const std::size_t length = length_;
    length_ = 0;
    blanks_.clear();
    if (length > limit) {
      throw CreateError((Message("Text run too long. : limit=") << limit).str(),
                        CreateError::Kind::kTextTooLong);
    }
    struct Done {
      TextRun& run;
      ~Done() {
        if (run.text_.capacity() > kPiece) {
          run.release();
        } else {
          run.text_.clear();
        }
      }
    } done{*this};
    if (!pieces_.empty()) {
      // One copy of the run, made at once: the pieces go as it is made.
      std::basic_string<XMLCh> whole;
      whole.reserve(length);
      whole += text_;
      for (auto& piece : pieces_) {
        whole += piece;
        std::basic_string<XMLCh>().swap(piece);
      }
      pieces_.clear();
      text_.swap(whole);
    }
    if (!text_.empty() && (mode == TextRuns::kAll || !isBlank(text_))) {
      deliver(std::basic_string_view<XMLCh>(text_));
    }
  }

  // Where the run read so far ends.
  std::uint64_t endLine() const noexcept { return endLine_; }
  std::uint64_t endColumn() const noexcept { return endColumn_; }

 private:
  // The most (unit, count) pairs that hold the blank start of a run.
  static constexpr std::size_t kBlankPairs = 16;
  // The units of one piece of a run held.
  static constexpr std::size_t kPiece = std::size_t{1} << 16;

  // Holds `length` more units: those of `chars`, or `unit` repeated when
  // `chars` is null.
  void hold(const XMLCh* chars, XMLCh unit, std::size_t length) {
    while (length > 0) {
      std::basic_string<XMLCh>& piece =
          pieces_.empty() ? text_ : pieces_.back();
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

  // Lets go of what is held, and of its memory.
  void release() noexcept {
    std::basic_string<XMLCh>().swap(text_);
    pieces_.clear();
    blanks_.clear();
  }

  static bool isBlank(XMLCh c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
  }

  static bool isBlank(const std::basic_string<XMLCh>& text) {
    for (const XMLCh c : text) {
      if (!isBlank(c)) return false;
    }
    return true;
  }

  std::size_t length_ = 0;
  std::basic_string<XMLCh> text_;
  std::vector<std::basic_string<XMLCh>> pieces_;
  std::vector<std::pair<XMLCh, std::size_t>> blanks_;
  std::uint64_t endLine_ = 0;
  std::uint64_t endColumn_ = 0;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_TEXT_RUN_H_
