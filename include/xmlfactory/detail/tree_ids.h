#ifndef XMLFACTORY_DETAIL_TREE_IDS_H_
#define XMLFACTORY_DETAIL_TREE_IDS_H_

#include <cstddef>
#include <memory>
#include <string_view>

#include <xmlfactory/config.h>
#include <xmlfactory/place.h>

namespace xmlfactory {

class CreateError;

namespace detail {

// A product that an element with an id made (erased, as the build holds
// it), where that element is, and the scope of the build that made it.
struct IdEntry {
  void* product;
  Place place;
  std::size_t scope = 0;
};

struct IdMap;

// The error, or warning, that no element has the id `id`.
XMLFACTORY_API CreateError missingId(std::u16string_view id);

// Throws that no element has the id `id`.
[[noreturn]] XMLFACTORY_API void unknownId(std::u16string_view id);

// Throws that the product of `id` is not of the type asked for.
[[noreturn]] XMLFACTORY_API void wrongType(std::u16string_view id);

// The products of a tree by id, as its build kept them: the map itself is
// held out of line, so that a tree's user compiles none of it.
class XMLFACTORY_API TreeIds {
 public:
  TreeIds() noexcept;
  TreeIds(TreeIds&& other) noexcept;
  TreeIds& operator=(TreeIds&& other) noexcept;
  ~TreeIds();

  // The entry of `id`, or null.
  const IdEntry* find(std::u16string_view id) const noexcept;

  // The entry of `id`.
  // @throws CreateError "Unknown id. : id=..." when no element has it.
  const IdEntry& at(std::u16string_view id) const;

  // Forgets every id.
  void clear() noexcept;

  // The map for a build to keep its ids in, made empty here.
  // @throws std::bad_alloc
  IdMap& keep();

 private:
  std::unique_ptr<IdMap> map_;
};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
// The map, which brings the sources of both.
#include <xmlfactory/detail/id_map.h>
#endif

#endif  // XMLFACTORY_DETAIL_TREE_IDS_H_
