#ifndef XMLFACTORY_BUILD_CREATOR_REGISTRY_H_
#define XMLFACTORY_BUILD_CREATOR_REGISTRY_H_

#include <cstddef>
#include <utility>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/owned_product.h>
#include <xmlfactory/factory_options.h>
#include <xmlfactory/text/less.h>
#include <xmlfactory/vocabulary.h>

namespace xmlfactory {
namespace detail {

// The creators of a factory by key, each held without its type as a
// product is, sorted so that a lookup is a binary search; its fallback;
// and the vocabulary that its elements make, which always names exactly
// the keys it holds.
class CreatorRegistry {
 public:
  explicit CreatorRegistry(ElementKey keys) : vocabulary_(keys) {}
  CreatorRegistry(const CreatorRegistry&) = delete;
  CreatorRegistry& operator=(const CreatorRegistry&) = delete;
  // Deletes the fallback, then the creators in ascending key order.
  ~CreatorRegistry();

  // Takes `creator` over under `key`, which it holds, and enters its element
  // in the vocabulary, as `declared` declares it or as an open one for
  // null. Returns false, and deletes the creator, when one already has the
  // key; when the vocabulary cannot take the element, the creator goes too.
  // @throws std::invalid_argument when the vocabulary refuses the element.
  bool add(const ElementDescription* declared, const XMLCh* key,
           OwnedProduct creator);

  // The creator registered under `key`, or null.
  void* find(const XMLCh* key) const noexcept;

  // The creator of unknown elements under `UnknownElements::kFallback`, or
  // none.
  OwnedProduct fallback;

  const Vocabulary& vocabulary() const noexcept { return vocabulary_; }

  // Hints, in `error`, at the registered keys closest to `key`.
  void hint(CreateError& error, const XMLCh* key) const;

 private:
  // The first entry whose key does not order before `key`.
  std::size_t lowerBound(const XMLCh* key) const noexcept;

  std::vector<std::pair<const XMLCh*, OwnedProduct>> entries_;
  Vocabulary vocabulary_;
};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/build/creator_registry.cpp>
#endif

#endif  // XMLFACTORY_BUILD_CREATOR_REGISTRY_H_
