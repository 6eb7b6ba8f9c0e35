#ifndef XMLFACTORY_DETAIL_ENTITY_BUDGET_H_
#define XMLFACTORY_DETAIL_ENTITY_BUDGET_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <xmlfactory/create_error.h>
#include <xmlfactory/detail/error_place.h>
#include <xmlfactory/detail/message.h>
#include <xmlfactory/factory_options.h>
#include <xmlfactory/place.h>
#include <xmlfactory/text/narrow_text.h>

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
class EntityBudget {
 public:
  // Starts a document of `bytes` bytes (0 when unknown: then only the total
  // holds) under `options`; what it produces counts towards `build` too, the
  // units of the build it is part of, which the total holds.
  void start(const FactoryOptions& options, std::uint64_t bytes,
             std::uint64_t& build) {
    build_ = &build;
    total_ = options.maxEntityBytes;
    ratio_ = options.maxEntityRatio;
    threshold_ = options.entityRatioThreshold;
    bytes_ = bytes;
    produced_ = 0;
    depth_ = 0;
    deepest_ = 0;
    entities_.clear();
  }

  // Whether the document declared an entity.
  bool active() const noexcept { return !entities_.empty(); }

  // The most references that one expansion has open at once, as far as the
  // sizes reckoned so far say: the readers the parser keeps open for it.
  std::size_t deepest() const noexcept { return deepest_; }

  // Declares the entity `name` with the replacement text `value`, at
  // `place`. The first declaration binds, as the reader keeps it.
  void declare(std::u16string_view name, std::u16string_view value,
               Place place) {
    const auto [at, added] = entities_.try_emplace(
        std::u16string(name), Entity{std::u16string(value), std::move(place)});
    if (added) check(at->first, at->second);
  }

  // Reckons the size of each entity, once all are declared.
  // @throws CreateError of kind `kEntityExpansion`, placed at the
  //   declaration of the first entity whose size is past a limit.
  void endDeclarations() {
    // Sizes reckoned at the declarations took later ones as written.
    for (auto& [name, entity] : entities_) entity.sized = false;
    deepest_ = 0;
    for (auto& [name, entity] : entities_) check(name, entity);
  }

  // Charges a reference to `name` in content, before it is expanded; a
  // reference within an entity was charged with it.
  // @throws CreateError of kind `kEntityExpansion` past a limit.
  void enter(std::u16string_view name) {
    if (depth_++ > 0) return;
    const auto found = entities_.find(name);
    // The external subset and undeclared names produce nothing here.
    if (found == entities_.end()) return;
    charge(found->first, found->second.size);
  }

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

  void check(const std::u16string& name, Entity& entity) {
    const std::uint64_t size = sizeOf(entity);
    if (size > total_ || pastRatio(size)) {
      CreateError error = refusal(name, size > total_);
      ErrorPlace::set(error, entity.place.document, entity.place.line,
                      entity.place.column);
      throw error;
    }
  }

  // `size` and `piece`, at most one past the total (or the most there is).
  std::uint64_t plus(std::uint64_t size, std::uint64_t piece) const {
    const std::uint64_t cap = total_ == UINT64_MAX ? total_ : total_ + 1;
    return piece >= cap - size ? cap : size + piece;
  }

  // The size of `entity`'s expansion, each reference in it counted as the
  // size of its entity, at most one past the total. A reference that the
  // reader will refuse (undeclared, or to itself) counts as written.
  std::uint64_t sizeOf(Entity& root) {
    if (root.sized || root.sizing) return root.size;
    struct Step {
      Entity* entity;
      std::size_t at;
      std::uint64_t size;
      std::size_t depth;  // the deepest of the references in it so far
    };
    std::vector<Step> steps{{&root, 0, 0, 0}};
    root.sizing = true;
    while (!steps.empty()) {
      Step& step = steps.back();
      const std::u16string& value = step.entity->value;
      Entity* inner = nullptr;
      while (step.at < value.size() && step.size <= total_) {
        std::uint64_t piece = 1;
        std::size_t next = step.at + 1;
        if (value[step.at] == u'&' && next < value.size() &&
            value[next] != u'#') {
          // A name holds no '&': each character is looked at twice at most.
          const std::size_t end = value.find_first_of(u";&", next);
          if (end != std::u16string::npos && value[end] == u';') {
            const std::u16string_view name(value.data() + next, end - next);
            const auto found = entities_.find(name);
            if (found != entities_.end() && !found->second.sizing) {
              if (!found->second.sized) {
                inner = &found->second;
                break;
              }
              piece = found->second.size;
              if (found->second.depth > step.depth) {
                step.depth = found->second.depth;
              }
            } else {
              piece = end - step.at + 1;
            }
            next = end + 1;
          }
        }
        step.size = plus(step.size, piece);
        step.at = next;
      }
      if (inner != nullptr) {
        inner->sizing = true;
        steps.push_back({inner, 0, 0, 0});
        continue;
      }
      step.entity->sizing = false;
      step.entity->sized = true;
      step.entity->size = step.size;
      step.entity->depth = step.depth + 1;
      if (step.entity->depth > deepest_) deepest_ = step.entity->depth;
      steps.pop_back();
    }
    return root.size;
  }

  // Whether `produced` units are past the ratio, once past the threshold.
  bool pastRatio(std::uint64_t produced) const noexcept {
    if (bytes_ == 0 || produced <= threshold_) return false;
    // At most `ratio_` times the bytes: equal holds.
    return ratio_ == 0 || produced / ratio_ > bytes_ ||
           (produced / ratio_ == bytes_ && produced % ratio_ != 0);
  }

  void charge(std::u16string_view name, std::uint64_t units) {
    produced_ = units > UINT64_MAX - produced_ ? UINT64_MAX : produced_ + units;
    *build_ = units > UINT64_MAX - *build_ ? UINT64_MAX : *build_ + units;
    if (*build_ > total_) throw refusal(name, true);
    if (pastRatio(produced_)) throw refusal(name, false);
  }

  // The refusal of the expansion of `name` (none for attribute text): past
  // the total, or else past the ratio.
  CreateError refusal(std::u16string_view name, bool overTotal) const {
    Message message("Entity expansion too large. :");
    if (!name.empty()) message << " name=" << oneLine(name);
    if (overTotal) {
      message << " limit=" << total_;
    } else {
      message << " ratio=" << ratio_;
    }
    return message.error(CreateError::Kind::kEntityExpansion);
  }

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

#endif  // XMLFACTORY_DETAIL_ENTITY_BUDGET_H_
