// The hint for a misspelt name: the names that it is a few edits from.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/detail/hint.h>
#include <xmlfactory/text/utf8.h>

namespace xmlfactory {
namespace detail {

// Finds the names closest to a misspelt one and words them as a question. `hintAmong` splits off
// the namespace, turns the local names into whole characters and measures each candidate with
// `editDistance`, which counts insertions, deletions, replacements and swaps of neighbours. Only
// the nearest candidates are kept, and the result is empty when none is within the limit.
XMLFACTORY_INLINE std::size_t editDistance(std::u32string_view a,
                                           std::u32string_view b,
                                           std::size_t limit) {
  const std::size_t apart =
      a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  // Each edit changes the length by one at most, so a greater difference in length settles it
  // without a table.
  if (apart > limit) return limit + 1;
  // Three rows of the table: the one before the last, the last and this.
  std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1),
      row(b.size() + 1);
  // The row for an empty `a`: reaching the first j characters of `b` takes j insertions.
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    std::size_t best = row[0];
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = least(least(last[j] + 1, row[j - 1] + 1), last[j - 1] + cost);
      // Two swapped neighbours cost one edit, counted from two rows and two columns back: "ab" and
      // "ba" are 1 apart, not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = least(row[j], before[j - 2] + 1);
      }
      best = least(best, row[j]);
    }
    // The lowest value of a row never falls in later rows, nor can a swap reaching over this row
    // get below it, so the answer is already past the limit.
    if (best > limit) return limit + 1;
    // The rows rotate without copying: the last becomes the one before, this one becomes the last,
    // and the oldest is left to be overwritten.
    std::swap(before, last);
    std::swap(last, row);
  }
  return least(last[b.size()], limit + 1);
}

XMLFACTORY_INLINE std::u16string_view namespaceOf(
    std::u16string_view name) noexcept {
  // The braces belong to the result: `{urn:a}b` gives `{urn:a}`. A name without a closing brace
  // has no namespace and is local as a whole.
  if (name.size() < 2 || name.front() != u'{') return {};
  const std::size_t close = name.find(u'}');
  return close == std::u16string_view::npos ? std::u16string_view()
                                            : name.substr(0, close + 1);
}

XMLFACTORY_INLINE std::u32string charactersOf(std::u16string_view text) {
  std::u32string characters;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A surrogate pair becomes one character, so that a typo in it costs one edit: D83D DE00 gives
    // 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner is kept as it stands.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() &&
        text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      characters += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) +
                                          (text[i + 1] - 0xDC00));
      ++i;
    } else {
      characters += c;
    }
  }
  return characters;
}

XMLFACTORY_INLINE std::string hintAmong(std::u16string_view written,
                                        HintNames& names) {
  // A key `{uri}local` is compared by its local name, with the keys of its
  // namespace alone.
  const std::u16string_view space = namespaceOf(written);
  // The work of a comparison grows with the product of both lengths, so long names are turned away
  // before any is measured; candidates are held to the same bound below.
  if (written.size() - space.size() > kLongestHinted) return std::string();
  const std::u32string local = charactersOf(written.substr(space.size()));
  const std::size_t limit = closeEnough(local.size());
  if (limit == 0) return std::string();
  std::size_t best = limit + 1;
  std::vector<std::u16string_view> closest;
  for (std::u16string_view name; names.next(name);) {
    if (name == written || namespaceOf(name) != space ||
        name.size() - space.size() > kLongestHinted) {
      continue;
    }
    const std::size_t distance =
        editDistance(local, charactersOf(name.substr(space.size())), limit);
    if (distance > limit || distance > best) continue;
    // A nearer name drops all those found so far, while an equally near one joins them.
    if (distance < best) closest.clear();
    best = distance;
    // Kept in order, each once.
    std::size_t at = 0;
    while (at < closest.size() && closest[at] < name) ++at;
    if (at == closest.size() || closest[at] != name) {
      // Views are kept, not copies, so the characters behind the names given by `names` must stay
      // alive until the hint is written.
      closest.insert(closest.begin() + static_cast<std::ptrdiff_t>(at), name);
    }
  }
  if (closest.empty()) return std::string();
  // Cut only now, when every name was seen, so that the three shown don't depend on the order in
  // which the names came.
  if (closest.size() > 3) closest.resize(3);
  std::string hint = "did you mean ";
  for (std::size_t i = 0; i < closest.size(); ++i) {
    // Three names read as 'a', 'b' or 'c', and two as 'a' or 'b'.
    if (i > 0) hint += i + 1 == closest.size() ? " or " : ", ";
    hint += '\'';
    for (const char c : toUtf8(closest[i])) {
      hint += c == '\n' || c == '\r' ? ' ' : c;
    }
    hint += '\'';
  }
  return hint += '?';
}

}  // namespace detail
}  // namespace xmlfactory
