#ifndef XMLFACTORY_DETAIL_ID_MAP_H_
#define XMLFACTORY_DETAIL_ID_MAP_H_

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include <xmlfactory/config.h>
#include <xmlfactory/create_error.h>
#include <xmlfactory/place.h>

namespace xmlfactory {
namespace detail {

// A product that an element with an id made (erased, as the build holds
// it), where that element is, and the scope of the build that made it.
struct IdEntry {
  void* product;
  Place place;
  std::size_t scope = 0;
};

// The products of a build by id, in a map that finds them by any string
// view.
using IdMap = std::map<std::u16string, IdEntry, std::less<>>;

// The error, or warning, that no element has the id `id`.
XMLFACTORY_API CreateError missingId(std::u16string_view id);

// Throws that no element has the id `id`.
[[noreturn]] XMLFACTORY_API void unknownId(std::u16string_view id);

// Throws that the product of `id` is not of the type asked for.
[[noreturn]] XMLFACTORY_API void wrongType(std::u16string_view id);

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <ids/id_map.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_ID_MAP_H_
