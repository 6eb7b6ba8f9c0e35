#ifndef XMLFACTORY_ELEMENT_H_
#define XMLFACTORY_ELEMENT_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/config.h>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/attribute_lookup.h>
#include <xmlfactory/detail/hint.h>
#include <xmlfactory/detail/message.h>
#include <xmlfactory/place.h>
#include <xmlfactory/value_reader.h>

XERCES_CPP_NAMESPACE_BEGIN
class Attributes;
class Locator;
XERCES_CPP_NAMESPACE_END

namespace xmlfactory {

namespace detail {
struct ElementAccess;
}  // namespace detail

/// How many items a list read by `Element::getList` must hold.
class ItemCount {
 public:
  /// Exactly `count` items.
  static constexpr ItemCount exactly(std::size_t count) noexcept {
    return ItemCount(count, count, Made());
  }

  /// At least `min` items.
  static constexpr ItemCount atLeast(std::size_t min) noexcept {
    return ItemCount(min, static_cast<std::size_t>(-1), Made());
  }

  /// From `min` to `max` items.
  static constexpr ItemCount between(std::size_t min,
                                     std::size_t max) noexcept {
    return ItemCount(min, max, Made());
  }

  /// Returns the fewest items allowed.
  constexpr std::size_t min() const noexcept { return min_; }

  /// Returns the most items allowed.
  constexpr std::size_t max() const noexcept { return max_; }

 private:
  // Made only by the functions above, so that a braced list passed to
  // `getList` is always its fallback.
  struct Made {};
  constexpr ItemCount(std::size_t min, std::size_t max, Made) noexcept
      : min_(min), max_(max) {}

  std::size_t min_;
  std::size_t max_;
};

/// The element whose product is being created: its names, its place, its
/// parent's product and its attributes, read as typed values. A view, valid
/// while its creator runs; keep what you need of it, such as its `place()`.
class XMLFACTORY_API Element {
 public:
  /// Views `attributes` alone: an element without names, depth, place or
  /// parent, as a creator called outside a build sees it.
  explicit Element(const xercesc::Attributes& attributes)
      : attributes_(&attributes) {}

  /// Returns the name as written, prefix included.
  std::u16string_view qualifiedName() const { return view(qualifiedName_); }

  /// Returns the namespace URI, empty for an element in no namespace.
  std::u16string_view namespaceUri() const { return view(namespaceUri_); }

  /// Returns the name without its prefix.
  std::u16string_view localName() const { return view(localName_); }

  /// Returns how deep the element lies: 1 for the root, 2 for its children.
  std::size_t depth() const noexcept { return depth_; }

  /// Returns the name of the document, as `Place::document`.
  std::string_view document() const noexcept { return document_; }

  /// Returns the line where the start tag ends, or 0 without a place.
  std::uint64_t line() const;

  /// Returns the column where the start tag ends, or 0 without a place.
  std::uint64_t column() const;

  /// Returns a copy of the element's place (where its start tag ends), for
  /// a product to keep.
  Place place() const;

  /// Returns the product of the enclosing element, or null for the root.
  /// `P` must be the factory's product type.
  /// @throws std::logic_error when `P` is another type.
  template <class P>
  P* parent() const {
    if (parent_ == nullptr) return nullptr;
    if (*productType_ != typeid(P)) {
      throw std::logic_error("Element::parent: not the factory's product type");
    }
    return static_cast<P*>(parent_);
  }

  /// Returns the attributes as the parser gives them.
  const xercesc::Attributes& attributes() const noexcept {
    return *attributes_;
  }

  /// Returns whether the attribute `name` is present. A name is `local`
  /// for an attribute in no namespace or in the element's, `{uri}local` for
  /// one in the namespace `uri`, and `xml:local` for one in the XML
  /// namespace: whatever prefix the document gives it.
  bool has(std::u16string_view name) const { return indexOf(name) >= 0; }

  /// Returns the attribute `name` (as `has` names it) as a `T`, read by
  /// `ValueReader<T>`.
  /// @throws CreateError of kind `kMissingAttribute` when it is absent, or
  ///   `kBadValue` when its value is no `T`, placed at the element.
  template <class T>
  T get(std::u16string_view name) const {
    return read<T>(required(name), ValueReader<T>::read);
  }

  /// Returns the attribute `name` as a `T`, or `fallback` when it is absent.
  /// @throws CreateError of kind `kBadValue` when its value is no `T`.
  template <class T>
  T get(std::u16string_view name, const T& fallback) const {
    const long index = indexOf(name);
    if (index < 0) return fallback;
    return read<T>(index, ValueReader<T>::read);
  }

  /// Returns the value that `names` gives to the attribute `name`, which
  /// must be present and one of them (whitespace around it allowed).
  /// @throws CreateError of kind `kMissingAttribute` or `kBadValue`; a bad
  ///   value's `hint()` names the closest of `names`.
  template <class T>
  T get(std::u16string_view name, Names<T> names) const {
    return readNamed<T>(required(name), names.begin(), names.end());
  }

  /// Returns the value that `names` gives to the attribute `name`, or
  /// `fallback` when it is absent.
  /// @throws CreateError of kind `kBadValue` when it is none of them.
  template <class T>
  T get(std::u16string_view name, Names<T> names, const T& fallback) const {
    const long index = indexOf(name);
    if (index < 0) return fallback;
    return readNamed<T>(index, names.begin(), names.end());
  }

