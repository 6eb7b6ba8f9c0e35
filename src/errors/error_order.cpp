// The errors of a failed build in the order of their places.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <xmlfactory/detail/error_order.h>
#include <xmlfactory/detail/error_place.h>
#include <xmlfactory/place.h>

namespace xmlfactory {
namespace detail {

// Puts the errors listed in `error` in the order of their lines and columns in `document`, then
// makes the first of them the error itself, with the whole list attached. Each listed error gets a
// small entry with its place and its index, and only those entries are sorted; the errors are
// copied once at the end, by index. With fewer than two errors, or a list already in order,
// `error` is left untouched.
XMLFACTORY_INLINE void inDocumentOrder(CreateError& error,
                                       const std::string& document) {
  if (error.errors().size() < 2) return;
  const std::vector<CreateError> listed = error.errors();
  struct Entry {
    std::uint64_t line;
    std::uint64_t column;
    std::size_t index;
    // Equal places count as in order. The merge relies on this to take the left one on a tie,
    // which keeps errors of one place as they were listed.
    bool operator<=(const Entry& other) const {
      return line != other.line ? line < other.line : column <= other.column;
    }
  };
  std::vector<Entry> order;
  order.reserve(listed.size());
  bool sorted = true;
  Entry furthest{0, 0, 0};
  for (const CreateError& each : listed) {
    const std::vector<Place>& chain = each.includedFrom();
    const bool here = chain.empty();
    const std::string& in = here ? each.document() : chain.front().document;
    Entry entry{here ? each.line() : chain.front().line,
                here ? each.column() : chain.front().column, order.size()};
    // An error without a place in `document` borrows the furthest place seen so far, so it stays
    // behind those listed before it. With 5:2, no place and 3:1, the second sorts as 5:2 and the
    // result is 3:1, 5:2, no place.
    if (in != document || entry.line == 0) {
      entry.line = furthest.line;
      entry.column = furthest.column;
    } else if (furthest <= entry) {
      furthest = entry;
    }
    sorted = sorted && (order.empty() || order.back() <= entry);
    order.push_back(entry);
  }
  if (sorted) return;
  // A stable merge sort, bottom up: the list may be as long as the options
  // allow, so no pass may cost more than its length.
  std::vector<Entry> merged(order.size());
  for (std::size_t width = 1; width < order.size(); width *= 2) {
    for (std::size_t low = 0; low < order.size(); low += 2 * width) {
      const std::size_t middle =
          low + width < order.size() ? low + width : order.size();
      const std::size_t high =
          middle + width < order.size() ? middle + width : order.size();
      std::size_t left = low, right = middle, out = low;
      while (left < middle && right < high) {
        merged[out++] =
            order[left] <= order[right] ? order[left++] : order[right++];
      }
      while (left < middle) merged[out++] = order[left++];
      while (right < high) merged[out++] = order[right++];
    }
    // The merged runs become the input of the next, wider pass, and the old entries are the room
    // that it overwrites.
    order.swap(merged);
  }
  std::shared_ptr<std::vector<CreateError>> list(new std::vector<CreateError>);
  list->reserve(listed.size());
  for (const Entry& each : order) list->push_back(listed[each.index]);
  // Copied out before the list is moved into it, since the list must still hold its own first
  // error.
  CreateError first = list->front();
  ErrorPlace::attach(first, std::move(list));
  error = std::move(first);
}

}  // namespace detail
}  // namespace xmlfactory
