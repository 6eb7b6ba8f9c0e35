#ifndef XMLFACTORY_VOCABULARY_H_
#define XMLFACTORY_VOCABULARY_H_

#include <string>
#include <string_view>
#include <vector>

#include <xmlfactory/config.h>
#include <xmlfactory/factory_options.h>
#include <xmlfactory/schema_type.h>

namespace xmlfactory {

/// A named group of element keys, such as "any shape", that an element may
/// take as its children.
struct KeyGroup {
  /// The group's name, an XML name, as a schema defines it.
  std::u16string name;
  /// The keys of the group.
  std::vector<std::u16string> keys;
  /// A one-line description.
  std::string description;
};

/// An attribute of a declared element, as the factory checks it and a
/// schema shows it.
struct AttributeDescription {
  /// The name, as `Element::has` takes it.
  std::u16string name;
  /// How its values appear in a schema.
  SchemaType type;
  /// Whether an element must have it.
  bool required = false;
  /// The value that an optional attribute takes when it is absent, as a
  /// document would write it.
  std::u16string defaultValue;
  /// A one-line description.
  std::string description;
};

/// An element key that the factory creates, and what its declaration says
/// of it; a key registered without a declaration is `open`.
struct XMLFACTORY_API ElementDescription {
  /// The key, as the factory's options form it.
  std::u16string key;
  /// Whether the element was registered without a declaration: then it
  /// takes every attribute, child and text.
  bool open = true;
  /// A one-line description.
  std::string description;
  /// Its attributes, in the order they were declared. Others are refused,
  /// but those in a namespace other than the element's (`xml:` ones among
  /// them), as `Element::allowOnly` allows them.
  std::vector<AttributeDescription> attributes;
  /// Whether it takes text beside its children (whitespace is always
  /// allowed).
  bool text = false;
  /// Whether it takes every child.
  bool anyChild = false;
  /// The keys of the children it takes, one by one.
  std::vector<std::u16string> children;
  /// The groups of the children it takes.
  std::vector<KeyGroup> groups;

  /// Returns whether it takes a child whose key is `child`.
  bool accepts(std::u16string_view child) const;
};

/// What a factory's elements are, from their declarations: the keys it
/// creates, in key order, with their attributes, children and text, for a
/// schema or a reference page to be written from.
class XMLFACTORY_API Vocabulary {
 public:
  /// Makes an empty vocabulary whose keys are formed as `keys` says.
  explicit Vocabulary(ElementKey keys = ElementKey::kQualifiedName)
      : keys_(keys) {}
  // Copied, moved and destroyed out of line.
  /// Copies `other`.
  Vocabulary(const Vocabulary& other);
  /// Takes over `other`.
  Vocabulary(Vocabulary&& other) noexcept;
  /// Copies `other` into this vocabulary.
  Vocabulary& operator=(const Vocabulary& other);
  /// Takes over `other` in this vocabulary.
  Vocabulary& operator=(Vocabulary&& other) noexcept;
  ~Vocabulary();

  /// Returns how the keys are formed.
  ElementKey keys() const noexcept { return keys_; }

  /// Returns every element, in key order.
  const std::vector<ElementDescription>& elements() const noexcept {
    return elements_;
  }

  /// Returns the element of `key`, or null.
  const ElementDescription* find(std::u16string_view key) const;

  /// Returns every group that an element takes, in name order.
  std::vector<KeyGroup> groups() const;

  /// Checks that `element` could be added.
  /// @throws std::invalid_argument when it takes a group of the same name
  ///   as another that it or another element takes, but not with the same
  ///   keys (in any order).
  void check(const ElementDescription& element) const;

  /// Adds `element`, unless its key is there already; checks it first.
  bool add(ElementDescription element);

 private:
  // Refuses `group` when `known` has its name and other keys.
  static void refuseOther(const KeyGroup& group, const KeyGroup& known);

  // The first element whose key does not order before `key`.
  std::vector<ElementDescription>::const_iterator lowerBound(
      std::u16string_view key) const;

  ElementKey keys_;
  std::vector<ElementDescription> elements_;
};

}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/schema/vocabulary.cpp>
#endif

#endif  // XMLFACTORY_VOCABULARY_H_