  /// Returns the attribute `name` as a list of `T`, each item read by
  /// `ValueReader<T>`: items are separated by XML whitespace, one comma, or
  /// both ("1,2 3, 4"), and the whole value may have whitespace around it.
  /// An empty value is an empty list.
  /// @throws CreateError of kind `kMissingAttribute` when it is absent, or
  ///   `kBadValue` when an item is empty (",,") or no `T`, placed at the
  ///   element; the message ends " item=N", counting items from 1.
  template <class T>
  std::vector<T> getList(std::u16string_view name) const {
    return readList<T>(required(name), ItemCount::atLeast(0));
  }

  /// Returns the attribute `name` as a list of `T`, as `getList(name)`
  /// does, holding as many items as `count` allows.
  /// @throws CreateError of kind `kBadValue`, as `getList(name)` does, or
  ///   with a message that ends " count=N", the number of items found.
  template <class T>
  std::vector<T> getList(std::u16string_view name, ItemCount count) const {
    return readList<T>(required(name), count);
  }

  /// Returns the attribute `name` as a list of `T`, as `getList(name)`
  /// does, or `fallback` when it is absent.
  template <class T>
  std::vector<T> getList(std::u16string_view name,
                         std::vector<T> fallback) const {
    const long index = indexOf(name);
    if (index < 0) return fallback;
    return readList<T>(index, ItemCount::atLeast(0));
  }

  /// Returns the attribute `name` as a list of `T`, as
  /// `getList(name, count)` does, or `fallback` when it is absent.
  template <class T>
  std::vector<T> getList(std::u16string_view name, ItemCount count,
                         std::vector<T> fallback) const {
    const long index = indexOf(name);
    if (index < 0) return fallback;
    return readList<T>(index, count);
  }

  /// Refuses every attribute not named in `names` (named as `has` takes
  /// them), except those in a namespace other than the element's, `xml:`
  /// attributes among them.
  /// @throws CreateError of kind `kUnknownAttribute`, placed at the element;
  ///   its `hint()` names the closest of `names`.
  void allowOnly(std::initializer_list<std::u16string_view> names) const;

  /// Refuses every attribute not named in [`first`, `last`), a range of
  /// names, as `allowOnly(names)` does.
  template <class Iterator>
  void allowOnly(Iterator first, Iterator last) const;

 private:
  friend struct detail::ElementAccess;

  static std::u16string_view view(const XMLCh* text) {
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
  }

  // The attributes' count, and the parts of the one at `at`.
  XMLSize_t attributeCount() const;
  const XMLCh* valueAt(XMLSize_t at) const;
  const XMLCh* qNameAt(XMLSize_t at) const;
  const XMLCh* localNameAt(XMLSize_t at) const;
  const XMLCh* uriAt(XMLSize_t at) const;

  long indexOf(std::u16string_view name) const;

  long required(std::u16string_view name) const;

  // Reads the attribute at `index` with `readValue`; a bad value names the
  // attribute as the document writes it.
  template <class T, class Read>
  T read(long index, const Read& readValue) const;

  // Throws the unknown attribute at `at`, hinted with the closest of the
  // names in [`first`, `last`).
  template <class Iterator>
  [[noreturn]] void refuseUnknown(XMLSize_t at, Iterator first,
                                  Iterator last) const;

  // Throws the unknown attribute at `at`, hinted with the closest of
  // `allowed`.
  [[noreturn]] void refuseUnknownAmong(
      XMLSize_t at, const std::vector<std::u16string_view>& allowed) const;

  // Reads the attribute at `index` as the value that a name in [`first`,
  // `last`) gives it; a bad value is hinted with the closest names.
  template <class T, class Iterator>
  T readNamed(long index, Iterator first, Iterator last) const;

  // Reads the attribute at `index` as a list of `T` that `count` allows.
  template <class T>
  std::vector<T> readList(long index, ItemCount count) const;

  // Throws the bad value of the list at `at`, naming `what` and `number`.
  [[noreturn]] void badList(XMLSize_t at, const char* what,
                            std::size_t number) const;

  // The message `what` about the attribute `name`, with its value when it
  // has one.
  detail::Message about(const char* what, std::u16string_view name,
                        const XMLCh* value) const;

  // Throws `what` about the attribute `name`, and its value when it has one.
  [[noreturn]] void fail(const char* what, std::u16string_view name,
                         const XMLCh* value, CreateError::Kind kind,
                         std::string hint = std::string()) const;

  const xercesc::Attributes* attributes_;
  const XMLCh* qualifiedName_ = nullptr;
  const XMLCh* namespaceUri_ = nullptr;
  const XMLCh* localName_ = nullptr;
  std::size_t depth_ = 0;
  const xercesc::Locator* locator_ = nullptr;
  std::string_view document_;
  void* parent_ = nullptr;
  const std::type_info* productType_ = nullptr;
};

}  // namespace xmlfactory

// After the class, whose members they define or reach: the templates that
// read its attributes, and the build's access, which brings the sources.
#include <xmlfactory/detail/element_access.h>
#include <xmlfactory/detail/element_reading.h>

#endif  // XMLFACTORY_ELEMENT_H_
