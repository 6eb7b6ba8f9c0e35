#ifndef XMLFACTORY_FACTORY_H_
#define XMLFACTORY_FACTORY_H_

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <xmlfactory/create_error.h>
#include <xmlfactory/key_writer.h>
#include <xmlfactory/text/less.h>

namespace xmlfactory {

/// Owns creators by key and creates products by key.
///
/// `Creator` is the creator interface (a `Creator<Product, Key, Args>`), and
/// `Compare` orders its keys, as `std::map` does.
template <class Product, class Creator, class Compare>
class Factory {
 public:
  /// The key type, taken from the creator.
  using Key = typename Creator::Key;
  /// The argument type, taken from the creator.
  using Args = typename Creator::Args;

  Factory() = default;
  Factory(const Factory&) = delete;
  Factory& operator=(const Factory&) = delete;

  /// Deletes every registered creator, in ascending key order.
  virtual ~Factory() {
    for (auto& entry : xmlfactoryCreators_) entry.second.reset();
  }

  /// Creates a product with the creator registered under `key`.
  /// @throws CreateError "Key not found. : key=" and the key, as `KeyWriter`
  ///   writes it, when no creator is registered under `key`.
  virtual std::unique_ptr<Product> create(Key key, const Args& args) {
    const std::size_t at = xmlfactoryFind_(key);
    if (at == xmlfactoryCreators_.size()) {
      // An element's key: the same error, made once in the library.
      if constexpr (std::is_same_v<Key, const char16_t*>) {
        detail::throwKeyNotFound(key);
      } else {
        std::string message = "Key not found. : key=";
        KeyWriter<Key>::write(message, key);
        CreateError error(std::move(message), CreateError::Kind::kKeyNotFound);
        if constexpr (detail::isUtf16Key<Key>) {
          // Written in the locale's encoding above; formatError writes UTF-8.
          std::string utf8 = "Key not found. : key=";
          detail::appendUtf8Key(utf8, key);
          detail::Utf8Copy::set(error, std::move(utf8));
        }
        throw error;
      }
    }
    return xmlfactoryCreators_[at].second->create(args);
  }

  /// Returns whether a creator is registered under `key`.
  bool contains(Key key) const {
    return xmlfactoryFind_(key) != xmlfactoryCreators_.size();
  }

  /// Takes `creator` over under its key. Returns false, and deletes the
  /// creator, when a creator is already registered under that key; returns
  /// false for an empty pointer, and for a key that is a null pointer.
  virtual bool addCreator(std::unique_ptr<Creator> creator) {
    if (!creator) return false;
    Key key = creator->getKey();
    if constexpr (std::is_pointer_v<Key>) {
      if (key == nullptr) return false;
    }
    const std::size_t at = xmlfactoryLowerBound_(key);
    if (at != xmlfactoryCreators_.size() &&
        !Compare()(key, xmlfactoryCreators_[at].first)) {
      return false;
    }
    xmlfactoryCreators_.emplace(
        xmlfactoryCreators_.begin() + static_cast<std::ptrdiff_t>(at),
        std::move(key), std::move(creator));
    return true;
  }

 private:
  // The first entry whose key does not order before `key`.
  std::size_t xmlfactoryLowerBound_(const Key& key) const {
    std::size_t low = 0;
    std::size_t high = xmlfactoryCreators_.size();
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (Compare()(xmlfactoryCreators_[middle].first, key)) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low;
  }

  // The entry of `key`, or the number of entries when there is none.
  std::size_t xmlfactoryFind_(const Key& key) const {
    if constexpr (detail::ThreeWay<Compare>::value) {
      std::size_t low = 0;
      std::size_t high = xmlfactoryCreators_.size();
      while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = detail::ThreeWay<Compare>::compare(
            key, xmlfactoryCreators_[middle].first);
        if (order == 0) return middle;
        if (order < 0) {
          high = middle;
        } else {
          low = middle + 1;
        }
      }
      return xmlfactoryCreators_.size();
    }
    const std::size_t at = xmlfactoryLowerBound_(key);
    if (at == xmlfactoryCreators_.size() ||
        Compare()(key, xmlfactoryCreators_[at].first)) {
      return xmlfactoryCreators_.size();
    }
    return at;
  }

  // Sorted by key, so that a lookup is a binary search. Named so that it
  // hides no name that a derived factory uses.
  std::vector<std::pair<Key, std::unique_ptr<Creator>>> xmlfactoryCreators_;
};

}  // namespace xmlfactory

#endif  // XMLFACTORY_FACTORY_H_
