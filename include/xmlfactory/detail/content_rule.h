#ifndef XMLFACTORY_DETAIL_CONTENT_RULE_H_
#define XMLFACTORY_DETAIL_CONTENT_RULE_H_

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <xmlfactory/vocabulary.h>

namespace xmlfactory {
namespace detail {

// What a declared element takes beside its attributes, as a build checks
// it: its key, whether it takes text, and the keys of its children, sorted
// for a binary search.
class ContentRule {
 public:
  explicit ContentRule(const ElementDescription& element)
      : key_(element.key), text_(element.text), anyChild_(element.anyChild) {
    keys_ = element.children;
    for (const KeyGroup& group : element.groups) {
      keys_.insert(keys_.end(), group.keys.begin(), group.keys.end());
    }
    std::sort(keys_.begin(), keys_.end());
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
  }

  // The element's key.
  const std::u16string& key() const noexcept { return key_; }

  // Whether the element takes text other than whitespace.
  bool text() const noexcept { return text_; }

  // Whether the element takes a child whose key is `key`.
  bool accepts(std::u16string_view key) const {
    return anyChild_ || std::binary_search(keys_.begin(), keys_.end(), key);
  }

  // The keys of the children it takes.
  const std::vector<std::u16string>& keys() const noexcept { return keys_; }

 private:
  std::u16string key_;
  bool text_;
  bool anyChild_;
  std::vector<std::u16string> keys_;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_CONTENT_RULE_H_
