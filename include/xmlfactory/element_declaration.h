#ifndef XMLFACTORY_ELEMENT_DECLARATION_H_
#define XMLFACTORY_ELEMENT_DECLARATION_H_

#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <xmlfactory/config.h>
#include <xmlfactory/detail/attribute_readers.h>
#include <xmlfactory/detail/declaration_core.h>
#include <xmlfactory/detail/typed_reader.h>
#include <xmlfactory/element.h>
#include <xmlfactory/schema_type.h>
#include <xmlfactory/text/utf8.h>
#include <xmlfactory/value_reader.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {

namespace detail {
struct DeclarationAccess;
}  // namespace detail

/// The declaration of one element key: its attributes with their types,
/// whether it takes text, the children it takes, and what it is. A factory
/// checks every such element against it, and writes it in a schema or a
/// reference page (see `FactoryUsingXml::declare`).
///
/// With a class `Made` (derived from the factory's product, and default
/// constructible), attributes may be bound to its members or setters: the
/// factory then makes the product itself, and reads each attribute into
/// its member. With `Made` left void, attributes are declared by type
/// alone, and a creator of your own makes the product.
template <class Made = void>
class ElementDeclaration {
 public:
  /// Declares the element `key` (as the factory's options form keys), which
  /// `description` describes in one line. It takes no attribute, no text
  /// and no child until they are declared.
  explicit ElementDeclaration(std::u16string_view key,
                              std::string_view description = {})
      : core_(key, description) {}

  /// Declares the required attribute `name` (as `Element::has` takes it),
  /// read into `member` (a data member of `Made`, or a setter taking the
  /// value) with the type the member has.
  template <class Member, class M = Made,
            std::enable_if_t<!std::is_void_v<M>, int> = 0>
  ElementDeclaration& required(std::u16string_view name, Member M::*member,
                               std::string_view description = {}) {
    using T = typename detail::MemberValue<Member>::type;
    return add<T, false>(name, member, std::nullopt, {}, description);
  }

  /// Declares the optional attribute `name`, read into `member`, which takes
  /// the value `fallback` (written as a document writes it) when the
  /// element has no such attribute.
  /// @throws std::invalid_argument when `fallback` is no value of the type.
  template <class Member, class M = Made,
            std::enable_if_t<!std::is_void_v<M>, int> = 0>
  ElementDeclaration& optional(std::u16string_view name, Member M::*member,
                               std::u16string_view fallback,
                               std::string_view description = {}) {
    using T = typename detail::MemberValue<Member>::type;
    return add<T, false>(name, member, fallback, {}, description);
  }

  /// Declares the required attribute `name`, one of `names` (as
  /// `Element::get(name, names)` reads it), read into `member`.
  template <class Member, class M = Made,
            std::enable_if_t<!std::is_void_v<M>, int> = 0>
  ElementDeclaration& required(
      std::u16string_view name, Member M::*member,
      Names<typename detail::MemberValue<Member>::type> names,
      std::string_view description = {}) {
    using T = typename detail::MemberValue<Member>::type;
    return add<T, true>(name, member, std::nullopt, listOf(names), description);
  }

  /// Declares the optional attribute `name`, one of `names`, read into
  /// `member`, which takes the value named `fallback` when it is absent.
  template <class Member, class M = Made,
            std::enable_if_t<!std::is_void_v<M>, int> = 0>
  ElementDeclaration& optional(
      std::u16string_view name, Member M::*member,
      Names<typename detail::MemberValue<Member>::type> names,
      std::u16string_view fallback, std::string_view description = {}) {
    using T = typename detail::MemberValue<Member>::type;
    return add<T, true>(name, member, fallback, listOf(names), description);
  }

  /// Declares the required attribute `name` of type `T`, which a creator of
  /// your own reads.
  template <class T>
  ElementDeclaration& required(std::u16string_view name,
                               std::string_view description = {}) {
    return add<T, false>(name, nullptr, std::nullopt, {}, description);
  }

  /// Declares the optional attribute `name` of type `T`, whose default is
  /// `fallback`, as a creator of your own applies it.
  /// @throws std::invalid_argument when `fallback` is no `T`.
  template <class T>
  ElementDeclaration& optional(std::u16string_view name,
                               std::u16string_view fallback,
                               std::string_view description = {}) {
    return add<T, false>(name, nullptr, fallback, {}, description);
  }

