#ifndef XMLFACTORY_DETAIL_TYPED_READER_H_
#define XMLFACTORY_DETAIL_TYPED_READER_H_

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <xmlfactory/detail/attribute_readers.h>
#include <xmlfactory/detail/element_access.h>
#include <xmlfactory/element.h>

namespace xmlfactory {
namespace detail {

// The type of the value that `Member`, a data member or a setter, takes.
template <class Member>
struct MemberValue {
  using type = Member;
};
template <class Result, class Argument>
struct MemberValue<Result(Argument)> {
  using type = std::remove_cv_t<std::remove_reference_t<Argument>>;
};
template <class Result, class Argument>
struct MemberValue<Result(Argument) noexcept> {
  using type = std::remove_cv_t<std::remove_reference_t<Argument>>;
};

// The values of an enumeration, with their names, kept past the call that
// declared them.
template <class T>
using NameList = std::vector<std::pair<std::u16string, T>>;

// What an attribute read without names keeps of them: nothing.
struct NoNames {};

// The names that an attribute of type `T` keeps: a list when `Named`.
template <class T, bool Named>
using NamesOf = std::conditional_t<Named, NameList<T>, NoNames>;

// Reads the attribute at `index` of `element` as a `T`, or, when `Named`,
// as the value that one of `names` gives it.
template <class T, bool Named>
T readValue(const Element& element, long index,
            const NamesOf<T, Named>& names) {
  if constexpr (Named) {
    return ElementAccess::readNamed<T>(element, index, names.begin(),
                                       names.end());
  } else {
    return ElementAccess::read<T>(element, index);
  }
}

// Reads an attribute of type `T` (by its names, when `Named`) into
// `Member` of a `Made`; the specialisation for a `Member` of void only
// checks it.
template <class Made, class T, class Member, bool Named>
class TypedReader final : public AttributeReader {
 public:
  TypedReader(Member Made::*member, std::optional<T> fallback,
              NamesOf<T, Named> names)
      : member_(member),
        fallback_(std::move(fallback)),
        names_(std::move(names)) {}

  void read(const Element& element, long index, void* into) const override {
    Made* made = static_cast<Made*>(into);
    if (index < 0) {
      if (made != nullptr) assign(*made, *fallback_);
      return;
    }
    if (made != nullptr)
      assign(*made, readValue<T, Named>(element, index, names_));
  }

 private:
  void assign(Made& made, T value) const {
    if constexpr (std::is_function_v<Member>) {
      (made.*member_)(std::move(value));
    } else {
      made.*member_ = std::move(value);
    }
  }

  Member Made::*member_;
  std::optional<T> fallback_;
  NamesOf<T, Named> names_;
};

// The type of the member that `member` points to, as a pointer.
template <class Member, class Made>
Member* memberType(Member Made::*member);

// A reader that only checks; it has no member to read into.
template <class Made, class T, bool Named>
class TypedReader<Made, T, void, Named> final : public AttributeReader {
 public:
  explicit TypedReader(NamesOf<T, Named> names) : names_(std::move(names)) {}

  void read(const Element& element, long index, void*) const override {
    if (index >= 0) readValue<T, Named>(element, index, names_);
  }

 private:
  NamesOf<T, Named> names_;
};

}  // namespace detail
}  // namespace xmlfactory

#endif  // XMLFACTORY_DETAIL_TYPED_READER_H_
