#ifndef XMLFACTORY_DETAIL_DECLARATION_CORE_H_
#define XMLFACTORY_DETAIL_DECLARATION_CORE_H_

#include <initializer_list>
#include <string_view>

#include <xmlfactory/config.h>
#include <xmlfactory/schema_type.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {
namespace detail {

// What an element declaration says, whatever its product: the description
// that a schema shows, and the checks of each attribute declared. Compiled
// once; `ElementDeclaration` adds the readers of its product's members.
class XMLFACTORY_API DeclarationCore {
 public:
  // Declares the element `key`, described by `description`, closed.
  DeclarationCore(std::u16string_view key, std::string_view description);
  DeclarationCore(const DeclarationCore& other);
  DeclarationCore(DeclarationCore&& other) noexcept;
  DeclarationCore& operator=(const DeclarationCore& other);
  DeclarationCore& operator=(DeclarationCore&& other) noexcept;
  ~DeclarationCore();

  // What the declaration says.
  const ElementDescription& element() const noexcept { return element_; }

  // Refuses a second declaration of the attribute `name`, however it is
  // written (`xml:lang` is `{http://www.w3.org/XML/1998/namespace}lang`).
  // @throws std::invalid_argument when it is declared already.
  void refuseTwice(std::u16string_view name) const;

  // Refuses `value`, a name of the attribute `name`'s values, when it holds
  // XML whitespace: a document's value is compared with it whole, but a
  // schema's token would take its spaces collapsed.
  // @throws std::invalid_argument when it does.
  static void refuseSpaces(std::u16string_view name, std::u16string_view value);

  // Refuses the default of the attribute `name`, which is no value of its
  // type.
  // @throws std::invalid_argument, always.
  [[noreturn]] static void refuseDefault(std::u16string_view name);

  // Describes the attribute `name`, of `type`, optional with the default
  // `*fallback` or required for null.
  void describe(std::u16string_view name, std::string_view description,
                const std::u16string_view* fallback, SchemaType type);

  // Describes the attribute `name` as `describe` does, of the type that
  // `type` makes, or of a string for null.
  void describe(std::u16string_view name, std::string_view description,
                const std::u16string_view* fallback, SchemaType (*type)());

  // Describes the attribute `name`, optional or required as `describe`
  // says, whose values are the tokens `names` (checked by `refuseSpaces`).
  void describeNamed(std::u16string_view name, std::string_view description,
                     const std::u16string_view* fallback,
                     const std::u16string_view* names, std::size_t count);

  // The element holds text, children of `keys`, of `group`, or any.
  void text() noexcept { element_.text = true; }
  void children(std::initializer_list<std::u16string_view> keys);
  void children(const KeyGroup& group);
  void anyChild() noexcept { element_.anyChild = true; }

 private:
  ElementDescription element_;
};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/schema/declaration_core.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_DECLARATION_CORE_H_