  /// Declares the required attribute `name`, one of `names`, which a
  /// creator of your own reads.
  template <class T>
  ElementDeclaration& required(std::u16string_view name, Names<T> names,
                               std::string_view description = {}) {
    return add<T, true>(name, nullptr, std::nullopt, listOf(names),
                        description);
  }

  /// Declares the optional attribute `name`, one of `names`, whose default
  /// is the value named `fallback`.
  template <class T>
  ElementDeclaration& optional(std::u16string_view name, Names<T> names,
                               std::u16string_view fallback,
                               std::string_view description = {}) {
    return add<T, true>(name, nullptr, fallback, listOf(names), description);
  }

  /// Lets the element hold text, as the factory's options hand it over.
  /// Without it, text other than whitespace is refused.
  ElementDeclaration& text() {
    core_.text();
    return *this;
  }

  /// Lets the element take children of the keys `keys`.
  ElementDeclaration& children(
      std::initializer_list<std::u16string_view> keys) {
    core_.children(keys);
    return *this;
  }

  /// Lets the element take children of every key in `group`.
  ElementDeclaration& children(const KeyGroup& group) {
    core_.children(group);
    return *this;
  }

  /// Lets the element take every child that the factory creates.
  ElementDeclaration& anyChild() {
    core_.anyChild();
    return *this;
  }

  /// Returns what the declaration says, as a schema shows it.
  const ElementDescription& description() const noexcept {
    return core_.element();
  }

 private:
  friend struct detail::DeclarationAccess;

  template <class T>
  static detail::NameList<T> listOf(Names<T> names) {
    return detail::NameList<T>(names.begin(), names.end());
  }

  // Declares the attribute `name` of type `T`, read into `member` (null to
  // check it only), optional with `fallback` when it is a string view;
  // required for `std::nullopt`, whose call reads no default.
  template <class T, bool Named, class Member, class Fallback>
  ElementDeclaration& add(std::u16string_view name, Member member,
                          Fallback fallback, detail::NamesOf<T, Named> names,
                          std::string_view description) {
    core_.refuseTwice(name);
    if constexpr (Named) {
      for (const auto& each : names) {
        detail::DeclarationCore::refuseSpaces(name, each.first);
      }
    }
    std::optional<T> value;
    const std::u16string_view* given = nullptr;
    if constexpr (!std::is_same_v<Fallback, std::nullopt_t>) {
      value = defaultOf<T, Named>(name, fallback, names);
      given = &fallback;
    }
    // Described first: the readers never outnumber the attributes.
    if constexpr (!Named) {
      core_.describe(name, description, given, detail::schemaTypeMaker<T>());
    } else {
      std::vector<std::u16string_view> tokens;
      for (const auto& each : names) tokens.push_back(each.first);
      core_.describeNamed(name, description, given, tokens.data(),
                          tokens.size());
    }
    if constexpr (std::is_same_v<Member, std::nullptr_t>) {
      readers_.add(
          std::make_shared<const detail::TypedReader<Made, T, void, Named>>(
              std::move(names)));
    } else {
      using Type = std::remove_pointer_t<decltype(detail::memberType(member))>;
      readers_.add(
          std::make_shared<const detail::TypedReader<Made, T, Type, Named>>(
              member, std::move(value), std::move(names)));
    }
    return *this;
  }

  // The value that `fallback` writes, the default of the attribute `name`.
  // @throws std::invalid_argument when it is none.
  template <class T, bool Named>
  static T defaultOf(std::u16string_view name, std::u16string_view fallback,
                     const detail::NamesOf<T, Named>& names) {
    std::optional<T> value;
    if constexpr (!Named) {
      value = ValueReader<T>::read(fallback);
    } else {
      for (const auto& each : names) {
        if (each.first == detail::trimmed(fallback)) value = each.second;
      }
    }
    if (!value) detail::DeclarationCore::refuseDefault(name);
    return std::move(*value);
  }

  detail::DeclarationCore core_;
  detail::AttributeReaders readers_;
};

namespace detail {

// Reaches what a declaration keeps for the factory.
struct DeclarationAccess {
  template <class Made>
  static const AttributeReaders& readers(
      const ElementDeclaration<Made>& declaration) {
    return declaration.readers_;
  }
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_ELEMENT_DECLARATION_H_
