#ifndef XMLFACTORY_DETAIL_ID_MAP_H_
#define XMLFACTORY_DETAIL_ID_MAP_H_

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include <xmlfactory/config.h>
#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/tree_ids.h>
#include <xmlfactory/place.h>

namespace xmlfactory {
namespace detail {

// The products of a build by id, in a map that finds them by any string
// view; a class, so that the face names it without this header.
struct IdMap : std::map<std::u16string, IdEntry, std::less<>> {};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/ids/id_map.cpp>
#include <xmlfactory/src/ids/tree_ids.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_ID_MAP_H_
