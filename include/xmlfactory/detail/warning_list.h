#ifndef XMLFACTORY_DETAIL_WARNING_LIST_H_
#define XMLFACTORY_DETAIL_WARNING_LIST_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <xmlfactory/config.h>
#include <xmlfactory/create_error.h>

namespace xmlfactory {
namespace detail {

// The warnings of the outermost build under way, or of the last one, and of
// every build within it: the first `limit` raised are kept, the others only
// counted, so that a document full of them takes no more memory than that.
class XMLFACTORY_API WarningList {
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
  void add(CreateError warning, std::size_t anchor = SIZE_MAX);

  // Puts the warnings kept in document order (see `Key`): a reference's
  // warnings, raised once the document is read, join those of the elements
  // around it; each included document's stay together, where it was
  // included. A stable merge sort, bottom up, in the room that `add` took.
  void order() noexcept;

  // The warnings kept, in document order once the build has ended.
  const std::vector<CreateError>& kept() const noexcept { return kept_; }

  // How many were raised past the limit.
  std::size_t notKept() const noexcept { return notKept_; }

  // Where the list stands now.
  Mark mark() const noexcept { return {kept_.size(), notKept_}; }

  // The warnings kept since `mark`.
  std::vector<CreateError> keptSince(const Mark& mark) const;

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

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/errors/warning_list.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_WARNING_LIST_H_
