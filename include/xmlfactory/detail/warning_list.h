#ifndef XMLFACTORY_DETAIL_WARNING_LIST_H_
#define XMLFACTORY_DETAIL_WARNING_LIST_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/error_place.h>
#include <xmlfactory/place.h>

namespace xmlfactory {
namespace detail {

// The warnings of the outermost build under way, or of the last one, and of
// every build within it: the first `limit` raised are kept, the others only
// counted, so that a document full of them takes no more memory than that.
class WarningList {
 public:
  // How many warnings had been kept, and counted, at some point.
  struct Mark {
    std::size_t kept = 0;
    std::size_t notKept = 0;
  };

  // Forgets every warning, for a build that keeps up to `limit`.
  void restart(std::size_t limit) noexcept {
    kept_.clear();
    notKept_ = 0;
    limit_ = limit;
  }

  // Keeps `warning`, made one, or counts it when the list is full; the list
  // is left as it was when memory runs out.
  void add(CreateError warning) {
    if (kept_.size() >= limit_) {
      ++notKept_;
      return;
    }
    ErrorPlace::markWarning(warning);
    if (kept_.size() == kept_.capacity()) {
      const std::size_t twice = kept_.size() < 4 ? 8 : 2 * kept_.size();
      kept_.reserve(twice < limit_ ? twice : limit_);
    }
    // Room to order the list in, taken now, so that ordering needs none.
    if (spare_.capacity() < kept_.capacity()) spare_.reserve(kept_.capacity());
    kept_.push_back(std::move(warning));
  }

  // Puts the warnings kept in document order (see `before`): a reference's
  // warnings, raised once the document is read, join those of the elements
  // around it. A stable merge sort, bottom up, in the room that `add` took.
  void order() noexcept {
    const std::size_t n = kept_.size();
    bool sorted = true;
    for (std::size_t i = 1; i < n && sorted; ++i) {
      sorted = !before(kept_[i], kept_[i - 1]);
    }
    if (sorted) return;
    for (std::size_t width = 1; width < n; width *= 2) {
      spare_.clear();
      for (std::size_t low = 0; low < n; low += 2 * width) {
        const std::size_t middle = low + width < n ? low + width : n;
        const std::size_t high = middle + width < n ? middle + width : n;
        std::size_t left = low, right = middle;
        while (left < middle && right < high) {
          spare_.push_back(std::move(before(kept_[right], kept_[left])
                                         ? kept_[right++]
                                         : kept_[left++]));
        }
        while (left < middle) spare_.push_back(std::move(kept_[left++]));
        while (right < high) spare_.push_back(std::move(kept_[right++]));
      }
      kept_.swap(spare_);
    }
    spare_.clear();
  }

  // The warnings kept, in document order once the build has ended.
  const std::vector<CreateError>& kept() const noexcept { return kept_; }

  // How many were raised past the limit.
  std::size_t notKept() const noexcept { return notKept_; }

  // Where the list stands now.
  Mark mark() const noexcept { return {kept_.size(), notKept_}; }

  // The warnings kept since `mark`.
  std::vector<CreateError> keptSince(const Mark& mark) const {
    return std::vector<CreateError>(
        kept_.begin() + static_cast<std::ptrdiff_t>(mark.kept), kept_.end());
  }

 private:
  // Whether `first` is placed before `second`: by their places in the
  // outermost document (where the build each is in was started from
  // there), then in the document within it, and so on down to their own.
  static bool before(const CreateError& first,
                     const CreateError& second) noexcept {
    const std::vector<Place>& one = first.includedFrom();
    const std::vector<Place>& other = second.includedFrom();
    for (std::size_t i = 0; i <= one.size() && i <= other.size(); ++i) {
      const std::uint64_t line = i < one.size() ? one[i].line : first.line();
      const std::uint64_t column =
          i < one.size() ? one[i].column : first.column();
      const std::uint64_t otherLine =
          i < other.size() ? other[i].line : second.line();
      const std::uint64_t otherColumn =
          i < other.size() ? other[i].column : second.column();
      if (line != otherLine) return line < otherLine;
      if (column != otherColumn) return column < otherColumn;
    }
    return false;
  }

  std::vector<CreateError> kept_;
  // As much room as `kept_`, for `order`.
  std::vector<CreateError> spare_;
  std::size_t notKept_ = 0;
  std::size_t limit_ = 0;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_WARNING_LIST_H_
