#ifndef XMLFACTORY_FACTORY_H_
#define XMLFACTORY_FACTORY_H_

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include <xmlfactory/create_error.h>
#include <xmlfactory/key_writer.h>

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
    auto entry = xmlfactoryCreators_.lower_bound(key);
    if (entry == xmlfactoryCreators_.end() ||
        xmlfactoryCreators_.key_comp()(key, entry->first)) {
      std::string message = "Key not found. : key=";
      KeyWriter<Key>::write(message, key);
      throw CreateError(std::move(message), CreateError::Kind::kKeyNotFound);
    }
    return entry->second->create(args);
  }

  /// Returns whether a creator is registered under `key`.
  bool contains(Key key) const {
    return xmlfactoryCreators_.find(key) != xmlfactoryCreators_.end();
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
    return xmlfactoryCreators_.try_emplace(key, std::move(creator)).second;
  }

 private:
  // Named so that it hides no name that a derived factory uses.
  std::map<Key, std::unique_ptr<Creator>, Compare> xmlfactoryCreators_;
};

}  // namespace xmlfactory

#endif  // XMLFACTORY_FACTORY_H_
