// The ids of a tree, looked up out of line.
#include <memory>
#include <string_view>
#include <utility>

#include <xmlfactory/detail/id_map.h>
#include <xmlfactory/detail/tree_ids.h>

namespace xmlfactory {
namespace detail {

// Owns the map of a tree's ids, which is absent until `keep` makes one. `find` answers null both
// without a map and for an unknown id, and `at` builds on it but throws instead. The special
// members are defaulted here, where the map's type is complete, as deleting it requires.
XMLFACTORY_INLINE TreeIds::TreeIds() noexcept = default;

XMLFACTORY_INLINE TreeIds::TreeIds(TreeIds&& other) noexcept = default;

XMLFACTORY_INLINE TreeIds& TreeIds::operator=(TreeIds&& other) noexcept =
    default;

XMLFACTORY_INLINE TreeIds::~TreeIds() = default;

XMLFACTORY_INLINE const IdEntry* TreeIds::find(
    std::u16string_view id) const noexcept {
  if (!map_) return nullptr;
  const auto found = map_->find(id);
  return found == map_->end() ? nullptr : &found->second;
}

XMLFACTORY_INLINE const IdEntry& TreeIds::at(std::u16string_view id) const {
  const IdEntry* entry = find(id);
  // `unknownId` throws, so the line below is reached only with an entry.
  if (entry == nullptr) unknownId(id);
  return *entry;
}

XMLFACTORY_INLINE void TreeIds::clear() noexcept { map_.reset(); }

XMLFACTORY_INLINE IdMap& TreeIds::keep() {
  // An earlier map is destroyed here, and with it every entry that `find` or `at` gave out.
  map_ = std::make_unique<IdMap>();
  return *map_;
}

}  // namespace detail
}  // namespace xmlfactory
