#ifndef XMLFACTORY_DETAIL_TEXT_RUN_H_
#define XMLFACTORY_DETAIL_TEXT_RUN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/config.h>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/message.h>
#include <xmlfactory/factory_options.h>

XERCES_CPP_NAMESPACE_BEGIN
class Locator;
XERCES_CPP_NAMESPACE_END

namespace xmlfactory {
namespace detail {

// The run of text read since the last piece of markup: gathered as the
// parser reports it, held as the options say, flushed to the product in
// one piece, and let go of. Holding never copies what is held: the run is
// kept in pieces of at most kPiece units, joined once when it is flushed.
// A blank start, while blanks are skipped, is held as (unit, count) pairs,
// so that a run that stays blank is never held.
class XMLFACTORY_API TextRun {
 public:
  // Gathers `length` more units, as `mode` says, up to `limit` units; of a
  // run beyond the limit nothing more is held, and it is refused when
  // flushed. The run ends, so far, where `end` stands. (Six arguments, all
  // passed in registers: the caller's test for text off then needs no
  // stack frame.)
  void gather(const XMLCh* chars, std::size_t length, TextRuns mode,
              std::size_t limit, const xercesc::Locator& end);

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
  void hold(const XMLCh* chars, XMLCh unit, std::size_t length);

  // Lets go of what is held, and of its memory.
  void release() noexcept;

  static bool isBlank(XMLCh c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
  }

  static bool isBlank(const std::basic_string<XMLCh>& text);

  std::size_t length_ = 0;
  std::basic_string<XMLCh> text_;
  std::vector<std::basic_string<XMLCh>> pieces_;
  std::vector<std::pair<XMLCh, std::size_t>> blanks_;
  std::uint64_t endLine_ = 0;
  std::uint64_t endColumn_ = 0;
};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/build/text_run.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_TEXT_RUN_H_
