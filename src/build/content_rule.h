#ifndef XMLFACTORY_BUILD_CONTENT_RULE_H_
#define XMLFACTORY_BUILD_CONTENT_RULE_H_

#include <set>
#include <string>
#include <string_view>

#include <xmlfactory/config.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {
namespace detail {

// What a declared element takes beside its attributes, as a build checks
// it: its key, whether it takes text, and the keys of its children.
class XMLFACTORY_API ContentRule {
 public:
  explicit ContentRule(const ElementDescription& element);

  // The element's key.
  const std::u16string& key() const noexcept { return key_; }

  // Whether the element takes text other than whitespace.
  bool text() const noexcept { return text_; }

  // Whether the element takes a child whose key is `key`.
  bool accepts(std::u16string_view key) const;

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

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/build/content_rule.cpp>
#endif

#endif  // XMLFACTORY_BUILD_CONTENT_RULE_H_
