#ifndef XMLFACTORY_DETAIL_IS_PATH_H_
#define XMLFACTORY_DETAIL_IS_PATH_H_

#include <type_traits>
#include <utility>

namespace xmlfactory {
namespace detail {

// Whether `Path` names a file as a path does: `c_str()` gives its bytes,
// as `std::string` and `std::filesystem::path` do.
template <class Path, class = void>
struct IsPath : std::false_type {};
template <class Path>
struct IsPath<Path,
              std::enable_if_t<std::is_same_v<
                  decltype(std::declval<const Path&>().c_str()), const char*>>>
    : std::true_type {};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_IS_PATH_H_
