#ifndef XMLFACTORY_DETAIL_CONTENT_RULE_H_
#define XMLFACTORY_DETAIL_CONTENT_RULE_H_

#include <set>
#include <string>
#include <string_view>

#include <xmlfactory/vocabulary.h>

namespace xmlfactory {
namespace detail {

// What a declared element takes beside its attributes, as a build checks
// it: its key, whether it takes text, and the keys of its children.
class ContentRule {
 public:
  explicit ContentRule(const ElementDescription& element)
      : key_(element.key), text_(element.text), anyChild_(element.anyChild) {
    keys_.insert(element.children.begin(), element.children.end());
    for (const KeyGroup& group : element.groups) {
      keys_.insert(group.keys.begin(), group.keys.end());
    }
  }

  // The element's key.
  const std::u16string& key() const noexcept { return key_; }

  // Whether the element takes text other than whitespace.
  bool text() const noexcept { return text_; }

  // Whether the element takes a child whose key is `key`.
  bool accepts(std::u16string_view key) const {
    return anyChild_ || keys_.find(key) != keys_.end();
  }

  // The keys of the children it takes.
  const std::set<std::u16string, std::less<>>& keys() const noexcept {
    return keys_;
  }

 private:
  std::u16string key_;
  bool text_;
  bool anyChild_;
  std::set<std::u16string, std::less<>> keys_;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_CONTENT_RULE_H_
