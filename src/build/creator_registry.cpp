// The creators of a factory, found by key.
#include <xmlfactory/src/build/creator_registry.h>

#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/detail/error_place.h>
#include <xmlfactory/detail/hint.h>

namespace xmlfactory {
namespace detail {

// Keeps entries_ sorted by key, so that add finds a creator's place and find the creator itself by
// binary search. add enters each element in the vocabulary together with its creator, and takes
// the creator out again if that fails, which keeps the two in step for hint, which picks from the
// vocabulary's keys. The destructor resets the fallback and then each entry from the front,
// because a vector promises no order for destroying its elements.
XMLFACTORY_INLINE CreatorRegistry::~CreatorRegistry() {
  fallback.reset();
  for (auto& entry : entries_) entry.second.reset();
}

XMLFACTORY_INLINE bool CreatorRegistry::add(const ElementDescription* declared,
                                            const XMLCh* key,
                                            OwnedProduct creator) {
  ElementDescription element;
  if (declared != nullptr) {
    element = *declared;
  } else {
    element.key = key;
  }
  // Runs before entries_ changes, so an element refused here leaves the registry as it was.
  vocabulary_.check(element);
  const std::size_t at = lowerBound(key);
  // The entry at the bound does not order before the key; if the key does not order before it
  // either, the two are equal. With b and d held, c gets index 1 and orders before d, so it is
  // new, while d gets 1 too and is refused.
  if (at != entries_.size() && !str::less<XMLCh>()(key, entries_[at].first)) {
    return false;
  }
  // The entry stores the pointer and not the characters, so the key's string must live as long as
  // the entry.
  const auto placed = entries_.emplace(
      entries_.begin() + static_cast<std::ptrdiff_t>(at), key,
      std::move(creator));
  try {
    vocabulary_.add(std::move(element));
  } catch (...) {
    entries_.erase(placed);  // no creator without its element
    throw;
  }
  return true;
}

XMLFACTORY_INLINE void* CreatorRegistry::find(
    const XMLCh* key) const noexcept {
  std::size_t low = 0;
  std::size_t high = entries_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    // One pass tells both order and equality.
    const int order =
        ThreeWay<str::less<XMLCh>>::compare(key, entries_[middle].first);
    if (order == 0) return entries_[middle].second.get();
    if (order < 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return nullptr;
}

XMLFACTORY_INLINE void CreatorRegistry::hint(CreateError& error,
                                             const XMLCh* key) const {
  std::vector<std::u16string_view> keys;
  for (const ElementDescription& each : vocabulary_.elements()) {
    keys.push_back(each.key);
  }
  ErrorPlace::setHint(error, hintFor(key, keys));
}

XMLFACTORY_INLINE std::size_t CreatorRegistry::lowerBound(
    const XMLCh* key) const noexcept {
  std::size_t low = 0;
  std::size_t high = entries_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (str::less<XMLCh>()(entries_[middle].first, key)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace detail
}  // namespace xmlfactory
