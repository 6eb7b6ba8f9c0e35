#ifndef XMLFACTORY_CREATOR_H_
#define XMLFACTORY_CREATOR_H_

#include <memory>

namespace xmlfactory {

/// Builds one kind of product from `ArgsT`; registered under a `KeyT`.
///
/// Derive creators from `Creator`, its other name. The class carries this
/// name rather than `Creator` so that a class named `Creator` of your own
/// stays visible inside the creators you derive from it.
template <class ProductT, class KeyT, class ArgsT>
class AbstractCreator {
 public:
  /// The product base class.
  using Product = ProductT;
  /// The type of the key this creator is registered under.
  using Key = KeyT;
  /// The type of the arguments a product is built from.
  using Args = ArgsT;

  virtual ~AbstractCreator() = default;

  /// Returns the key under which this creator is to be registered.
  virtual Key getKey() const = 0;

  /// Builds one new product from `args`.
  virtual std::unique_ptr<Product> create(const Args& args) const = 0;
};

/// The creator interface: builds one kind of product from `Args`, and is
/// registered with a `Factory` under a `Key`.
template <class Product, class Key, class Args>
using Creator = AbstractCreator<Product, Key, Args>;

}  // namespace xmlfactory

#endif  // XMLFACTORY_CREATOR_H_
