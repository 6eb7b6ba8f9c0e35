// What a declared element takes beside its attributes.
#include <xmlfactory/src/build/content_rule.h>

#include <set>
#include <string>
#include <string_view>

namespace xmlfactory {
namespace detail {

// Merges the keys of an element's own children and of its groups into one ordered set, so that a
// key listed twice is kept once and accepts needs a single lookup, or none when any child is
// allowed.
XMLFACTORY_INLINE ContentRule::ContentRule(const ElementDescription& element)
    : key_(element.key), text_(element.text), anyChild_(element.anyChild) {
  keys_.insert(element.children.begin(), element.children.end());
  for (const KeyGroup& group : element.groups) {
    keys_.insert(group.keys.begin(), group.keys.end());
  }
}

XMLFACTORY_INLINE bool ContentRule::accepts(std::u16string_view key) const {
  return anyChild_ || keys_.find(key) != keys_.end();
}

}  // namespace detail
}  // namespace xmlfactory
