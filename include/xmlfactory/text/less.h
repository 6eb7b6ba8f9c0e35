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

namespace detail {

// The three-way order of `Compare`, for the orders that have one: a search
// with it compares the key it finds once, not a second time to see that it
// is there.
template <class Compare>
struct ThreeWay : std::false_type {};
template <class Char>
struct ThreeWay<str::less<Char>> : std::true_type {
  // Less than, equal to or greater than 0 as `left` orders before, as or
  // after `right`, as `str::less` orders them.
  static int compare(const Char* left, const Char* right) {
    using Unit = std::make_unsigned_t<Char>;
    while (*left != Char() && *left == *right) {
      ++left;
      ++right;
    }
    const Unit leftUnit = static_cast<Unit>(*left);
    const Unit rightUnit = static_cast<Unit>(*right);
    return leftUnit < rightUnit ? -1 : rightUnit < leftUnit ? 1 : 0;
  }
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_TEXT_LESS_H_
