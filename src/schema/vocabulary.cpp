// What a factory's elements are, from their declarations.
#include <cstddef>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <xmlfactory/text/utf8.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {

// Keeps element descriptions in a vector sorted by key, with no key twice, and answers questions
// about them. add first runs check, which hands each group of the new element to refuseOther, then
// inserts where lowerBound points; find relies on that order for its binary search. Since a group
// name stands for one set of keys throughout, groups can list each name once. accepts looks at a
// single description alone.
XMLFACTORY_INLINE bool ElementDescription::accepts(
    std::u16string_view child) const {
  if (anyChild || open) return true;
  for (const std::u16string& each : children) {
    if (each == child) return true;
  }
  for (const KeyGroup& group : groups) {
    for (const std::u16string& each : group.keys) {
      if (each == child) return true;
    }
  }
  return false;
}

// The pointer leads into the vector, so a later add that inserts may leave it dangling.
XMLFACTORY_INLINE const ElementDescription* Vocabulary::find(
    std::u16string_view key) const {
  const auto at = lowerBound(key);
  return at != elements_.end() && at->key == key ? &*at : nullptr;
}

XMLFACTORY_INLINE std::vector<KeyGroup> Vocabulary::groups() const {
  std::vector<KeyGroup> all;
  for (const ElementDescription& element : elements_) {
    for (const KeyGroup& group : element.groups) {
      std::size_t at = 0;
      while (at < all.size() && all[at].name < group.name) ++at;
      // A name met again is skipped, so the first element in key order supplies the group's
      // description.
      if (at == all.size() || all[at].name != group.name) {
        all.insert(all.begin() + static_cast<std::ptrdiff_t>(at), group);
      }
    }
  }
  return all;
}

XMLFACTORY_INLINE void Vocabulary::check(
    const ElementDescription& element) const {
  for (std::size_t i = 0; i < element.groups.size(); ++i) {
    const KeyGroup& group = element.groups[i];
    for (std::size_t j = 0; j < i; ++j) refuseOther(group, element.groups[j]);
    for (const ElementDescription& other : elements_) {
      for (const KeyGroup& known : other.groups) refuseOther(group, known);
    }
  }
}

XMLFACTORY_INLINE bool Vocabulary::add(ElementDescription element) {
  // Checked before the key is looked up: a conflicting group throws even when the key is already
  // there, and nothing has changed by then.
  check(element);
  const auto at = lowerBound(element.key);
  if (at != elements_.end() && at->key == element.key) return false;
  elements_.insert(at, std::move(element));
  return true;
}

XMLFACTORY_INLINE void Vocabulary::refuseOther(const KeyGroup& group,
                                               const KeyGroup& known) {
  if (known.name != group.name) return;
  // Compared as sets, so order and repeats do not count: b, a, a matches a, b.
  const std::set<std::u16string> keys(group.keys.begin(), group.keys.end());
  if (std::set<std::u16string>(known.keys.begin(), known.keys.end()) != keys) {
    throw std::invalid_argument("KeyGroup: '" + toUtf8(group.name) +
                                "' has other keys elsewhere");
  }
}

XMLFACTORY_INLINE std::vector<ElementDescription>::const_iterator
Vocabulary::lowerBound(std::u16string_view key) const {
  // Keys before low are less than key, those from high on are not. Among a, c, e the search for d
  // tests c, then e, and returns index 2, where d would go.
  std::size_t low = 0;
  std::size_t high = elements_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (elements_[middle].key < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return elements_.begin() + static_cast<std::ptrdiff_t>(low);
}

XMLFACTORY_INLINE Vocabulary::Vocabulary(const Vocabulary& other) = default;
XMLFACTORY_INLINE Vocabulary::Vocabulary(Vocabulary&& other) noexcept = default;
XMLFACTORY_INLINE Vocabulary& Vocabulary::operator=(const Vocabulary& other) =
    default;
XMLFACTORY_INLINE Vocabulary& Vocabulary::operator=(
    Vocabulary&& other) noexcept = default;
XMLFACTORY_INLINE Vocabulary::~Vocabulary() = default;

}  // namespace xmlfactory
