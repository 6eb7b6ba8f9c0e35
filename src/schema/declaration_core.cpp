// What an element declaration says, and the checks of its attributes.
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <xmlfactory/detail/attribute_lookup.h>
#include <xmlfactory/detail/declaration_core.h>
#include <xmlfactory/text/utf8.h>
#include <xmlfactory/value_reader.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {
namespace detail {

// Builds up the ElementDescription that the schema writers read, starting from a key and a
// description and marked as not open. The describe functions append attributes, and the children
// functions append keys or groups, so repeated calls add up in call order. Appending checks
// nothing: the refuse functions are separate steps that throw std::invalid_argument, and a caller
// runs them before the matching append.
XMLFACTORY_INLINE DeclarationCore::DeclarationCore(
    std::u16string_view key, std::string_view description) {
  element_.key = std::u16string(key);
  element_.open = false;
  element_.description = std::string(description);
}

XMLFACTORY_INLINE DeclarationCore::DeclarationCore(
    const DeclarationCore& other) = default;
XMLFACTORY_INLINE DeclarationCore::DeclarationCore(
    DeclarationCore&& other) noexcept = default;
XMLFACTORY_INLINE DeclarationCore& DeclarationCore::operator=(
    const DeclarationCore& other) = default;
XMLFACTORY_INLINE DeclarationCore& DeclarationCore::operator=(
    DeclarationCore&& other) noexcept = default;
XMLFACTORY_INLINE DeclarationCore::~DeclarationCore() = default;

// Must run before describe appends `name`, which would otherwise match itself.
XMLFACTORY_INLINE void DeclarationCore::refuseTwice(
    std::u16string_view name) const {
  const AttributeName wanted(name);
  for (const AttributeDescription& each : element_.attributes) {
    const AttributeName known(each.name);
    // Both parts must match, so `id` and `{urn:x}id` can be declared side by side.
    if (known.local == wanted.local && known.uri == wanted.uri) {
      throw std::invalid_argument("ElementDeclaration: '" + toUtf8(name) +
                                  "' is declared twice");
    }
  }
}

// An empty `value` passes, as there is no character to refuse.
XMLFACTORY_INLINE void DeclarationCore::refuseSpaces(
    std::u16string_view name, std::u16string_view value) {
  for (const char16_t c : value) {
    if (isXmlSpace(c)) {
      throw std::invalid_argument("ElementDeclaration: the name '" +
                                  toUtf8(value) + "' of '" + toUtf8(name) +
                                  "' holds whitespace");
    }
  }
}

// Throws on every call: the caller has already found the default unfit, and `name` serves the
// message alone.
XMLFACTORY_INLINE void DeclarationCore::refuseDefault(
    std::u16string_view name) {
  throw std::invalid_argument("ElementDeclaration: the default of '" +
                              toUtf8(name) + "' is no value of its type");
}

XMLFACTORY_INLINE void DeclarationCore::describe(
    std::u16string_view name, std::string_view description,
    const std::u16string_view* fallback, SchemaType type) {
  AttributeDescription attribute;
  attribute.name = std::u16string(name);
  attribute.description = std::string(description);
  // A null `fallback` means required. A pointer to an empty view means optional with an empty
  // default, which the reference page shows as "default empty".
  attribute.required = fallback == nullptr;
  attribute.type = std::move(type);
  if (fallback != nullptr) attribute.defaultValue = std::u16string(*fallback);
  element_.attributes.push_back(std::move(attribute));
}

XMLFACTORY_INLINE void DeclarationCore::describe(
    std::u16string_view name, std::string_view description,
    const std::u16string_view* fallback, SchemaType (*type)()) {
  // A null `type` gives a default SchemaType, with no facets set.
  describe(name, description, fallback,
           type != nullptr ? type() : SchemaType{});
}

XMLFACTORY_INLINE void DeclarationCore::describeNamed(
    std::u16string_view name, std::string_view description,
    const std::u16string_view* fallback, const std::u16string_view* names,
    std::size_t count) {
  SchemaType type;
  // Names u"left" and u"right" become a token limited to those two values; with a `count` of 0 the
  // enumeration stays empty and the type is a plain token.
  type.base = "token";
  for (std::size_t i = 0; i < count; ++i) {
    type.enumeration.push_back(toUtf8(names[i]));
  }
  describe(name, description, fallback, std::move(type));
}

XMLFACTORY_INLINE void DeclarationCore::children(
    std::initializer_list<std::u16string_view> keys) {
  for (const std::u16string_view key : keys) {
    // Keys are kept as given, duplicates and unknown ones included; knownKeys sorts and filters
    // them when a grammar is written.
    element_.children.emplace_back(key);
  }
}

XMLFACTORY_INLINE void DeclarationCore::children(const KeyGroup& group) {
  // Stores a copy, so later changes to the caller's group do not reach this declaration.
  element_.groups.push_back(group);
}

}  // namespace detail
}  // namespace xmlfactory
