#ifndef XMLFACTORY_CREATOR_H_
#define XMLFACTORY_CREATOR_H_

#include <memory>

/// Builds one kind of product from `ArgsT`; registered under a `KeyT`.
template <class ProductT, class KeyT, class ArgsT>
class Creator {
 public:
  /// The product base class.
  using Product = ProductT;
  /// The type of the key this creator is registered under.
  using Key = KeyT;
  /// The type of the arguments a product is built from.
  using Args = ArgsT;

  virtual ~Creator() = default;

  /// Returns the key under which this creator is to be registered.
  virtual Key getKey() const = 0;

  /// Builds one new product from `args`.
  virtual std::unique_ptr<Product> create(const Args& args) const = 0;
};

#endif  // XMLFACTORY_CREATOR_H_
