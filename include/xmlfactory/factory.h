#ifndef XMLFACTORY_FACTORY_H_
#define XMLFACTORY_FACTORY_H_

#include <map>
#include <memory>
#include <sstream>
#include <utility>

#include <xmlfactory/create_error.h>
#include <xmlfactory/text/narrow_text.h>

/// Owns creators by key and creates products by key.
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
    for (auto& entry : creators) entry.second.reset();
  }

  /// Creates a product with the creator registered under `key`.
  virtual std::unique_ptr<Product> create(Key key, const Args& args) {
    auto entry = creators.lower_bound(key);
    if (entry == creators.end() || creators.key_comp()(key, entry->first)) {
      std::ostringstream message;
      message << "Key not found. : key=" << str::oneLine(key);
      throw CreateError(message.str());
    }
    return entry->second->create(args);
  }

  /// Takes `creator` over under its key. Returns false, and deletes the
  /// creator, when a creator is already registered under that key.
  virtual bool addCreator(std::unique_ptr<Creator> creator) {
    Key key = creator->getKey();
    return creators.try_emplace(key, std::move(creator)).second;
  }

 private:
  std::map<Key, std::unique_ptr<Creator>, Compare> creators;
};

#endif  // XMLFACTORY_FACTORY_H_
