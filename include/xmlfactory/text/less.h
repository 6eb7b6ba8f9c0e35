#ifndef XMLFACTORY_TEXT_LESS_H_
#define XMLFACTORY_TEXT_LESS_H_

#include <type_traits>

namespace xmlfactory {
namespace str {

/// Orders zero-terminated strings unit by unit, each unit taken as unsigned.
template <class Char>
struct less {
  /// Returns true when `left` orders strictly before `right`.
  bool operator()(const Char* left, const Char* right) const {
    using Unit = std::make_unsigned_t<Char>;
    while (*left != Char() && *left == *right) {
      ++left;
      ++right;
    }
    return static_cast<Unit>(*left) < static_cast<Unit>(*right);
  }
};

}  // namespace str
}  // namespace xmlfactory

#endif  // XMLFACTORY_TEXT_LESS_H_
