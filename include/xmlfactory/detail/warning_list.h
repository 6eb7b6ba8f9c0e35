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
    keys_.clear();
    raised_ = 0;
    notKept_ = 0;
    limit_ = limit;
  }

  // Where the next warning raised outside the references' pass belongs.
  std::size_t here() const noexcept { return raised_; }

  // Keeps `warning`, made one, at `anchor` for a reference's (else where it
  // is raised), or counts it when the list is full; the list is left as it
  // was when memory runs out.
  void add(CreateError warning, std::size_t anchor = SIZE_MAX) {
    const Key key = anchor == SIZE_MAX ? Key{raised_, 1} : Key{anchor, 0};
    if (kept_.size() >= limit_) {
      ++notKept_;
      ++raised_;
      return;
    }
    ErrorPlace::markWarning(warning);
    if (kept_.size() == kept_.capacity()) {
      const std::size_t twice = kept_.size() < 4 ? 8 : 2 * kept_.size();
      kept_.reserve(twice < limit_ ? twice : limit_);
    }
    // Room to order the list in, taken now, so that ordering needs none.
    if (spare_.capacity() < kept_.capacity()) spare_.reserve(kept_.capacity());
    if (keys_.capacity() < kept_.capacity()) keys_.reserve(kept_.capacity());
    if (spareKeys_.capacity() < kept_.capacity()) {
      spareKeys_.reserve(kept_.capacity());
    }
    kept_.push_back(std::move(warning));
    keys_.push_back(key);
    ++raised_;
  }

  // Puts the warnings kept in document order (see `Key`): a reference's
  // warnings, raised once the document is read, join those of the elements
  // around it; each included document's stay together, where it was
  // included. A stable merge sort, bottom up, in the room that `add` took.
  void order() noexcept {
    const std::size_t n = kept_.size();
    bool sorted = true;
    for (std::size_t i = 1; i < n && sorted; ++i)
      sorted = !(keys_[i] < keys_[i - 1]);
    if (sorted) return;
    for (std::size_t width = 1; width < n; width *= 2) {
      spare_.clear();
      spareKeys_.clear();
      for (std::size_t low = 0; low < n; low += 2 * width) {
        const std::size_t middle = low + width < n ? low + width : n;
        const std::size_t high = middle + width < n ? middle + width : n;
        std::size_t left = low, right = middle;
        const auto take = [&](std::size_t& at) {
          spare_.push_back(std::move(kept_[at]));
          spareKeys_.push_back(keys_[at]);
          ++at;
        };
        while (left < middle && right < high) {
          take(keys_[right] < keys_[left] ? right : left);
        }
        while (left < middle) take(left);
        while (right < high) take(right);
      }
      kept_.swap(spare_);
      keys_.swap(spareKeys_);
    }
    spare_.clear();
    spareKeys_.clear();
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
  // Where a warning goes: after the warnings raised before it (`anchor`
  // counts them), a reference's before the others raised at its anchor,
  // since it was asked for before them.
  struct Key {
    std::size_t anchor;
    int tier;  // 0: a reference's, before the warnings raised at its anchor
    bool operator<(const Key& other) const noexcept {
      return anchor != other.anchor ? anchor < other.anchor : tier < other.tier;
    }
  };
  std::vector<Key> keys_, spareKeys_;
  std::size_t raised_ = 0;
  std::vector<CreateError> kept_;
  // As much room as `kept_`, for `order`.
  std::vector<CreateError> spare_;
  std::size_t notKept_ = 0;
  std::size_t limit_ = 0;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_WARNING_LIST_H_
