#ifndef XMLFACTORY_SRC_SCHEMA_SCHEMA_NAMES_H_
#define XMLFACTORY_SRC_SCHEMA_SCHEMA_NAMES_H_

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/util/XMLChar.hpp>
#include <xmlfactory/detail/attribute_lookup.h>
#include <xmlfactory/factory_options.h>
#include <xmlfactory/text/utf8.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {
namespace detail {

// The name of an element as a schema declares it.
struct SchemaName {
  // Its namespace, empty for none.
  std::u16string uri;
  // Its local name, an NCName.
  std::u16string local;
};

// Whether `name` is an XML name without a colon.
inline bool isNcName(std::u16string_view name) {
  return !name.empty() &&
         xercesc::XMLChar1_0::isValidNCName(name.data(), name.size());
}

// The name of the element whose key is `key`, formed as `keys` says.
// @throws std::invalid_argument, its message opened by `writer`, for a key
//   with a prefix, which names no namespace, or for one that no element of
//   a document can have.
inline SchemaName schemaNameOf(std::u16string_view key, ElementKey keys,
                               std::string_view writer) {
  SchemaName name;
  name.local = std::u16string(key);
  const std::size_t close = key.find(u'}');
  if (keys == ElementKey::kNamespace && key.substr(0, 1) == u"{" &&
      close != std::u16string_view::npos && close > 1) {
    name.uri = std::u16string(key.substr(1, close - 1));
    name.local = std::u16string(key.substr(close + 1));
  }
  const std::size_t colon = key.find(u':');
  if (keys == ElementKey::kQualifiedName &&
      colon != std::u16string_view::npos && isNcName(key.substr(0, colon)) &&
      isNcName(key.substr(colon + 1))) {
    throw std::invalid_argument(
        std::string(writer) + ": key '" + toUtf8(key) +
        "' has a prefix; declare namespaced elements with namespace keys");
  }
  if (!isNcName(name.local)) {
    throw std::invalid_argument(std::string(writer) + ": key '" + toUtf8(key) +
                                "' is no element name");
  }
  return name;
}

// Checks the names of the attributes that `element` declares.
// @throws std::invalid_argument, its message opened by `writer`, for a name
//   that no attribute of a document can have.
inline void checkAttributeNames(const ElementDescription& element,
                                std::string_view writer) {
  for (const AttributeDescription& attribute : element.attributes) {
    const AttributeName name(attribute.name);
    // An xmlns attribute declares a namespace; no element holds it.
    if (!isNcName(name.local) || (name.uri.empty() && name.local == u"xmlns")) {
      throw std::invalid_argument(
          std::string(writer) + ": attribute '" + toUtf8(attribute.name) +
          "' of '" + toUtf8(element.key) + "' is no attribute name");
    }
  }
}

// The keys among `keys` that name elements of `vocabulary`, each once, in
// key order; a schema leaves the others out, as the factory knows no such
// element.
inline std::vector<std::u16string> knownKeys(
    const Vocabulary& vocabulary, const std::vector<std::u16string>& keys) {
  std::vector<std::u16string> known;
  for (const std::u16string& key : keys) {
    if (vocabulary.find(key) != nullptr) known.push_back(key);
  }
  std::sort(known.begin(), known.end());
  known.erase(std::unique(known.begin(), known.end()), known.end());
  return known;
}

// Whether the declared attribute `name` of `element`, whose namespace is
// `uri`, is read from an attribute in that namespace where the element has
// none in no namespace: a `local` one is, unless `{uri}local` is declared
// too.
inline bool alsoInElementsNamespace(const ElementDescription& element,
                                    std::u16string_view uri,
                                    const AttributeName& name) {
  if (name.qualified || uri.empty()) return false;
  for (const AttributeDescription& attribute : element.attributes) {
    const AttributeName other(attribute.name);
    if (other.qualified && other.uri == uri && other.local == name.local) {
      return false;
    }
  }
  return true;
}

// The pattern of the numbers written with at most `longest` characters
// after their sign and leading zeros, as SchemaType::longestNumber counts
// them. Its group takes the leading zeros and the first character counted
// (a digit that is not zero, the zero that no digit follows, or the
// point), so that at most `longest` - 1 follow.
inline std::string numberLengthPattern(std::size_t longest) {
  return "[+\\-]?(0*[1-9]|0+|\\.)[0-9.eE+\\-]{0," +
         std::to_string(longest - 1) + "}";
}

// Gives the components of a schema names of their own, each an NCName.
class UniqueNames {
 public:
  // Returns `wanted`, or, when it is no NCName, `wanted` with every
  // character but ASCII letters, digits, '.', '-' and '_' written as '_'
  // (and '_' before a first character that cannot start a name); followed
  // by ".2", ".3", ... when a name given before is the same.
  std::string take(std::u16string_view wanted) {
    std::string name;
    if (isNcName(wanted)) {
      name = toUtf8(wanted);
    } else {
      for (const char16_t c : wanted) {
        const bool letter =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool other = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
        if (name.empty() && !letter && c != u'_') name += '_';
        name += letter || other ? static_cast<char>(c) : '_';
      }
      if (name.empty()) name = "_";
    }
    std::string unique = name;
    for (int n = 2; !taken_.insert(unique).second; ++n) {
      unique = name + "." + std::to_string(n);
    }
    return unique;
  }

 private:
  std::set<std::string> taken_;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_SRC_SCHEMA_SCHEMA_NAMES_H_
