#ifndef XMLFACTORY_DETAIL_HINT_H_
#define XMLFACTORY_DETAIL_HINT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/config.h>

namespace xmlfactory {
namespace detail {

// The longest name compared: a longer one is no misspelling worth a hint,
// and the comparison stays small.
constexpr std::size_t kLongestHinted = 64;

// The lesser of `a` and `b`.
constexpr std::size_t least(std::size_t a, std::size_t b) noexcept {
  return a < b ? a : b;
}

// The number of single-character edits (insertions, deletions,
// substitutions, and swaps of neighbours) that turn `a` into `b`, or
// `limit + 1` when it is more than `limit`.
XMLFACTORY_API std::size_t editDistance(std::u32string_view a,
                                        std::u32string_view b,
                                        std::size_t limit);

// How many edits a name of `length` characters may be from another and
// still be taken for a misspelling of it: none for a name of one or two
// characters, which one edit makes another name, one up to five
// characters, and two from six on.
constexpr std::size_t closeEnough(std::size_t length) noexcept {
  return length < 3 ? 0 : length < 6 ? 1 : 2;
}

// The namespace of `name`, written `{uri}local`, or nothing for another
// name.
XMLFACTORY_API std::u16string_view namespaceOf(
    std::u16string_view name) noexcept;

// The characters of `text`, a surrogate pair as one, for names to be
// compared character by character.
XMLFACTORY_API std::u32string charactersOf(std::u16string_view text);

// The names that a hint is chosen among, given one after another, so that
// one compiled choice serves every kind of range without copying it.
class HintNames {
 public:
  // Sets `name` to the next name; returns false when none is left.
  virtual bool next(std::u16string_view& name) = 0;

 protected:
  ~HintNames() = default;
};

// The hint for `written` among `names`, as `hintFor` gives it.
XMLFACTORY_API std::string hintAmong(std::u16string_view written,
                                     HintNames& names);

// The hint for `written`, a name that none of `names` is, compared with
// them character by character: "did you mean 'a'?", or "did you mean 'a'
// or 'b'?" for names equally close, at most three; empty when none is
// close. `names` is a range of names that convert to std::u16string_view.
template <class Names>
std::string hintFor(std::u16string_view written, const Names& names) {
  struct Each final : HintNames {
    explicit Each(const Names& all) : at(all.begin()), end(all.end()) {}
    bool next(std::u16string_view& name) override {
      if (at == end) return false;
      name = std::u16string_view(*at);
      ++at;
      return true;
    }
    decltype(names.begin()) at;
    decltype(names.begin()) end;
  } each(names);
  return hintAmong(written, each);
}

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/errors/hint.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_HINT_H_
