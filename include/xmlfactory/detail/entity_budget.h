#ifndef XMLFACTORY_DETAIL_ENTITY_BUDGET_H_
#define XMLFACTORY_DETAIL_ENTITY_BUDGET_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <xmlfactory/config.h>
#include <xmlfactory/create_error.h>
#include <xmlfactory/factory_options.h>
#include <xmlfactory/place.h>

namespace xmlfactory {
namespace detail {

// What the internal entities of one document may produce: the text of
// their references, in UTF-16 code units, held to a total for the whole
// build (its includes counted in) and, once past a threshold, to a ratio of
// the document's bytes.
//
// The size of each entity is reckoned as it is declared (a reference to one
// declared later counted as written) and again when the DTD ends, before any
// reference in content is read, so that an entity which would expand past
// the total (the nested attack) is refused at its declaration. A reference in
// content is charged its entity's size before the reader expands it (the wide
// attack). The reader does not say which part of an attribute value an entity
// gave, so in a document that declares entities every attribute value is
// charged whole.
class XMLFACTORY_API EntityBudget {
 public:
  // Starts a document of `bytes` bytes (0 when unknown: then only the total
  // holds) under `options`; what it produces counts towards `build` too, the
  // units of the build it is part of, which the total holds.
  void start(const FactoryOptions& options, std::uint64_t bytes,
             std::uint64_t& build);

  // Whether the document declared an entity.
  bool active() const noexcept { return !entities_.empty(); }

  // The most references that one expansion has open at once, as far as the
  // sizes reckoned so far say: the readers the parser keeps open for it.
  std::size_t deepest() const noexcept { return deepest_; }

  // Declares the entity `name` with the replacement text `value`, at
  // `place`. The first declaration binds, as the reader keeps it.
  void declare(std::u16string_view name, std::u16string_view value,
               Place place);

  // Reckons the size of each entity, once all are declared.
  // @throws CreateError of kind `kEntityExpansion`, placed at the
  //   declaration of the first entity whose size is past a limit.
  void endDeclarations();

  // Charges a reference to `name` in content, before it is expanded; a
  // reference within an entity was charged with it.
  // @throws CreateError of kind `kEntityExpansion` past a limit.
  void enter(std::u16string_view name);

  // Ends the reference that `enter` began.
  void leave() noexcept {
    if (depth_ > 0) --depth_;
  }

  // Charges `units` of attribute text, which entities may have given.
  void chargeAttributes(std::uint64_t units) { charge(u"", units); }

 private:
  struct Entity {
    std::u16string value;
    Place place;
    // The size of the expansion: unknown while 0 and not `sized`.
    std::uint64_t size = 0;
    // The references open at once in its expansion, its own counted.
    std::size_t depth = 0;
    bool sized = false;
    bool sizing = false;
  };

  void check(const std::u16string& name, Entity& entity);

  // `size` and `piece`, at most one past the total (or the most there is).
  std::uint64_t plus(std::uint64_t size, std::uint64_t piece) const;

  // The size of `entity`'s expansion, each reference in it counted as the
  // size of its entity, at most one past the total. A reference that the
  // reader will refuse (undeclared, or to itself) counts as written.
  std::uint64_t sizeOf(Entity& root);

  // Whether `produced` units are past the ratio, once past the threshold.
  bool pastRatio(std::uint64_t produced) const noexcept;

  void charge(std::u16string_view name, std::uint64_t units);

  // The refusal of the expansion of `name` (none for attribute text): past
  // the total, or else past the ratio.
  CreateError refusal(std::u16string_view name, bool overTotal) const;

  std::uint64_t total_ = 0;
  std::uint64_t ratio_ = 0;
  std::uint64_t threshold_ = 0;
  std::uint64_t bytes_ = 0;
  std::uint64_t produced_ = 0;
  std::uint64_t* build_ = nullptr;
  std::size_t depth_ = 0;
  std::size_t deepest_ = 0;
  std::map<std::u16string, Entity, std::less<>> entities_;
};

}  // namespace detail
}  // namespace xmlfactory

#ifdef XMLFACTORY_HEADER_ONLY
#include <xmlfactory/src/input/entity_budget.cpp>
#endif

#endif  // XMLFACTORY_DETAIL_ENTITY_BUDGET_H_
