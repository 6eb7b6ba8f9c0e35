/*
 * Turns the typed calls of a factory into calls on one untyped build handle, and types what comes
 * back. A creator, callable or declaration is wrapped in an element creator, checked for null and
 * for a null key in one place, then erased into an `OwnedProduct` and registered under its key. A
 * document goes to the handle as a file, a source or a string, and the erased root is given its
 * type again by `productOf`. The tree calls take the same three routes, but through a shared
 * helper that also brings back the ids and warnings of the build.
 */
#ifndef XMLFACTORY_DETAIL_FACTORY_MEMBERS_H_
#define XMLFACTORY_DETAIL_FACTORY_MEMBERS_H_

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <xercesc/sax/InputSource.hpp>
#include <xmlfactory/detail/declared_creator.h>
#include <xmlfactory/detail/is_path.h>
#include <xmlfactory/detail/owned_product.h>
#include <xmlfactory/detail/unique_function.h>
#include <xmlfactory/element_creator.h>
#include <xmlfactory/factory_using_xml.h>

// The calls of `FactoryUsingXml`, defined out of its class: each hands its
// untyped work to the build handle. Each is `inline`, as a definition in the
// class is, so that the compiler weighs them as it did there.
namespace xmlfactory {

// Members are initialised in the order the class declares them, not the order written here, so the
// face has to be declared before the build handle for the handle to receive a constructed face.
template <class Product, class Creator>
inline FactoryUsingXml<Product, Creator>::FactoryUsingXml(
    const FactoryOptions& options)
    : xmlfactoryFace_(*this), xmlfactoryBuild_(xmlfactoryFace_, options) {}

template <class Product, class Creator>
inline bool FactoryUsingXml<Product, Creator>::addCreator(
    std::unique_ptr<ElementCreator<Product>> creator) {
  // A null `creator` needs no check here, as `xmlfactoryRegister_` returns false for it. The null
  // second argument says that no declaration describes the element.
  return xmlfactoryRegister_(std::move(creator), nullptr);
}

template <class Product, class Creator>
inline bool FactoryUsingXml<Product, Creator>::addCreator(
    std::unique_ptr<Creator> creator) {
  // This has to be tested before wrapping: the `AttributesCreator` made below is itself never
  // null, so the test in `xmlfactoryRegister_` would not notice a null creator inside it.
  if (!creator) return false;
  return xmlfactoryRegister_(
      std::make_unique<detail::AttributesCreator<Product, Creator>>(
          std::move(creator)),
      nullptr);
}

template <class Product, class Creator>
template <class Made>
inline bool FactoryUsingXml<Product, Creator>::declare(
    const ElementDeclaration<Made>& declaration) {
  static_assert(std::is_base_of_v<Product, Made>,
                "declare(declaration): Made must derive from the product");
  // Without a `make` callable, `Made` has to be built from the element or from nothing, so a type
  // that allows neither stops here with a readable message. The overload that takes `make` has no
  // such demand.
  static_assert(std::is_constructible_v<Made, const Element&> ||
                    std::is_default_constructible_v<Made>,
                "declare(declaration): Made must be made from an element, "
                "or default constructible");
  // `void` in place of a callable type selects the creator that makes `Made` by itself, and the
  // empty `Stored()` fills the argument where the other overload passes its callable.
  return xmlfactoryRegister_(
      std::make_unique<detail::DeclaredCreator<Product, Made, void>>(
          declaration,
          typename detail::DeclaredCreator<Product, Made, void>::Stored()),
      &declaration.description());
}

template <class Product, class Creator>
template <class Made, class Make>
inline bool FactoryUsingXml<Product, Creator>::declare(
    const ElementDeclaration<Made>& declaration, Make make) {
  return xmlfactoryRegister_(
      std::make_unique<detail::DeclaredCreator<Product, Made, Make>>(
          declaration, std::move(make)),
      &declaration.description());
}

template <class Product, class Creator>
inline const Vocabulary& FactoryUsingXml<Product, Creator>::vocabulary()
    const noexcept {
  return xmlfactoryBuild_.vocabulary();
}

template <class Product, class Creator>
template <class Make>
inline bool FactoryUsingXml<Product, Creator>::addCreator(
    std::u16string_view key, Make make) {
  // The pointer is given the base type at once, so that the call matches the `ElementCreator`
  // overload exactly and is not weighed against the one taking `Creator`.
  return addCreator(std::unique_ptr<ElementCreator<Product>>(
      new detail::CallableCreator<Product, Make>(key, std::move(make))));
}

template <class Product, class Creator>
template <class Make>
inline bool FactoryUsingXml<Product, Creator>::addCreator(
    std::u16string_view key, Make make,
    std::initializer_list<std::u16string_view> attributes) {
  return addCreator(std::unique_ptr<ElementCreator<Product>>(
      new detail::CallableCreator<Product, Make>(key, std::move(make),
                                                 attributes)));
}

template <class Product, class Creator>
template <class Fallback>
inline void FactoryUsingXml<Product, Creator>::setFallback(Fallback fallback) {
  std::unique_ptr<detail::ElementCreatorOf<Product>> held;
  // For a literal `nullptr` this branch is discarded at compile time, so no `FallbackCreator` is
  // instantiated for a type that cannot be called.
  if constexpr (!std::is_same_v<Fallback, std::nullptr_t>) {
    if (!detail::isEmptyCallable(fallback)) {
      held.reset(
          new detail::FallbackCreator<Product, Fallback>(std::move(fallback)));
    }
  }
  // Runs in every case: for `nullptr`, or a callable found empty, `held` is still null and the
  // handle is given a null creator.
  xmlfactoryBuild_.setFallback(
      detail::OwnedProduct::of<detail::ElementCreatorOf<Product>>(
          std::move(held)));
}

template <class Product, class Creator>
inline std::unique_ptr<Product> FactoryUsingXml<Product, Creator>::create(
    const char* fileName) {
  // The null stands where the tree calls pass an `IdMap`: a plain `create` returns the root alone.
  return detail::productOf<Product>(
      xmlfactoryBuild_.createFile(fileName, nullptr));
}

// The condition on `Path` matters to overload choice: without it, an object of a class derived
// from `InputSource` would match this template better than the overload taking the base class.
template <class Product, class Creator>
template <class Path, std::enable_if_t<detail::IsPath<Path>::value, int>>
inline std::unique_ptr<Product> FactoryUsingXml<Product, Creator>::create(
    const Path& path) {
  return create(path.c_str());
}

template <class Product, class Creator>
inline std::unique_ptr<Product> FactoryUsingXml<Product, Creator>::create(
    const xercesc::InputSource& source) {
  return detail::productOf<Product>(
      xmlfactoryBuild_.createSource(source, nullptr));
}

template <class Product, class Creator>
inline std::unique_ptr<Product>
FactoryUsingXml<Product, Creator>::createFromString(std::string_view document,
                                                    const char* name) {
  return detail::productOf<Product>(
      xmlfactoryBuild_.createString(document, name, nullptr));
}

template <class Product, class Creator>
inline Tree<Product> FactoryUsingXml<Product, Creator>::createTree(
    const char* fileName) {
  // The lambda holds `fileName` by reference, so it can be run only while this call lasts. The
  // `IdMap` comes from whoever runs it, not from here.
  return xmlfactoryTree_([&](detail::IdMap* keep) {
    return xmlfactoryBuild_.createFile(fileName, keep);
  });
}

template <class Product, class Creator>
template <class Path, std::enable_if_t<detail::IsPath<Path>::value, int>>
inline Tree<Product> FactoryUsingXml<Product, Creator>::createTree(
    const Path& path) {
  return createTree(path.c_str());
}

template <class Product, class Creator>
inline Tree<Product> FactoryUsingXml<Product, Creator>::createTree(
    const xercesc::InputSource& source) {
  return xmlfactoryTree_([&](detail::IdMap* keep) {
    return xmlfactoryBuild_.createSource(source, keep);
  });
}

template <class Product, class Creator>
inline Tree<Product> FactoryUsingXml<Product, Creator>::createTreeFromString(
    std::string_view document, const char* name) {
  return xmlfactoryTree_([&](detail::IdMap* keep) {
    return xmlfactoryBuild_.createString(document, name, keep);
  });
}

template <class Product, class Creator>
inline Included<Product> FactoryUsingXml<Product, Creator>::include(
    std::u16string_view href) {
  return detail::includedOf<Product>(xmlfactoryBuild_.include(href));
}

template <class Product, class Creator>
template <class T, class Use>
inline void FactoryUsingXml<Product, Creator>::refer(std::u16string_view id,
                                                     Use use) {
  // The final `false` is all that sets this call apart from the two-argument `referIfPresent`,
  // which passes `true` to make the reference optional. `use` is moved into the reference, so a
  // move-only callable can be given.
  xmlfactoryBuild_.refer(id,
                         detail::wantedOf<T, Product>(std::move(use), false));
}

template <class Product, class Creator>
template <class T, class Use>
inline void FactoryUsingXml<Product, Creator>::referIfPresent(
    std::u16string_view id, Use use) {
  xmlfactoryBuild_.refer(id,
                         detail::wantedOf<T, Product>(std::move(use), true));
}

template <class Product, class Creator>
template <class T, class Use, class Otherwise>
inline void FactoryUsingXml<Product, Creator>::referIfPresent(
    std::u16string_view id, Use use, Otherwise otherwise) {
  // `otherwise` travels with `use` in the same object, so the handle has one `refer` for all three
  // forms.
  xmlfactoryBuild_.refer(id, detail::wantedOf<T, Product>(
                                 std::move(use), true, std::move(otherwise)));
}

template <class Product, class Creator>
inline const std::vector<CreateError>&
FactoryUsingXml<Product, Creator>::warnings() const noexcept {
  // This is a reference to the handle's own list, not a copy; a `Tree` instead has its warnings
  // moved into it.
  return xmlfactoryBuild_.warnings();
}

template <class Product, class Creator>
inline std::size_t FactoryUsingXml<Product, Creator>::warningsNotKept()
    const noexcept {
  return xmlfactoryBuild_.warningsNotKept();
}

template <class Product, class Creator>
inline void FactoryUsingXml<Product, Creator>::setIncludeRoot(
    const char* root) {
  xmlfactoryBuild_.setIncludeRoot(root);
}

template <class Product, class Creator>
template <class Path, std::enable_if_t<detail::IsPath<Path>::value, int>>
inline void FactoryUsingXml<Product, Creator>::setIncludeRoot(
    const Path& root) {
  setIncludeRoot(root.c_str());
}

template <class Product, class Creator>
inline void FactoryUsingXml<Product, Creator>::setIncludeSource(
    std::unique_ptr<IncludeSource> source) {
  // Tested before `source` is moved, so a throw leaves the handle's present source in place; the
  // new one is destroyed with the parameter.
  if (xmlfactoryBuild_.building()) {
    throw std::logic_error("setIncludeSource: a build is under way");
  }
  xmlfactoryBuild_.setIncludeSource(std::move(source));
}

template <class Product, class Creator>
inline void FactoryUsingXml<Product, Creator>::setIdAttributes(
    std::vector<std::u16string> names) {
  xmlfactoryBuild_.setIdAttributes(std::move(names));
}

template <class Product, class Creator>
template <class Create>
inline Tree<Product> FactoryUsingXml<Product, Creator>::xmlfactoryTree_(
    const Create& create) {
  // `create` is one of the lambdas above, so files, sources and strings share this one conversion
  // from an erased tree to a typed one.
  detail::BuiltTree tree = xmlfactoryBuild_.createTree(create);
  // Each argument moves from a different member of `tree`, so the unspecified order in which
  // arguments are evaluated does not matter.
  return detail::TreeAccess::make(
      detail::productOf<Product>(std::move(tree.root)), std::move(tree.ids),
      std::move(tree.warnings), tree.warningsNotKept);
}

template <class Product, class Creator>
template <class Made>
inline bool FactoryUsingXml<Product, Creator>::xmlfactoryRegister_(
    std::unique_ptr<Made> creator, const ElementDescription* declared) {
  // The order of the two tests matters, as the second dereferences the pointer. On false, the
  // creator is destroyed with the parameter and nothing is registered.
  if (!creator || creator->getKey() == nullptr) return false;
  // Read before the call below, not within it: arguments may be evaluated in any order, and
  // `creator` could already be empty once it has been moved from. Moving the pointer leaves the
  // creator itself where it is.
  const XMLCh* key = creator->getKey();
  return xmlfactoryBuild_.addCreator(
      declared, key,
      detail::OwnedProduct::of<detail::ElementCreatorOf<Product>>(
          std::move(creator)));
}

}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_FACTORY_MEMBERS_H_
