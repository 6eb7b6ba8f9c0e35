// The warnings of a build: the first kept, the others counted.
#include <cstddef>
#include <utility>
#include <vector>

#include <xmlfactory/detail/error_place.h>
#include <xmlfactory/detail/warning_list.h>

namespace xmlfactory {
namespace detail {

// Keeps the first `limit_` warnings of a build, counts the others, and puts the kept ones in the
// order of their keys. `keys_` runs parallel to `kept_`, and both change together. `add` takes all
// the memory that `order` will need, which is why `order` can be noexcept.
XMLFACTORY_INLINE void WarningList::add(CreateError warning,
                                        std::size_t anchor) {
  // SIZE_MAX stands for no anchor, and the warning is then keyed by its number in the order of
  // raising. With `raised_` at 3 it gets {3, 1}, while one anchored at 3 gets {3, 0}.
  const Key key = anchor == SIZE_MAX ? Key{raised_, 1} : Key{anchor, 0};
  if (kept_.size() >= limit_) {
    // Warnings past the limit still advance `raised_`, so the count goes on as if they were kept.
    ++notKept_;
    ++raised_;
    return;
  }
  ErrorPlace::markWarning(warning);
  if (kept_.size() == kept_.capacity()) {
    // Grows to 8, then doubles, but not past the limit: with a limit of 10 the room goes from 8 to
    // 10.
    const std::size_t twice = kept_.size() < 4 ? 8 : 2 * kept_.size();
    kept_.reserve(twice < limit_ ? twice : limit_);
  }
  // Room to order the list in, taken now, so that ordering needs none.
  if (spare_.capacity() < kept_.capacity()) spare_.reserve(kept_.capacity());
  if (keys_.capacity() < kept_.capacity()) keys_.reserve(kept_.capacity());
  if (spareKeys_.capacity() < kept_.capacity()) {
    spareKeys_.reserve(kept_.capacity());
  }
  // All room was reserved above, so a failure to get memory leaves both lists at equal length.
  kept_.push_back(std::move(warning));
  keys_.push_back(key);
  ++raised_;
}

XMLFACTORY_INLINE void WarningList::order() noexcept {
  const std::size_t n = kept_.size();
  bool sorted = true;
  for (std::size_t i = 1; i < n && sorted; ++i)
    sorted = !(keys_[i] < keys_[i - 1]);
  if (sorted) return;
  for (std::size_t width = 1; width < n; width *= 2) {
    // After a swap this holds the moved-out warnings of the pass before; clearing drops them and
    // keeps the capacity.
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
        // On a tie the left one is taken, so warnings with equal keys stay in the order they were
        // added.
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

XMLFACTORY_INLINE std::vector<CreateError> WarningList::keptSince(
    const Mark& mark) const {
  // `mark.kept` is a position in the list and must not exceed its present size.
  return std::vector<CreateError>(
      kept_.begin() + static_cast<std::ptrdiff_t>(mark.kept), kept_.end());
}

}  // namespace detail
}  // namespace xmlfactory
